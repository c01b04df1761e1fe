/*
 * Checks the main shell's layout rules, its sidebar and profile-panel timing, and MainLayoutBloc.
 * The pure MainLayoutLogic functions are compared against tables of expected numbers and routes:
 * geometry, easing, opacities, header and selection rules, sidebar items and texts.
 * SidebarAnimation and ProfileHoverController run on a ManualAnimationClock, so time moves only
 * when a test advances it. Bloc tests build a Router over testRoutes and get a fresh TempDb from
 * init. They then move the router or set TempDb values, and check the bloc's state, its effects
 * and how often its services are called.
 */
#include "core/router.h"
#include "data/local/temp_db.h"
#include "screen/main/bloc/main_layout_logic.h"
#include "screen/main/bloc/main_layout_bloc.h"
#include "screen/main/bloc/profile_hover_controller.h"
#include "screen/main/bloc/sidebar_animation.h"
#include "support/effect_log.h"
#include "support/gate.h"
#include "support/manual_animation_clock.h"
#include "support/test_home.h"
#include "support/run_handler.h"
#include "support/wait.h"
#include "support/account.h"
#include "screen/auth/auth_routes.h"
#include "screen/download_manager/download_manager_routes.h"
#include "screen/home/home_routes.h"
#include "screen/player/player_routes.h"
#include "screen/post_details/post_details_routes.h"
#include "screen/profile/profile_routes.h"
#include "screen/search/search_routes.h"
#include "screen/splash/splash_routes.h"
#include "screen/tickets/bloc/tickets_routes.h"
#include "screen/top250/top250_routes.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <QCoro/QCoroNetworkReply>
#include <QCoro/QCoroSignal>

#include <stdexcept>

using namespace MainLayoutLogic;

namespace {

// One build shared by every test route: the QML URL is a placeholder and the remaining fields are
// left empty.
RouteBuild page()
{
    return RouteBuild{QUrl(QStringLiteral("qrc:/none.qml")), QString(), {}, {}, {}};
}

// Main, search, post details and tickets are inside the shell; splash, auth and player are outside
// it. The shell-entry count in shellEntryPushesUnsentProgressOncePerEntry depends on these flags:
// going from auth back to main enters the shell again.
std::vector<RouteDef> testRoutes()
{
    std::vector<RouteDef> routes;
    // The builder ignores its QVariant argument and always returns a page, so navigation to any of
    // these paths resolves.
    const auto add = [&routes](const QString &path, bool inShell) {
        routes.push_back({path, inShell, [](const QVariant &) -> std::optional<RouteBuild> { return page(); }});
    };
    add(RoutePath::kSplash, false);
    add(RoutePath::kAuth, false);
    add(RoutePath::kPlayer, false);
    add(RoutePath::kMain, true);
    add(RoutePath::kSearch, true);
    add(RoutePath::kPostDetails, true);
    add(RoutePath::kTickets, true);
    return routes;
}

// Reduces items to their route strings so that whole lists compare with QCOMPARE as a QStringList.
QStringList labels(const QList<SidebarItem> &items)
{
    QStringList out;
    for (const SidebarItem &item : items)
        out << item.route;
    return out;
}

} // namespace

class TestMainLayout : public QObject
{
    Q_OBJECT

    TestHome m_home;
    // Shared with each bloc under test, so the test can set account values directly and see the
    // bloc react to them.
    std::shared_ptr<TempDb> m_tempDb;

private Q_SLOTS:
    // A fresh TempDb before each test function, so account values set by one test (signed-in flag,
    // avatar, VIP info) do not carry into the next.
    void init() { m_tempDb = std::make_shared<TempDb>(); }

    // The rows fit a 1280-wide window whose sidebar grows from 80 to 266: contentX = -186·t and
    // sidebarWidth = 80 + 186·t. At t = 0.5 that gives -93 and 173, and the last row shows t is
    // clamped to 1.
    void geometryAtTheStatedPoints_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("contentX");
        QTest::addColumn<double>("sidebarWidth");
        QTest::newRow("collapsed") << 0.0 << 0.0 << 80.0;
        QTest::newRow("half") << 0.5 << -93.0 << 173.0;
        QTest::newRow("expanded") << 1.0 << -186.0 << 266.0;
        QTest::newRow("beyond is kept within 1") << 1.7 << -186.0 << 266.0;
    }
    void geometryAtTheStatedPoints()
    {
        QFETCH(double, t);
        QFETCH(double, contentX);
        QFETCH(double, sidebarWidth);
        // geometry takes the raw t with no easing applied, which is why the half row gives exactly
        // half the travel.
        const Geometry g = geometry(1280, t);
        // 1200 is the window width less the collapsed sidebar's 80.
        QCOMPARE(g.contentWidth, 1200.0); // the page never reflows with t
        QCOMPARE(g.contentX, contentX);
        QCOMPARE(g.sidebarWidth, sidebarWidth);
        // The sidebar's left edge meets the content's right edge.
        QCOMPARE(g.sidebarX, g.contentX + g.contentWidth);
    }

    // easeOutCubic(0.5) = 1 − 0.5³ = 0.875. jumpTo takes the raw value, while t(), contentX and
    // sidebarWidth all follow the eased one.
    void easedViewOfTheController()
    {
        QCOMPARE(easeOutCubic(0.0), 0.0);
        QCOMPARE(easeOutCubic(1.0), 1.0);
        QCOMPARE(easeOutCubic(0.5), 0.875);
        SidebarAnimation anim;
        anim.jumpTo(0.5);
        QCOMPARE(anim.t(), 0.875);
        QCOMPARE(anim.contentX(), -186.0 * 0.875);
        QCOMPARE(anim.sidebarWidth(), 80.0 + 186.0 * 0.875);
    }

    // 304 ms is one 16 ms step short of 320, so the animation must still be running; the next step
    // lands exactly on the end value. The same holds on the way back to 0.
    void hoverRunsBothWaysIn320ms()
    {
        ManualAnimationClock clock;
        SidebarAnimation anim;
        anim.setHovered(true);
        QVERIFY(anim.running());
        QCOMPARE(anim.remainingMs(), 320);
        clock.advance(304);
        QVERIFY(anim.running());
        QVERIFY(anim.value() < 1.0);
        clock.advance(16);
        QCOMPARE(anim.value(), 1.0);
        QVERIFY(!anim.running());
        QCOMPARE(anim.sidebarWidth(), 266.0);
        anim.setHovered(false);
        QCOMPARE(anim.remainingMs(), 320);
        clock.advance(304);
        QVERIFY(anim.value() > 0.0);
        clock.advance(16);
        QCOMPARE(anim.value(), 0.0);
        QCOMPARE(anim.sidebarWidth(), 80.0);
    }

    // After 144 ms the eased value sits between 0.4 and 1. Reversing sets the remaining time to
    // 320·at, so at = 0.6 gives a way back of about 192 ms. Every value reported by changed is
    // recorded so the whole path can be checked afterwards.
    void hoverReversalContinuesFromTheCurrentValue()
    {
        ManualAnimationClock clock;
        SidebarAnimation anim;
        QList<double> values;
        connect(&anim, &SidebarAnimation::changed, this, [&] { values << anim.value(); });
        anim.setHovered(true);
        clock.advance(144);
        // indexOf below finds the turn by exact equality, so it relies on this very value having
        // been recorded by the changed handler.
        const double at = anim.value();
        QVERIFY(at >= 0.4 && at < 1.0);
        anim.setHovered(false);
        // The way back is as long as the way run so far, not a full run.
        QVERIFY(qAbs(anim.remainingMs() - 320 * at) <= 1.0);
        // One millisecond before the end the value must still be above 0; the following 16 ms step
        // finishes it.
        clock.advance(anim.remainingMs() - 1);
        QVERIFY(anim.value() > 0.0);
        clock.advance(16);
        QCOMPARE(anim.value(), 0.0);
        // Never a jump: up to the reversal the value only grew, after it it only shrank, starting
        // from where it stood.
        const qsizetype turn = values.indexOf(at);
        QVERIFY(turn >= 0);
        // Starts at 1 so that each value is compared with the one before it.
        for (qsizetype i = 1; i <= turn; ++i)
            QVERIFY(values[i] > values[i - 1]);
        for (qsizetype i = turn + 1; i < values.size(); ++i)
            QVERIFY2(values[i] < values[i - 1], qPrintable(QString::number(i - turn) + QLatin1Char(' ')
                                                           + QString::number(values[i - 1]) + QLatin1Char(' ')
                                                           + QString::number(values[i])));
    }

    // The header rule depends on the path at the base of the stack. A bare /post-details hides the
    // header, as when details is reached by go, but the same path with a query string shows it.
    void headerRule_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("shown");
        QTest::newRow("main") << RoutePath::kMain << true;
        QTest::newRow("search") << RoutePath::kSearch << true;
        QTest::newRow("details reached by go") << RoutePath::kPostDetails << false;
        QTest::newRow("details with a query") << QStringLiteral("/post-details?x=1") << true;
    }
    void headerRule()
    {
        QFETCH(QString, base);
        QFETCH(bool, shown);
        QCOMPARE(showsHeader(base), shown);
    }

    // Signed out, there are five main items and no account items; signed in, there are ten main
    // items and two account items. Every listed route must pass isAllowedRoute while auth and post
    // details must not, which is what makes openItem refuse them in taps.
    void visibleSidebarItems()
    {
        QCOMPARE(labels(visibleItems(mainItems(), false)),
                 (QStringList{RoutePath::kMain, RoutePath::kSearch, RoutePath::kTop250Movies,
                              RoutePath::kTop250Series, RoutePath::kDownloadManager}));
        QVERIFY(visibleItems(accountItems(), false).isEmpty());
        QCOMPARE(visibleItems(mainItems(), true).size(), 10);
        QCOMPARE(visibleItems(accountItems(), true).size(), 2);
        for (const auto &item : mainItems() + accountItems())
            QVERIFY2(isAllowedRoute(item.route), qPrintable(item.route));
        QCOMPARE(mainItems()[2].label, QString::fromUtf8("علاقه‌مندی‌ها"));
        QVERIFY(!isAllowedRoute(RoutePath::kAuth));
        QVERIFY(!isAllowedRoute(RoutePath::kPostDetails));
    }

    // Matching is neither plain equality nor plain prefix. "/" selects home, and /ticket-details
    // selects tickets while /tickets/5 does not. /user-lists/3 selects user lists while
    // /user-list-posts, which shares the prefix, does not. A pushed /post-details does not select
    // home.
    void selectionTable_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("route");
        QTest::addColumn<bool>("selected");
        QTest::newRow("home on /main") << "/main" << "/main" << true;
        QTest::newRow("home on /") << "/" << "/main" << true;
        QTest::newRow("home on pushed details") << "/post-details" << "/main" << false;
        QTest::newRow("tickets on ticket details") << "/ticket-details" << "/tickets" << true;
        QTest::newRow("tickets on /tickets/x") << "/tickets/5" << "/tickets" << false;
        QTest::newRow("top films on top films") << "/top-250/movies" << "/top-250/movies" << true;
        QTest::newRow("top series on top films") << "/top-250/movies" << "/top-250/series" << false;
        QTest::newRow("lists on list posts") << "/user-list-posts" << "/user-lists" << false;
        QTest::newRow("lists on a sub path") << "/user-lists/3" << "/user-lists" << true;
    }
    void selectionTable()
    {
        QFETCH(QString, path);
        QFETCH(QString, route);
        QFETCH(bool, selected);
        QCOMPARE(isSelected(path, route), selected);
    }

    // The label rows fit (t − 0.35)/0.45 clamped to [0, 1]: 0.45 gives 0.1/0.45, 0.5 gives
    // 0.15/0.45, and 0.8 reaches 1. The open-logo rows fit (t − 0.4)·2.5 clamped, giving 0.125 at
    // 0.45 and 0.25 at 0.5. The mark is 1 at 0 and 0 from 0.45 on.
    void sidebarOpacities_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("label");
        QTest::addColumn<double>("mark");
        QTest::addColumn<double>("open");
        QTest::newRow("0") << 0.0 << 0.0 << 1.0 << 0.0;
        QTest::newRow("0.45") << 0.45 << 0.1 / 0.45 << 0.0 << 0.125;
        QTest::newRow("0.5") << 0.5 << 0.15 / 0.45 << 0.0 << 0.25;
        QTest::newRow("0.8") << 0.8 << 1.0 << 0.0 << 1.0;
        QTest::newRow("1") << 1.0 << 1.0 << 0.0 << 1.0;
    }
    void sidebarOpacities()
    {
        QFETCH(double, t);
        QFETCH(double, label);
        QFETCH(double, mark);
        QFETCH(double, open);
        // A tolerance is used because quotients like 0.1/0.45 are not exact in binary. Radius and
        // padding compare exactly against their linear forms: radius runs 0→32 and padding runs
        // 8→32.
        QVERIFY(qAbs(labelOpacity(t) - label) < 1e-9);
        QVERIFY(qAbs(logoMarkOpacity(t) - mark) < 1e-9);
        QVERIFY(qAbs(openLogoOpacity(t) - open) < 1e-9);
        QCOMPARE(sidebarCornerRadius(t), 32.0 * t);
        QCOMPARE(sidebarHorizontalPadding(t), 8.0 + 24.0 * t);
    }

    // VipInfo's first field selects between the active and inactive wordings, and its second is
    // the day count written in Persian digits. An empty name falls back to fixed default texts.
    // Otherwise the initial is the first letter as given: "sara" gives "s", not upper-cased.
    void subscriptionAndUserTexts()
    {
        QCOMPARE(subscriptionText(VipInfo{true, 12, 40}),
                 QString::fromUtf8("۱۲ روز از اشتراک شما باقی‌مانده است"));
        QCOMPARE(subscriptionText(VipInfo{false, 12, 40}), QString::fromUtf8("اشتراک فعالی ندارید"));
        QCOMPARE(subscriptionButtonText(VipInfo{true, 1, 0}), QString::fromUtf8("تمدید اشتراک"));
        QCOMPARE(subscriptionButtonText(VipInfo{}), QString::fromUtf8("خرید اشتراک"));
        QCOMPARE(displayUserName(QString()), QString::fromUtf8("کاربر"));
        QCOMPARE(avatarInitial(QString()), QString::fromUtf8("ز"));
        QCOMPARE(avatarInitial(QStringLiteral("sara")), QStringLiteral("s"));
    }

    // With a 180 ms delay, a keepOpen 64 ms after scheduleHide cancels the hide. Later a hide is
    // scheduled, then rescheduled at 96 ms. 160 ms after the restart the panel is still shown; 32
    // ms more makes 192 > 180, and it hides.
    void hoverPanelTimer()
    {
        ManualAnimationClock clock;
        ProfileHoverController hover;
        QSignalSpy shown(&hover, &ProfileHoverController::panelShownChanged);
        QCOMPARE(hover.hideDelay(), 180);
        hover.keepOpen();
        QVERIFY(hover.panelShown());
        // Avatar left, panel entered within the grace period: stays open.
        hover.scheduleHide();
        QVERIFY(hover.hidePending());
        clock.advance(64);
        hover.keepOpen();
        QVERIFY(!hover.hidePending());
        clock.advance(256);
        QVERIFY(hover.panelShown());
        // Leaving both closes it 180 ms after the last leave.
        hover.scheduleHide();
        clock.advance(96);
        hover.scheduleHide(); // restarts
        clock.advance(160);
        QVERIFY(hover.panelShown());
        QVERIFY(hover.hidePending());
        clock.advance(32);
        QVERIFY(!hover.panelShown());
        // One change for the first keepOpen and one for the timed hide; the cancelled and
        // restarted hides emit nothing.
        QCOMPARE(shown.size(), 2);
        // A click on the avatar hides at once and cancels a pending hide.
        hover.keepOpen();
        hover.scheduleHide();
        hover.hide();
        QVERIFY(!hover.panelShown());
        QVERIFY(!hover.hidePending());
    }

    // saveUnsavedRemotelyData is counted once each time the router enters the shell from outside
    // it. Moves within the shell, and a pushed player that is popped again, do not count.
    void shellEntryPushesUnsentProgressOncePerEntry()
    {
        Router router(testRoutes());
        MainScreenServices services;
        int pushes = 0;
        services.saveUnsavedRemotelyData = [&pushes] { ++pushes; };
        MainLayoutBloc bloc(router, services, m_tempDb);
        router.go(RoutePath::kSplash);
        QCOMPARE(pushes, 0);
        router.go(RoutePath::kMain);
        QCOMPARE(pushes, 1);
        router.go(RoutePath::kSearch);
        router.push(RoutePath::kPostDetails);
        QVERIFY(bloc.state().showsHeader); // pushed: the base is still /search
        QCOMPARE(bloc.state().path, RoutePath::kPostDetails);
        // Player is outside the shell, yet pushing and popping it leaves the count at 1, as
        // checked below.
        router.push(RoutePath::kPlayer);
        router.pop();
        QCOMPARE(pushes, 1);
        // go replaces the stack, so post details becomes the base and headerRule's bare
        // /post-details case hides the header.
        router.go(RoutePath::kPostDetails);
        QVERIFY(!bloc.state().showsHeader);
        router.go(RoutePath::kAuth);
        QVERIFY(!bloc.state().shellActive);
        router.go(RoutePath::kMain);
        QCOMPARE(pushes, 2);
        QCOMPARE(bloc.state().shellEntries, 2);
        // Closed, it follows the router no more.
        bloc.close();
        // A second close is accepted, and the count checked below stays at 2.
        bloc.close();
        router.go(RoutePath::kAuth);
        router.go(RoutePath::kMain);
        QCOMPARE(pushes, 2);
    }

    // Sidebar taps go through openItem, which drops routes that fail isAllowedRoute. Header taps
    // go through go with no such check. Either way the bloc only emits navigate effects.
    void taps_data()
    {
        QTest::addColumn<bool>("sidebar");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("went");
        QTest::newRow("sidebar, allowed") << true << RoutePath::kSearch << QStringList{RoutePath::kSearch};
        QTest::newRow("sidebar, not allowed") << true << RoutePath::kAuth << QStringList{};
        QTest::newRow("header, any route") << false << RoutePath::kAuth << QStringList{RoutePath::kAuth};
    }
    void taps()
    {
        QFETCH(bool, sidebar);
        QFETCH(QString, route);
        QFETCH(QStringList, went);
        Router router(testRoutes());
        MainLayoutBloc bloc(router, MainScreenServices{}, m_tempDb);
        // Records every effect the bloc emits from here on.
        EffectLog effects(&bloc);
        router.go(RoutePath::kMain);
        if (sidebar)
            bloc.openItem(route);
        else
            bloc.go(route);
        QList<BlocEffect> expected;
        for (const QString &to : std::as_const(went))
            expected << BlocEffect::navigate(to);
        QCOMPARE(effects.all(), expected);
        // The bloc only asks; the router is moved by the frame.
        QCOMPARE(router.path(), RoutePath::kMain);
    }

    // Each TempDb value set below shows up in the bloc's state right after set returns, without
    // waiting for events.
    void accountValuesDriveTheSidebar()
    {
        Router router(testRoutes());
        MainLayoutBloc bloc(router, MainScreenServices{}, m_tempDb);
        signOutLocally(*m_tempDb);
        QCOMPARE(bloc.state().mainItems.size(), 5);
        QCOMPARE(bloc.state().accountItems.size(), 0);
        QVERIFY(!bloc.state().signedIn);
        // Created after the local sign-out, so it counts only the isLoggedIn change: one
        // stateChanged, although that change alters several fields.
        QSignalSpy changed(&bloc, &BlocBase::stateChanged);
        m_tempDb->isLoggedIn.set(true);
        QCOMPARE(changed.size(), 1);
        QVERIFY(bloc.state().signedIn);
        QCOMPARE(bloc.state().mainItems.size(), 10);
        QCOMPARE(bloc.state().accountItems.size(), 2);
        QCOMPARE(bloc.state().accountItems.at(1).route, RoutePath::kProfile);
        m_tempDb->haveUnreadNotif.set(true);
        QVERIFY(bloc.state().haveUnreadNotif);
        m_tempDb->haveUnreadNotif.set(false);
        // An active VIP sets vipActive and a fixed chip text.
        m_tempDb->vipInfo.set(VipInfo{true, 12, 40});
        QVERIFY(bloc.state().vipActive);
        QCOMPARE(bloc.state().subscriptionChip, QString::fromUtf8("فعال"));
        // The name and the avatar are followed too: the user data may bring them after the sign-in.
        m_tempDb->avatar.set(QStringLiteral("https://img/a.jpg"));
        m_tempDb->username.set(QStringLiteral("sara"));
        QCOMPARE(bloc.state().avatar, QStringLiteral("https://img/a.jpg"));
        QCOMPARE(bloc.state().avatarInitial, QStringLiteral("s"));
        QCOMPARE(bloc.state().userName, QStringLiteral("sara"));
        // Signing out clears the avatar and the name, and the name falls back to the same default
        // as displayUserName(QString()).
        signOutLocally(*m_tempDb);
        QCOMPARE(bloc.state().avatar, QString());
        QCOMPARE(bloc.state().userName, QString::fromUtf8("کاربر"));
        QVERIFY(!bloc.state().vipActive);
    }

    // Listening on port 0 lets the system pick a free port, and closing it leaves nothing there,
    // so the POST ends with a network error. The expected order is dialog started, dialog ended,
    // then navigation to main.
    void signOutEndsOnMainEvenWithTheServerDown()
    {
        // A port with nobody listening: the server is out of reach.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost, 0));
        const quint16 port = probe.serverPort();
        probe.close();

        Router router(testRoutes());
        MainScreenServices services;
        bool told = false;
        // told is true only when the reply ended in error, which shows the request was sent and
        // failed before the account was cleared.
        services.logout = [this, port, &told]() -> QCoro::Task<void> {
            // Like the repository: tell the server, then clear the local account whatever it answers.
            QNetworkAccessManager nam;
            QNetworkRequest request(QUrl(QStringLiteral("http://127.0.0.1:%1/api/logout").arg(port)));
            QNetworkReply *reply = nam.post(request, QByteArray());
            co_await reply;
            told = reply->error() != QNetworkReply::NoError;
            reply->deleteLater();
            signOutLocally(*m_tempDb);
        };
        MainLayoutBloc bloc(router, services, m_tempDb);
        m_tempDb->isLoggedIn.set(true);
        m_tempDb->username.set(QStringLiteral("sara"));
        router.go(RoutePath::kSearch);
        // The loading dialog follows signingOut; the page to open comes after it closed.
        QStringList effects;
        // stateChanged can fire several times with the same signingOut value; only transitions are
        // recorded, so the list reads as dialog open and close.
        connect(&bloc, &BlocBase::stateChanged, this, [&] {
            const QString dialog = bloc.state().signingOut ? QStringLiteral("started") : QStringLiteral("ended");
            if (effects.isEmpty() || effects.last() != dialog)
                effects << dialog;
        });
        connect(&bloc, &BlocBase::effect, this, [&](const BlocEffect &effect) { effects << effect.route; });
        runHandler(bloc, MainLayoutSignOutRequested{});
        QVERIFY(told);
        QVERIFY(!m_tempDb->isLoggedIn.value());
        QCOMPARE(effects, (QStringList{QStringLiteral("started"), QStringLiteral("ended"), RoutePath::kMain}));
        QVERIFY(!bloc.state().signingOut);
        QCOMPARE(bloc.state().accountItems.size(), 0);
    }

    // logout throws inside the coroutine. The bloc must log the error with the exception's text,
    // close the dialog and emit no navigation.
    void failingSignOutDoesNotNavigate()
    {
        Router router(testRoutes());
        MainScreenServices services;
        services.logout = []() -> QCoro::Task<void> {
            throw std::runtime_error("storage failed");
            // Having co_return makes the lambda a coroutine, so the throw happens inside the
            // returned Task rather than at the call itself.
            co_return;
        };
        MainLayoutBloc bloc(router, services, m_tempDb);
        router.go(RoutePath::kSearch);
        EffectLog effects(&bloc);
        QTest::ignoreMessage(QtWarningMsg, "sign-out failed: storage failed");
        runHandler(bloc, MainLayoutSignOutRequested{});
        QVERIFY(!bloc.state().signingOut); // the dialog closes
        QVERIFY(effects.all().isEmpty());
    }

    // logout waits on the Gate, so the sign-out stays in flight. The first signOut emits one
    // stateChanged; the second is ignored while the first runs.
    void signOutOverByCloseEmitsNothing()
    {
        Router router(testRoutes());
        MainScreenServices services;
        Gate release;
        services.logout = [&release]() -> QCoro::Task<void> { co_await qCoro(&release, &Gate::opened); };
        MainLayoutBloc bloc(router, services, m_tempDb);
        EffectLog effects(&bloc);
        QSignalSpy changed(&bloc, &BlocBase::stateChanged);
        bloc.signOut();
        QCOMPARE(changed.size(), 1);
        bloc.signOut(); // a second confirmation while the first runs does nothing
        QCOMPARE(changed.size(), 1);
        bloc.close();
        release.open();
        // Gives the resumed coroutine its queued events, so the silence checked below comes from
        // close and not from the coroutine not having continued yet.
        runQueuedEvents();
        QVERIFY(effects.all().isEmpty());
        QCOMPARE(changed.size(), 1);
        QVERIFY(bloc.state().signingOut); // nothing ran after the close
    }
};

// QTEST_MAIN supplies main, and the .moc include is needed because a Q_OBJECT class is declared in
// this .cpp.
QTEST_MAIN(TestMainLayout)
#include "tst_main_layout.moc"
