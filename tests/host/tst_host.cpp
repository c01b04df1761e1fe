// The host program's parts: its main window and the platform services it registers, and the hand-over
// to the application library's entry routine.
#include "../../src/host/platform_services.h"
#include "core/router.h"
#include "repository/app_repository.h"
#include "support/test_home.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <memory>

// Entry routine of the application library. It takes the hidden main window and the object
// carrying the platform services; the test expects 0 back.
extern "C" int zelmora_app_main(QQuickWindow *window, QObject *platformServices);

// The TestHome member lasts as long as the test object, so every test function runs under the same
// test home.
class TestHost : public QObject
{
    Q_OBJECT

    TestHome m_home;

private Q_SLOTS:
    void registersTheSeventeenServicesInOrder()
    {
        // The window comes back not yet shown; unique_ptr deletes it at the end of the test.
        std::unique_ptr<QQuickWindow> window(host::createMainWindow());
        host::HostContext context{qGuiApp, window.get(),
                                  {QStringLiteral("zelmora"), QStringLiteral("--verbose"),
                                   QStringLiteral("zelmora://payment.verify?id=3"), QStringLiteral("https://x.test/")},
                                  QStringLiteral("1.2.3"), QStringLiteral("57")};
        // Returns the names of the services that were actually registered, which can be fewer than
        // those requested.
        const QStringList registered = host::registerPlatformServices(context);

        // The requested names are published as an application property: 17 names in a fixed order.
        const QStringList requested = qGuiApp->property("zelmoraRequestedPlatformServices").toStringList();
        QCOMPARE(requested,
                 (QStringList{QStringLiteral("deep_links"), QStringLiteral("network_reachability"),
                              QStringLiteral("device_info"), QStringLiteral("file_picker"), QStringLiteral("file_panels"),
                              QStringLiteral("secure_storage"), QStringLiteral("google_sign_in"),
                              QStringLiteral("notifications"), QStringLiteral("media_libraries"),
                              QStringLiteral("video_output"), QStringLiteral("package_info"),
                              QStringLiteral("screen_metrics"), QStringLiteral("preferences"), QStringLiteral("sqlite"),
                              QStringLiteral("url_launcher"), QStringLiteral("display_sleep_inhibitor"),
                              QStringLiteral("window_manager")}));
        // The carrier of the media libraries (9th) is asked for and registers nothing.
        QStringList expected = requested;
        // Index 8 is the ninth name, media_libraries.
        expected.removeAt(8);
        QCOMPARE(registered, expected);
        QCOMPARE(qGuiApp->property("zelmoraPlatformServices").toStringList(), expected);

        QCOMPARE(qGuiApp->property("zelmoraLaunchLinks").toStringList(),
                 QStringList{QStringLiteral("zelmora://payment.verify?id=3")});
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.2.3"));
        // Updates are decided by the build number, not by the version name.
        QCOMPARE(qGuiApp->property("zelmoraBuildNumber").toString(), QStringLiteral("57"));
        // The build number string "57" is read back as the integer 57.
        QCOMPARE(AppRepository::buildNumber(), 57);
        QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("zelmora"));
        // Registration shows nothing.
        QVERIFY(!window->isVisible());
    }

    void windowStaysHiddenUntilTheApplicationShowsIt()
    {
        std::unique_ptr<QQuickWindow> window(host::createMainWindow());
        // ARGB with alpha FF, so the window background is fully opaque.
        QCOMPARE(window->color(), QColor::fromRgba(0xFF121216));
        QVERIFY(QGuiApplication::quitOnLastWindowClosed());
        QCoreApplication::processEvents();
        QVERIFY(!window->isVisible());

        // The window becomes visible later, through events, which is why the next checks retry.
        QCOMPARE(zelmora_app_main(window.get(), qGuiApp), 0);
        QTRY_VERIFY(window->isVisible());
        QTRY_VERIFY(window->isExposed());
        // The first size the window is shown at.
        QCOMPARE(window->size(), QSize(1280, 720));

        // Closing the window is closing the last one: the application quits.
        QSignalSpy lastClosed(qGuiApp, &QGuiApplication::lastWindowClosed);
        // A zero timer runs the close only once exec below is running, so the quit it causes ends
        // that event loop.
        QTimer::singleShot(0, window.get(), [&window] { window->close(); });
        QTimer safety;
        safety.setSingleShot(true);
        // If the application never quits, exec returns 2 after 20 s, and the comparison fails
        // instead of the test hanging.
        connect(&safety, &QTimer::timeout, qGuiApp, [] { QCoreApplication::exit(2); });
        safety.start(20000);
        // 0 comes from the quit caused by closing the last window.
        QCOMPARE(QGuiApplication::exec(), 0);
        QCOMPARE(lastClosed.count(), 1);
    }
};

QTEST_MAIN(TestHost)
#include "tst_host.moc"
