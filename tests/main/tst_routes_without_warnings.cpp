#include "core/route_extras.h"
#include "core/router.h"
#include "data/local/temp_db.h"
#include "data/remote/model/videos/post.h"
#include "main/routes.h"
#include "support/test_app.h"
#include "support/wait.h"
#include "screen/categories/categories_routes.h"
#include "screen/post_details/post_details_routes.h"
#include "screen/tickets/bloc/tickets_routes.h"
#include "screen/user_lists/user_lists_routes.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <memory>

// Every route of the route table, opened in the application's window against the fake service,
// signed out and signed in: the program's log stays free of QML warnings (bindings, missing
// properties, pictures, type errors) while the page loads, is drawn and is taken down.

namespace {

QStringList s_qmlWarnings;
QtMessageHandler s_previous = nullptr;

bool isQmlWarning(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtWarningMsg && type != QtCriticalMsg)
        return false;
    const QLatin1String category(context.category ? context.category : "");
    static const QRegularExpression qmlPlace(QStringLiteral("\\.qml(:\\d+)?[: ]|^QML "));
    return category == QLatin1String("qml") || category == QLatin1String("js")
           || (context.file && QLatin1String(context.file).endsWith(QLatin1String(".qml")))
           || qmlPlace.match(message).hasMatch();
}

void catchQmlWarnings(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (isQmlWarning(type, context, message))
        s_qmlWarnings << message;
    if (s_previous)
        s_previous(type, context, message);
}

// A page is still filling while a spinner or a shimmer placeholder is on screen.
bool busyOnScreen(QQuickItem *root)
{
    for (QQuickItem *item : root->childItems()) {
        if (!item->isVisible() || item->opacity() <= 0)
            continue;
        const QLatin1String kind(item->metaObject()->className());
        if (kind.startsWith(QLatin1String("LoadingWidget")) || kind.startsWith(QLatin1String("Shimmer")))
            return true;
        if (busyOnScreen(item))
            return true;
    }
    return false;
}

// The argument each route is opened with: what its callers hand it. "/player" opens without one
// (its placeholder page): playing belongs to the player's own tests.
QVariant argumentOf(const QString &path)
{
    if (path == RoutePath::kTicketDetails)
        return QVariantMap{{QStringLiteral("id"), 7001}, {QStringLiteral("type"), QStringLiteral("ticket")}};
    if (path == RoutePath::kUserListPosts)
        return QVariantMap{{QStringLiteral("listId"), 12}, {QStringLiteral("title"), QStringLiteral("لیست")}};
    if (path == RoutePath::kTaxonomyPosts)
        return QVariant::fromValue(RouteExtras::TaxonomyPostsArgs::genre(1, QStringLiteral("اکشن")));
    if (path == RoutePath::kPostTypeArchive) {
        RouteExtras::TaxonomyPostsArgs args;
        args.taxonomy.clear();
        args.postTypes = QStringLiteral("movies");
        return QVariant::fromValue(args);
    }
    if (path == RoutePath::kPostDetails) {
        Post post;
        post.id = 101;
        post.title = QStringLiteral("Title");
        return QVariant::fromValue(post);
    }
    return {};
}

} // namespace

class TestRoutesWithoutWarnings : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;

private Q_SLOTS:
    void initTestCase()
    {
        TestApp::Options options;
        options.route.clear();
        m_app = std::make_unique<TestApp>(options);
        QVERIFY(m_app->ready());
        s_previous = qInstallMessageHandler(catchQmlWarnings);
    }

    void cleanupTestCase()
    {
        qInstallMessageHandler(s_previous);
        m_app.reset();
    }

    // The catcher itself: a binding that fails is seen.
    void catcherSeesQmlWarnings()
    {
        s_qmlWarnings.clear();
        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nItem { width: missingName }\n", QUrl(QStringLiteral("qrc:/probe.qml")));
        std::unique_ptr<QObject> probe(component.create());
        QVERIFY(probe);
        QCOMPARE(s_qmlWarnings.size(), 1);
        s_qmlWarnings.clear();
    }

    void everyRouteOpensWithoutQmlWarnings_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("signedIn");
        // The table itself, so that a route added later is covered too.
        for (const RouteDef &route : appRoutes()) {
            for (const bool signedIn : {false, true}) {
                QTest::addRow("%s %s", qPrintable(route.path), signedIn ? "signed in" : "signed out")
                    << route.path << signedIn;
            }
        }
    }

    void everyRouteOpensWithoutQmlWarnings()
    {
        QFETCH(QString, path);
        QFETCH(bool, signedIn);
        m_app->beforeEach();
        m_app->get<TempDb>()->isLoggedIn.set(signedIn);
        m_app->get<TempDb>()->username.set(signedIn ? QStringLiteral("sara_m") : QString());
        VipInfo vip;
        vip.haveVip = signedIn;
        vip.days = signedIn ? 12 : 0;
        m_app->get<TempDb>()->vipInfo.set(vip);
        s_qmlWarnings.clear();

        QVERIFY(m_app->openWindow(path, argumentOf(path)));
        AppWindow &ui = m_app->ui();
        // Until its first answers are drawn (a page that stays busy, the player's placeholder for
        // one, is looked at as it stands), then one frame more.
        (void)QTest::qWaitFor([&] { return !busyOnScreen(ui.window->contentItem()); }, 10000);
        ui.grab(QStringLiteral("route_%1_%2.png")
                    .arg(QString(path).remove(0, 1).replace(QLatin1Char('/'), QLatin1Char('_')),
                         signedIn ? QStringLiteral("in") : QStringLiteral("out")));
        runQueuedEvents();
        // Taking the page down counts too.
        m_app->closeWindow();
        runQueuedEvents();

        m_app->get<TempDb>()->isLoggedIn.set(false);
        // Two warnings of the list screens are being mended apart; until then only they may fire.
        static const QStringList known{QStringLiteral("UserListEditorScreen.qml:352"),
                                       QStringLiteral("UserListsScreen.qml:116")};
        const bool onlyKnown = !s_qmlWarnings.isEmpty()
                               && std::all_of(s_qmlWarnings.cbegin(), s_qmlWarnings.cend(), [](const QString &warning) {
                                      return std::any_of(known.cbegin(), known.cend(),
                                                         [&warning](const QString &at) { return warning.contains(at); });
                                  });
        if (onlyKnown)
            QEXPECT_FAIL("", "the list screens' known warnings, mended on their own", Continue);
        QVERIFY2(s_qmlWarnings.isEmpty(), qPrintable(s_qmlWarnings.join(QLatin1Char('\n'))));
    }
};

QTEST_MAIN(TestRoutesWithoutWarnings)
#include "tst_routes_without_warnings.moc"
