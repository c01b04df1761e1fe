#include "core/app_host.h"
#include "core/router.h"
#include "core/route_extras.h"
#include "main/routes.h"
#include "support/pixels.h"
#include "support/screenshots.h"
#include "support/test_app.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// A routed page with a row of two boxes and a title at the layout's start edge.
const char *kProbePage = R"(import QtQuick
import Zelmora.core
Rectangle {
    property RoutePage routePage
    color: Theme.desktopBgColor
    Row {
        objectName: "probeRow"
        anchors.left: parent.left
        anchors.top: parent.top
        Rectangle { width: 80; height: 40; color: "#ff0000" }
        Rectangle { width: 80; height: 40; color: "#0000ff" }
    }
    Text {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.margins: 8
        text: "\u0635\u0641\u062d\u0647 \u0622\u0632\u0645\u0627\u06cc\u0634\u06cc"
        color: "white"
        font.pixelSize: 24
    }
}
)";

// A routed page holding an object that belongs to the script heap, as a page's script values do.
const char *kHoldingPage = R"(import QtQuick
Item {
    objectName: "holdingPage"
    property var routePage
    property QtObject held: heldMaker.createObject(null)
    Component { id: heldMaker; QtObject {} }
}
)";

} // namespace

class TestRouteScreenshot : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    QTemporaryDir m_pages;
    QQuickWindow *m_window = nullptr;
    AppHost *m_host = nullptr;

    // Kept for a look by eye (see screenshotPath).
    QImage grab(const QString &name) { return grabScreenshot(m_window, name); }

private Q_SLOTS:
    void initTestCase()
    {
        // The window opens once the probe's route is in the table.
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
        const QString probe = m_pages.filePath(QStringLiteral("Probe.qml"));
        QFile file(probe);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(kProbePage);
        file.close();

        const QString holding = m_pages.filePath(QStringLiteral("Holding.qml"));
        QFile holdingFile(holding);
        QVERIFY(holdingFile.open(QIODevice::WriteOnly));
        holdingFile.write(kHoldingPage);
        holdingFile.close();

        auto routes = appRoutes();
        routes.push_back({QStringLiteral("/probe"), true, [probe](const QVariant &) -> std::optional<RouteBuild> {
                              return RouteBuild{QUrl::fromLocalFile(probe), QString(), {}, {}, {}};
                          }});
        routes.push_back({QStringLiteral("/holding"), true, [holding](const QVariant &) -> std::optional<RouteBuild> {
                              return RouteBuild{QUrl::fromLocalFile(holding), QString(), {}, {}, {}};
                          }});
        Router::instance().setRoutes(std::move(routes));

        QVERIFY(m_app->openWindow());
        m_window = m_app->ui().window.get();
        m_host = m_app->ui().host;
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/main"));
    }

    void cleanupTestCase()
    {
        m_app.reset();
        Router::instance().setRoutes(appRoutes());
    }

    void routedPageIsLaidOutRightToLeft()
    {
        Router::instance().go(QStringLiteral("/probe"));
        QQuickItem *row = nullptr;
        QTRY_VERIFY((row = m_host->rootItem()->findChild<QQuickItem *>(QStringLiteral("probeRow"))));
        QTRY_VERIFY(row->isVisible());
        const QImage image = grab(QStringLiteral("route_probe_rtl.png"));
        const int w = image.width();
        QCOMPARE(w, 1280);
        // Mirrored: the row starts at the right edge and its first box is the rightmost.
        // The main layout's page area: left of the 80-wide sidebar, under the 54-high top bar.
        const int right = w - 80;
        QVERIFY(near(image.pixel(right - 40, 54 + 20), 0xFFFF0000, 8));
        QVERIFY(near(image.pixel(right - 120, 54 + 20), 0xFF0000FF, 8));
        QVERIFY(near(image.pixel(40, 54 + 20), 0xFF0B0B0D, 8));
        // The title sits at the right, bottom edge; nothing at the left.
        const int h = image.height();
        QVERIFY(inkIn(image, QRect(right - 220, h - 50, 212, 42), 0xFF0B0B0D, 8) > 100);
        QCOMPARE(inkIn(image, QRect(8, h - 50, 212, 42), 0xFF0B0B0D, 8), 0);
    }

    // What a page's script values held is let go soon after the page left (popped or replaced), not
    // whenever the script heap next fills up.
    void leftPagesLetGoOfWhatTheirScriptsHeld_data()
    {
        QTest::addColumn<bool>("popped");
        QTest::newRow("popped") << true;
        QTest::newRow("replaced by go") << false;
    }
    void leftPagesLetGoOfWhatTheirScriptsHeld()
    {
        QFETCH(bool, popped);
        Router &router = Router::instance();
        router.go(QStringLiteral("/main"));
        router.push(QStringLiteral("/holding"));
        QQuickItem *page = nullptr;
        QTRY_VERIFY((page = m_host->rootItem()->findChild<QQuickItem *>(QStringLiteral("holdingPage"))));
        QPointer<QObject> held = page->property("held").value<QObject *>();
        QVERIFY(held);
        QPointer<QQuickItem> left = page;
        if (popped)
            router.pop();
        else
            router.go(QStringLiteral("/main"));
        QTRY_VERIFY(!left);
        QTRY_VERIFY(!held);
    }

    void qmlExtrasReachTheRoutes()
    {
        QQmlComponent component(m_host->engine());
        component.setData("import QtQuick\nimport Zelmora.core\nQtObject {\n"
                          "  function ticket() { Router.go(\"/ticket-details\", {id: \"42\", type: \"report\"}) }\n"
                          "  function ticketNumber() { Router.go(\"/ticket-details\", 7) }\n"
                          "  function list() { return Router.push(\"/user-list-posts\", {listId: 3, title: \"A\"}) }\n}",
                          QUrl());
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        QMetaObject::invokeMethod(object.get(), "ticket");
        QCOMPARE(Router::instance().top()->argument(),
                 QVariant::fromValue(RouteExtras::TicketDetails{42, QStringLiteral("report")}));
        QMetaObject::invokeMethod(object.get(), "ticketNumber");
        QCOMPARE(Router::instance().top()->argument(),
                 QVariant::fromValue(RouteExtras::TicketDetails{7, QStringLiteral("ticket")}));
        QMetaObject::invokeMethod(object.get(), "list");
        QCOMPARE(Router::instance().top()->argument(),
                 QVariant::fromValue(RouteExtras::UserListPosts{3, QStringLiteral("A")}));
        QCOMPARE(Router::instance().depth(), 2);
    }

    // Pages that fill the window (no header, no sidebar) must not strand the user: the back button
    // and Escape pop them, or go to "/main" when nothing is below.
    void fullWindowPagesHaveAWayBack_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<bool>("pushed");
        QTest::addColumn<bool>("escape");
        QTest::newRow("sign-in reached by go, button") << QStringLiteral("/auth") << false << false;
        QTest::newRow("sign-in reached by go, Escape") << QStringLiteral("/auth") << false << true;
        QTest::newRow("sign-in pushed, button") << QStringLiteral("/auth") << true << false;
        QTest::newRow("sign-in pushed, Escape") << QStringLiteral("/auth") << true << true;
        QTest::newRow("player without its arguments, Escape") << QStringLiteral("/player") << true << true;
        QTest::newRow("unknown path, button") << QStringLiteral("/nowhere") << false << false;
    }
    void fullWindowPagesHaveAWayBack()
    {
        QFETCH(QString, location);
        QFETCH(bool, pushed);
        QFETCH(bool, escape);
        Router &router = Router::instance();
        router.go(QStringLiteral("/main"));
        if (pushed)
            router.push(location);
        else
            router.go(location);
        const int depth = router.depth();
        QVERIFY(!router.topInShell());

        QQuickItem *back = nullptr;
        const auto shownBack = [this, &back] {
            back = nullptr;
            for (QQuickItem *item : m_host->rootItem()->findChildren<QQuickItem *>(QStringLiteral("routeBackButton"))) {
                if (item->isVisible())
                    back = item;
            }
            return back != nullptr;
        };
        QTRY_VERIFY(shownBack());
        // At the top of the reading start: the right edge, right to left.
        const QRectF at = back->mapRectToScene(QRectF(0, 0, back->width(), back->height()));
        QCOMPARE(at.right(), m_window->width() - 16.0);
        QCOMPARE(at.top(), 16.0);
        if (location == QStringLiteral("/auth") && !pushed)
            saveScreenshot(m_window->grabWindow(), QStringLiteral("route_auth_back.png"));

        if (escape) {
            m_window->requestActivate();
            QVERIFY(QTest::qWaitForWindowActive(m_window));
            QTest::keyClick(m_window, Qt::Key_Escape);
        } else {
            QTest::mouseClick(m_window, Qt::LeftButton, {}, at.center().toPoint());
        }
        QTRY_COMPARE(router.path(), QStringLiteral("/main"));
        QCOMPARE(router.depth(), pushed ? depth - 1 : 1);
        // Escape on a page of the main layout does nothing: no way back is needed there.
        QTest::keyClick(m_window, Qt::Key_Escape);
        QCOMPARE(router.path(), QStringLiteral("/main"));
        QCOMPARE(router.depth(), 1);
        // The click left the pointer over the sidebar; take it away so the sidebar closes again.
        QTest::mouseMove(m_window, QPoint(400, 400));
        QTRY_COMPARE(m_host->rootItem()->findChild<QQuickItem *>(QStringLiteral("mainSidebar"))->width(), 80.0);
    }

    void pagesOfTheMainLayoutHaveNoBackButtonOfTheirOwn()
    {
        // A page of the main layout: the placeholder that a list's page shows for an argument that is no list.
        Router::instance().go(QStringLiteral("/user-list-posts"), QStringLiteral("not a list"));
        QTRY_VERIFY(Router::instance().topInShell());
        QTRY_VERIFY(!m_host->rootItem()->findChildren<QQuickItem *>(QStringLiteral("placeholderTitle")).isEmpty());
        for (QQuickItem *item : m_host->rootItem()->findChildren<QQuickItem *>(QStringLiteral("routeBackButton")))
            QVERIFY(!item->isVisible());
    }

    void placeholderPageShowsItsTitle()
    {
        Router::instance().go(QStringLiteral("/ticket-details"), QStringLiteral("not an id"));
        const QString expected = QString::fromUtf8("جزئیات تیکت");
        auto shownTitle = [this, &expected] {
            const auto titles = m_host->rootItem()->findChildren<QQuickItem *>(QStringLiteral("placeholderTitle"));
            for (QQuickItem *title : titles) {
                if (title->isVisible() && title->property("text").toString() == expected)
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(shownTitle());
        const QImage image = grab(QStringLiteral("route_placeholder.png"));
        // The middle of the main layout's page area (left of the sidebar, under the top bar).
        const QPoint centre((image.width() - 80) / 2, 54 + (image.height() - 54) / 2);
        // The title is drawn in the middle, on the main layout's background.
        QVERIFY(inkIn(image, QRect(centre - QPoint(60, 12), QSize(120, 24)), 0xFF0B0B0D, 8) > 50);
        QVERIFY(near(image.pixel(10, 10), 0xFF0B0B0D, 8));
    }
};

QTEST_MAIN(TestRouteScreenshot)
#include "tst_route_screenshot.moc"
