#include "core/app_host.h"
#include "core/router.h"
#include "core/routes.h"
#include "data/local/temp_db.h"
#include "screen/main/bloc/profile_hover_controller.h"
#include "screen/main/bloc/sidebar_animation.h"
#include "support/screenshots.h"
#include "support/test_home.h"
#include "support/wait.h"

#include <QDir>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

bool near(QRgb pixel, QRgb expected)
{
    return qAbs(qRed(pixel) - qRed(expected)) < 10 && qAbs(qGreen(pixel) - qGreen(expected)) < 10
        && qAbs(qBlue(pixel) - qBlue(expected)) < 10;
}

int inkIn(const QImage &image, const QRect &rect, QRgb page)
{
    int ink = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ink += near(image.pixel(x, y), page) ? 0 : 1;
    return ink;
}

constexpr QRgb kBg = 0xFF0B0B0D;

} // namespace

class TestMainScreenshot : public QObject
{
    Q_OBJECT

    TestHome m_home;
    std::unique_ptr<QQuickWindow> m_window;
    AppHost *m_host = nullptr;

    QImage grab(const QString &name)
    {
        runQueuedEvents();
        QImage image = m_window->grabWindow();
        image.save(screenshotPath(name));
        return image.convertToFormat(QImage::Format_RGB32);
    }

    static QQuickItem *search(QQuickItem *root, const QString &name)
    {
        for (QQuickItem *item : root->childItems()) {
            if (item->objectName() == name)
                return item;
            if (QQuickItem *found = search(item, name))
                return found;
        }
        return nullptr;
    }

    // Searches the visual tree: Repeater rows are not QObject children of their row.
    QQuickItem *find(const char *name) const
    {
        return search(m_window->contentItem(), QString::fromLatin1(name));
    }

    SidebarAnimation *animation() const
    {
        return find("shellFrame")->property("animation").value<SidebarAnimation *>();
    }

private Q_SLOTS:
    void initTestCase()
    {
        TempDb::isLoggedIn.set(false);
        m_window = std::make_unique<QQuickWindow>();
        m_window->resize(1280, 720);
        BootstrapSteps steps{[] {}, []() -> QCoro::Task<void> { co_return; },
                             []() -> QCoro::Task<void> { co_return; }, []() -> QCoro::Task<void> { co_return; }};
        m_host = new AppHost(m_window.get(), steps);
        waitOrThrow(m_host->start());
        QTRY_VERIFY(m_host->bootstrap()->ready());
        QTRY_VERIFY(m_window->isExposed());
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
        QVERIFY(find("headerSignIn")->mapToScene(QPointF()).x() < 400);
        QVERIFY(!find("sidebarItem:/watchlist"));
        QVERIFY(find("sidebarItem:/main")->property("selected").toBool());
        QVERIFY(!find("unreadDot")->isVisible());
    }

    void signedInWithOpenSidebarAndPanel()
    {
        TempDb::username = QStringLiteral("Sara");
        TempDb::vipInfo.set(VipInfo{true, 12, 40});
        TempDb::isLoggedIn.set(true);
        TempDb::haveUnreadNotif.set(true);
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
        TempDb::isLoggedIn.set(false);
        TempDb::haveUnreadNotif.set(false);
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

    void pointerOnTheSidebarOpensIt()
    {
        QQuickItem *sidebar = find("mainSidebar");
        QTest::mouseMove(m_window.get(), QPoint(1280 - 40, 400));
        QTRY_COMPARE_WITH_TIMEOUT(sidebar->width(), 266.0, 3000);
        QTest::mouseMove(m_window.get(), QPoint(400, 400));
        QTRY_COMPARE_WITH_TIMEOUT(sidebar->width(), 80.0, 3000);
    }
};

QTEST_MAIN(TestMainScreenshot)
#include "tst_main_screenshot.moc"
