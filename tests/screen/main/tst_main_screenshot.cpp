#include "core/router.h"
#include "main/routes.h"
#include "data/local/temp_db.h"
#include "screen/main/bloc/profile_hover_controller.h"
#include "screen/main/bloc/sidebar_animation.h"
#include "support/app_window.h"
#include "support/items.h"
#include "support/media_server.h"
#include "support/pixels.h"
#include "support/screenshots.h"
#include "support/test_home.h"
#include "support/wait.h"
#include "utils/locator.h"

#include <QDir>
#include <QImage>
#include <QTemporaryDir>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

constexpr QRgb kBg = 0xFF0B0B0D;

} // namespace

class TestMainScreenshot : public QObject
{
    Q_OBJECT

    TestHome m_home;
    QTemporaryDir m_files;
    MediaServer m_media;
    std::shared_ptr<TempDb> m_tempDb = std::make_shared<TempDb>();
    std::unique_ptr<AppWindow> m_app;
    QQuickWindow *m_window = nullptr;
    double m_signInX = -1;

    // Where the header's avatar is drawn, in window pixels.
    QRect avatarRect() const
    {
        QQuickItem *avatar = find("headerAvatar");
        return avatar->mapRectToScene(QRectF(0, 0, avatar->width(), avatar->height())).toRect();
    }

    // A picture of one colour, wider than high, at a local address.
    // A picture of one colour, served at an absolute web address as the service gives avatars.
    QString picture(const QString &name, QRgb colour)
    {
        QImage image(64, 40, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = m_files.filePath(name);
        image.save(path);
        const QString served = QStringLiteral("/media/avatars/") + name;
        m_media.route(served, path);
        return m_media.url(served).toString();
    }

    QImage grab(const QString &name) { return grabScreenshot(m_window, name); }

    // Searches the visual tree: Repeater rows are not QObject children of their row.
    QQuickItem *find(const char *name) const
    {
        return findItem(m_window->contentItem(), QString::fromLatin1(name));
    }

    SidebarAnimation *animation() const
    {
        return find("shellFrame")->property("animation").value<SidebarAnimation *>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(m_media.start(), qPrintable(m_media.errorString()));
        // No service: the shell needs only the run's values, found where the program puts them.
        locator().registerSingleton(m_tempDb);
        m_app = std::make_unique<AppWindow>();
        m_window = m_app->window.get();
        QTRY_VERIFY(m_app->ready());
        Router::instance().go(QStringLiteral("/main"));
        QTRY_VERIFY(find("shellFrame") && find("shellFrame")->isVisible());
    }

    void signedOutRightToLeft()
    {
        const QImage image = grab(QStringLiteral("main_signed_out.png"));
        const int w = image.width();
        QCOMPARE(w, 1280);
        // Sidebar at the right edge, 80 wide; the product name at the header's right end, next to it.
        QCOMPARE(find("mainSidebar")->width(), 80.0);
        QCOMPARE(find("mainSidebar")->x(), w - 80.0);
        QVERIFY(inkIn(image, QRect(w - 80 - 120, 10, 110, 34), kBg) > 50);
        QVERIFY(find("headerSignIn")->isVisible());
        QVERIFY(!find("headerSubscribe")->isVisible());
        // The sign-in button sits at the left end of the bar.
        m_signInX = find("headerSignIn")->mapToScene(QPointF()).x();
        QVERIFY(m_signInX < 400);
        QVERIFY(!find("sidebarItem:/watchlist"));
        QVERIFY(find("sidebarItem:/main")->property("selected").toBool());
        QVERIFY(!find("unreadDot")->isVisible());
    }

    void signedInWithOpenSidebarAndPanel()
    {
        m_tempDb->username.set(QStringLiteral("Sara"));
        m_tempDb->vipInfo.set(VipInfo{true, 12, 40});
        m_tempDb->isLoggedIn.set(true);
        m_tempDb->haveUnreadNotif.set(true);
        QTRY_VERIFY(find("headerProfileButton"));
        QTRY_VERIFY(find("sidebarItem:/watchlist"));
        QVERIFY(find("unreadDot")->isVisible());
        grab(QStringLiteral("main_signed_in.png"));

        animation()->jumpTo(1.0);
        QTRY_COMPARE(find("mainSidebar")->width(), 266.0);
        QCOMPARE(find("mainContent")->x(), -186.0);
        QCOMPARE(find("mainContent")->width(), 1200.0);
        auto *hover = find("headerProfileButton")->property("hover").value<ProfileHoverController *>();
        QVERIFY(hover);
        hover->keepOpen();
        QObject *panel = find("headerProfileButton")->property("panel").value<QObject *>();
        QTRY_VERIFY(panel->property("opened").toBool());
        const QImage image = grab(QStringLiteral("main_signed_in_open.png"));
        // Labels are drawn in the wide sidebar.
        QVERIFY(inkIn(image, QRect(1280 - 200, 200, 120, 300), 0xFF111115) > 200);
        hover->hide();
        animation()->jumpTo(0.0);
        m_tempDb->isLoggedIn.set(false);
        m_tempDb->haveUnreadNotif.set(false);
        QTRY_VERIFY(!find("headerProfileButton"));
    }

    void signOutLeavesNoGapWhereTheAvatarWas()
    {
        m_tempDb->username.set(QStringLiteral("Sara"));
        m_tempDb->isLoggedIn.set(true);
        QTRY_VERIFY(find("headerProfileButton"));
        QVERIFY(!find("headerSignIn")->isVisible());
        // Signed out as the repository does it: the account values first, the flag last.
        m_tempDb->username.set(QString());
        m_tempDb->avatar.set(QString());
        m_tempDb->isLoggedIn.set(false);
        QTRY_VERIFY(!find("headerProfileButton"));
        QTRY_VERIFY(find("headerSignIn")->isVisible());
        // The sign-in button is drawn where a signed-out start puts it, at the end of the bar.
        QQuickItem *signIn = find("headerSignIn");
        const QPoint edge(int(m_signInX) + 4, int(signIn->mapToScene(QPointF(0, signIn->height() / 2)).y()));
        QImage image;
        QTRY_VERIFY((image = m_window->grabWindow().convertToFormat(QImage::Format_RGB32), near(image.pixel(edge), 0xFF29B6F6)));
        QCOMPARE(signIn->mapToScene(QPointF()).x(), m_signInX);
        saveScreenshot(image, QStringLiteral("main_after_sign_out.png"));
    }

    void avatarDiscAndLateAvatar()
    {
        m_tempDb->username.set(QStringLiteral("Sara"));
        m_tempDb->avatar.set(QString());
        m_tempDb->isLoggedIn.set(true);
        QTRY_VERIFY(find("headerAvatar"));
        QTRY_VERIFY(find("headerAvatar")->isVisible());
        const QRect box = avatarRect();
        QCOMPARE(box.size(), QSize(32, 32));
        const auto at = [&box](double fx, double fy) {
            return box.topLeft() + QPoint(int(box.width() * fx), int(box.height() * fy));
        };

        // No picture: the initial on a gradient that runs from the top left corner to the bottom right.
        QImage image;
        QTRY_VERIFY((image = m_window->grabWindow().convertToFormat(QImage::Format_RGB32), qBlue(image.pixel(at(0.75, 0.75))) > 150));
        const QRgb topLeft = image.pixel(at(0.25, 0.25));
        const QRgb topRight = image.pixel(at(0.75, 0.25));
        const QRgb bottomLeft = image.pixel(at(0.25, 0.75));
        const QRgb bottomRight = image.pixel(at(0.75, 0.75));
        QVERIFY2(near(topRight, bottomLeft), qPrintable(QString::number(topRight, 16) + u' ' + QString::number(bottomLeft, 16)));
        QVERIFY(qBlue(topLeft) + 20 < qBlue(topRight));
        QVERIFY(qBlue(topLeft) + 20 < qBlue(bottomLeft));
        QVERIFY(qBlue(topRight) + 20 < qBlue(bottomRight));
        QVERIFY(find("avatarInitial")->isVisible());

        // The avatar comes only with the user data, once the header is already shown.
        m_tempDb->avatar.set(picture(QStringLiteral("avatar.png"), 0xFFE0301E));
        QTRY_VERIFY(find("headerAvatar")->property("pictureShown").toBool());
        QTRY_VERIFY((image = m_window->grabWindow().convertToFormat(QImage::Format_RGB32), near(image.pixel(at(0.5, 0.5)), 0xFFE0301E)));
        QVERIFY(!find("avatarInitial")->isVisible());
        saveScreenshot(m_window->grabWindow(), QStringLiteral("main_late_avatar.png"));
        // The picture covers the circle, and only the circle: its corners are not drawn.
        for (const QPointF &inside : {QPointF(0.5, 0.08), QPointF(0.08, 0.5), QPointF(0.92, 0.5), QPointF(0.5, 0.92)})
            QVERIFY(near(image.pixel(at(inside.x(), inside.y())), 0xFFE0301E));
        for (const QPoint &corner : {box.topLeft() + QPoint(1, 1), box.topRight() + QPoint(-1, 1),
                                     box.bottomLeft() + QPoint(1, -1), box.bottomRight() + QPoint(-1, -1)})
            QVERIFY2(qRed(image.pixel(corner)) < 100, qPrintable(QString::number(image.pixel(corner), 16)));

        m_tempDb->isLoggedIn.set(false);
        m_tempDb->avatar.set(QString());
        m_tempDb->username.set(QString());
        QTRY_VERIFY(!find("headerProfileButton"));
    }

    void headerLeftOutOnPostDetailsReachedByGo()
    {
        Router::instance().go(QStringLiteral("/post-details"));
        QTRY_VERIFY(!find("mainHeader")->isVisible());
        Router::instance().go(QStringLiteral("/main"));
        Router::instance().push(QStringLiteral("/post-details"));
        QTRY_VERIFY(find("mainHeader")->isVisible());
        QVERIFY(!find("sidebarItem:/main")->property("selected").toBool());
        Router::instance().go(QStringLiteral("/main"));
    }

    // The panel must stay open on the way from the avatar down to its menu, padding included.
    void pointerCarriedFromTheAvatarIntoThePanelKeepsItOpen()
    {
        m_tempDb->username.set(QStringLiteral("Sara"));
        m_tempDb->isLoggedIn.set(true);
        QTRY_VERIFY(find("headerProfileButton"));
        auto *hover = find("headerProfileButton")->property("hover").value<ProfileHoverController *>();
        auto *panel = find("headerProfileButton")->property("panel").value<QObject *>();

        QTest::mouseMove(m_window, QPoint(640, 400));
        QTest::mouseMove(m_window, avatarRect().center());
        QTRY_VERIFY(panel->property("opened").toBool());

        const double px = panel->property("x").toDouble();
        const double py = panel->property("y").toDouble();
        const double pw = panel->property("width").toDouble();
        const double ph = panel->property("height").toDouble();
        const QList<QPoint> inside{
            QPoint(int(px + pw / 2), int(py + 5)),       // top padding
            QPoint(int(px + pw / 2), int(py + ph / 2)),  // the content
            QPoint(int(px + pw / 2), int(py + ph - 30)), // the sign-out row
        };
        for (const QPoint &point : inside) {
            QTest::mouseMove(m_window, point);
            QVERIFY2(!hover->hidePending(), qPrintable(QStringLiteral("hide pending at %1,%2").arg(point.x()).arg(point.y())));
            QVERIFY(hover->panelShown());
        }

        QTest::mouseMove(m_window, QPoint(900, 500));
        QVERIFY(hover->hidePending());
        QTRY_VERIFY(!panel->property("opened").toBool());
        m_tempDb->isLoggedIn.set(false);
        QTRY_VERIFY(!find("headerProfileButton"));
    }

    void pointerOnTheSidebarOpensIt()
    {
        QQuickItem *sidebar = find("mainSidebar");
        QTest::mouseMove(m_window, QPoint(1280 - 40, 400));
        QTRY_COMPARE_WITH_TIMEOUT(sidebar->width(), 266.0, 3000);
        QTest::mouseMove(m_window, QPoint(400, 400));
        QTRY_COMPARE_WITH_TIMEOUT(sidebar->width(), 80.0, 3000);
    }
};

QTEST_MAIN(TestMainScreenshot)
#include "tst_main_screenshot.moc"
