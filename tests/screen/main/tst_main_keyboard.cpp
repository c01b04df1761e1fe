#include "core/router.h"
#include "data/local/temp_db.h"
#include "support/confirm_look.h"
#include "support/items.h"
#include "support/test_app.h"
#include "support/wait.h"

#include <QAccessible>
#include <QQuickItem>
#include <QTest>

#include <memory>

// The main layout used with the keyboard alone and read by assistive technology, and the sidebar's
// fold at the default window size.
class TestMainKeyboard : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    AppWindow *m_ui = nullptr;

    QQuickItem *find(const QString &name) const { return m_ui->find(name); }
    QQuickItem *focused() const { return m_ui->window->activeFocusItem(); }
    QString focusedName() const { return focused() ? focused()->objectName() : QString(); }
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = {}) { QTest::keyClick(m_ui->window.get(), key, modifiers); }

    static QString accessibleName(QQuickItem *item)
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
        return face ? face->text(QAccessible::Name) : QString();
    }
    static QAccessible::Role accessibleRole(QQuickItem *item)
    {
        QAccessibleInterface *face = QAccessible::queryAccessibleInterface(item);
        return face ? face->role() : QAccessible::NoRole;
    }

    void signIn()
    {
        m_app->get<TempDb>()->username.set(QStringLiteral("sara_m"));
        m_app->get<TempDb>()->vipInfo.set(VipInfo{true, 12, 40});
        m_app->get<TempDb>()->isLoggedIn.set(true);
    }

    // The main area's viewport of the sidebar and where an item lies in it.
    QRectF inSidebarView(QQuickItem *item) const
    {
        QQuickItem *area = find(QStringLiteral("sidebarMainArea"));
        return item->mapRectToItem(area, QRectF(0, 0, item->width(), item->height()));
    }
    bool wholeInSidebarView(QQuickItem *item) const
    {
        const QRectF at = inSidebarView(item);
        return at.top() >= 0 && at.bottom() <= find(QStringLiteral("sidebarMainArea"))->height();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QAccessible::setActive(true);
        TestApp::Options options;
        options.route.clear();
        m_app = std::make_unique<TestApp>(options);
        QVERIFY(m_app->ready());
    }

    void init()
    {
        m_app->beforeEach();
        signIn();
        QVERIFY(m_app->openWindow(QStringLiteral("/main")));
        m_ui = &m_app->ui();
        QTRY_VERIFY(find(QStringLiteral("sidebarItem:/tickets")));
        QTRY_VERIFY(find(QStringLiteral("headerAvatarButton")));
    }

    void cleanup() { m_app->closeWindow(); }

    void cleanupTestCase()
    {
        m_app->get<TempDb>()->isLoggedIn.set(false);
        m_app.reset();
    }

    // Tab starts at the right edge: the sidebar from top to bottom, then the top bar from right to
    // left; every stop is a button named for assistive technology.
    void tabWalksTheShellRightToLeft()
    {
        const char *const stops[] = {
            "sidebarItem:/main", "sidebarItem:/search", "sidebarItem:/watchlist", "sidebarItem:/recently-viewed",
            "sidebarItem:/watch-status-posts", "sidebarItem:/user-lists", "sidebarItem:/top-250/movies",
            "sidebarItem:/top-250/series", "sidebarItem:/download-manager", "sidebarItem:/tickets",
            "sidebarItem:/subscription", "sidebarItem:/profile", "headerLink:/main", "headerLink:/search",
            "headerLink:/genres-list", "headerSearch", "headerBell", "headerSubscribe", "headerAvatarButton"};
        QStringList expected;
        for (const char *stop : stops)
            expected << QString::fromLatin1(stop);
        QStringList walked;
        qreal lastHeaderX = 1e9;
        for (int i = 0; i < expected.size(); ++i) {
            key(Qt::Key_Tab);
            walked << focusedName();
            QQuickItem *at = focused();
            QVERIFY(at);
            QCOMPARE(accessibleRole(at), QAccessible::Button);
            QVERIFY2(!accessibleName(at).isEmpty(), qPrintable(focusedName()));
            if (walked.last().startsWith(QLatin1String("header"))) {
                const qreal x = AppWindow::sceneRect(at).center().x();
                QVERIFY2(x < lastHeaderX, qPrintable(walked.last()));
                lastHeaderX = x;
            }
            // The stop is drawn with its ring.
            QQuickItem *ring = at->findChild<QQuickItem *>(QStringLiteral("focusRing"));
            QVERIFY(ring && ring->isVisible());
        }
        QCOMPARE(walked, expected);
        m_ui->grab(QStringLiteral("main_keyboard_avatar.png"));

        // The picture buttons say what they do.
        QCOMPARE(accessibleName(find(QStringLiteral("headerSearch"))), QStringLiteral("جستجو"));
        QCOMPARE(accessibleName(find(QStringLiteral("headerBell"))), QStringLiteral("اعلان\u200cها"));
        QCOMPARE(accessibleName(find(QStringLiteral("sidebarItem:/download-manager"))), QStringLiteral("دانلود\u200cها"));

        // Back to the bell; Enter opens the notifications, Space the search.
        key(Qt::Key_Backtab);
        key(Qt::Key_Backtab);
        QCOMPARE(focusedName(), QStringLiteral("headerBell"));
        key(Qt::Key_Return);
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/notifications"));
    }

    // The profile menu and the sign-out question, with the keyboard alone: the avatar opens the
    // panel, Down walks in, Escape closes the question without an answer, "بله" signs out.
    void profileMenuAndSignOutByKeyboard()
    {
        QQuickItem *avatar = find(QStringLiteral("headerAvatarButton"));
        QObject *panel = find(QStringLiteral("headerProfileButton"))->property("panel").value<QObject *>();
        avatar->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(panel->property("opened").toBool());
        key(Qt::Key_Down);
        QCOMPARE(focused()->property("label").toString(), QStringLiteral("حساب کاربری"));
        for (int i = 0; i < 5; ++i)
            key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("menuSignOut"));
        QVERIFY(panel->property("opened").toBool());
        m_ui->grab(QStringLiteral("main_keyboard_menu.png"));

        key(Qt::Key_Return);
        QTRY_VERIFY(find(QStringLiteral("logoutNo")) && find(QStringLiteral("logoutNo"))->hasActiveFocus());
        QVERIFY(!panel->property("opened").toBool());
        key(Qt::Key_Escape);
        QTRY_VERIFY(!find(QStringLiteral("logoutNo")));
        QVERIFY(m_app->get<TempDb>()->isLoggedIn.value());

        avatar->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(panel->property("opened").toBool());
        key(Qt::Key_Down);
        for (int i = 0; i < 5; ++i)
            key(Qt::Key_Tab);
        key(Qt::Key_Enter);
        QTRY_VERIFY(find(QStringLiteral("logoutNo")) && find(QStringLiteral("logoutNo"))->hasActiveFocus());
        key(Qt::Key_Tab);
        QCOMPARE(focusedName(), QStringLiteral("logoutYes"));
        key(Qt::Key_Return);
        QTRY_VERIFY(!m_app->get<TempDb>()->isLoggedIn.value());
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/main"));
    }

    // The sign-out question draws the answer that keeps the account first: "خیر" filled blue at the
    // right, "بله" as red text at the left, the keyboard on "خیر". The usual press of the filled
    // right-hand answer, or Enter at once, keeps the account.
    void signOutQuestionPutsTheSafeAnswerFirst()
    {
        QVERIFY(QMetaObject::invokeMethod(find(QStringLiteral("headerProfileButton")), "signOut"));
        QTRY_VERIFY(find(QStringLiteral("logoutNo")) && find(QStringLiteral("logoutNo"))->hasActiveFocus());
        QTRY_COMPARE(ConfirmLook::read(m_ui->window->contentItem(), QStringLiteral("logout")), ConfirmLook::safeFirst());
        QCOMPARE(find(QStringLiteral("logoutMessage"))->property("text").toString(),
                 QStringLiteral("آیا می\u200cخواهید از حساب کاربری خود خارج شوید؟"));
        m_ui->grab(QStringLiteral("main_sign_out_question.png"));
        QVERIFY(clickCentre(find(QStringLiteral("logoutNo"))));
        QTRY_VERIFY(!find(QStringLiteral("logoutNo")));
        QVERIFY(m_app->get<TempDb>()->isLoggedIn.value());

        QVERIFY(QMetaObject::invokeMethod(find(QStringLiteral("headerProfileButton")), "signOut"));
        QTRY_VERIFY(find(QStringLiteral("logoutNo")) && find(QStringLiteral("logoutNo"))->hasActiveFocus());
        key(Qt::Key_Return);
        QTRY_VERIFY(!find(QStringLiteral("logoutNo")));
        runQueuedEvents();
        QVERIFY(m_app->get<TempDb>()->isLoggedIn.value());
    }

    // The sign-out question, made over the window, goes with the main layout when a page outside it
    // takes the window while the question is open (the sign-in running out).
    void signOutQuestionGoesWithTheLayout()
    {
        QVERIFY(QMetaObject::invokeMethod(find(QStringLiteral("headerProfileButton")), "signOut"));
        QTRY_VERIFY(find(QStringLiteral("logoutNo")) && find(QStringLiteral("logoutNo"))->isVisible());
        Router::instance().go(QStringLiteral("/auth"));
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/auth"));
        QTRY_VERIFY(!find(QStringLiteral("logoutNo")) || !find(QStringLiteral("logoutNo"))->isVisible());
        QVERIFY(m_app->get<TempDb>()->isLoggedIn.value());
    }

    // At 1280 x 720 the last main items lie below the sidebar's fold: a fade and an arrow say so, and
    // the scroll bar shows. The arrow scrolls them in; the item of the current page is brought into
    // view whenever the page changes, and a focused item too.
    void sidebarShowsItemsBelowItsFold()
    {
        QCOMPARE(m_ui->window->height(), 720);
        QQuickItem *area = find(QStringLiteral("sidebarMainArea"));
        QQuickItem *support = find(QStringLiteral("sidebarItem:/tickets"));
        QQuickItem *home = find(QStringLiteral("sidebarItem:/main"));
        QTRY_VERIFY(area->property("contentHeight").toReal() > area->height());
        QVERIFY(!wholeInSidebarView(support));
        QVERIFY(m_ui->shown(QStringLiteral("sidebarMoreBelow")));
        QVERIFY(!m_ui->shown(QStringLiteral("sidebarMoreAbove")));
        QVERIFY(m_ui->shown(QStringLiteral("sidebarScrollIndicator")));
        m_ui->grab(QStringLiteral("sidebar_fold.png"));

        // The arrow, with the pointer alone.
        QQuickItem *below = m_ui->shown(QStringLiteral("sidebarMoreBelow"));
        QTest::mouseClick(m_ui->window.get(), Qt::LeftButton, {}, AppWindow::sceneRect(below).center().toPoint());
        QTRY_VERIFY(wholeInSidebarView(support));
        QVERIFY(m_ui->shown(QStringLiteral("sidebarMoreAbove")));
        QVERIFY(!wholeInSidebarView(home));
        m_ui->grab(QStringLiteral("sidebar_fold_scrolled.png"));

        // Another page: its item is brought into view, and the sign of what lies above stays.
        Router::instance().go(QStringLiteral("/search"));
        QTRY_VERIFY(wholeInSidebarView(find(QStringLiteral("sidebarItem:/search"))));
        Router::instance().go(QStringLiteral("/tickets"));
        QTRY_VERIFY(wholeInSidebarView(support));
        QVERIFY(m_ui->shown(QStringLiteral("sidebarMoreAbove")));

        // The keyboard brings a hidden item into view.
        home->forceActiveFocus(Qt::TabFocusReason);
        QTRY_VERIFY(wholeInSidebarView(home));
    }
};

QTEST_MAIN(TestMainKeyboard)
#include "tst_main_keyboard.moc"
