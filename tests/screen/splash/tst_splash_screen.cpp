// The splash as the application shows it: routed at start, handing over to the main layout, offering
// updates, and the offline notice. Grabs are kept in the test's working folder for a look by eye.
#include "core/router.h"
#include "data/local/temp_db.h"
#include "data/remote/url_helper.h"
#include "screen/splash/splash_harness.h"
#include "screen/splash/splash_routes.h"
#include "support/app_window.h"
#include "support/items.h"
#include "support/screenshots.h"
#include "support/fake_service.h"
#include "support/test_app.h"
#include "support/update_server.h"
#include "support/wait.h"
#include "support/pixels.h"
#include "utils/deep_link_handler.h"
#include "utils/update_helper.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

namespace {

// Visible on screen: itself and every ancestor.
bool shown(QQuickItem *item)
{
    return item && item->isVisible();
}

// Where the item is drawn, in whole window pixels.
QRect sceneRect(QQuickItem *item)
{
    return AppWindow::sceneRect(item).toAlignedRect();
}

} // namespace

class TestSplashScreen : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;
    FakeService *m_service = nullptr;
    UpdateServer m_updates;
    QString m_updatesBase;
    QQuickWindow *m_window = nullptr;
    std::unique_ptr<Harness> h;
    QStringList m_opened;
    QList<int> m_exits;

    QQuickItem *find(const char *name) const { return findItem(m_window->contentItem(), QString::fromLatin1(name)); }

    QImage grab(const QString &name) { return grabScreenshot(m_window, name); }

    void click(QQuickItem *item)
    {
        QVERIFY(clickCentre(item));
    }

    // The window opened at the splash, which shows the program's own bloc, fresh with this test's
    // application.
    void openSplash(bool storedConfiguration = true)
    {
        h = std::make_unique<Harness>(*m_app);
        if (storedConfiguration)
            waitOrThrow(h->preferences->setUrlData(m_service->configText()));
        h->useAppBloc();
        const bool opened = m_app->openWindow(RoutePath::kSplash);
        m_window = m_app->ui().window.get();
        QVERIFY(opened);
    }

    void offerUpdate(int requiredVersion, const QString &link)
    {
        m_service->failNext(QStringLiteral("startup"),
                            startupAnswer({{QStringLiteral("version"), 200},
                                           {QStringLiteral("requires_version"), requiredVersion},
                                           {QStringLiteral("version_name"), QStringLiteral("2.0.0")},
                                           {QStringLiteral("description"), QString::fromUtf8("پخش روان‌تر")},
                                           {QStringLiteral("direct_download_link"), link}}));
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_updates.start());
        m_updatesBase = m_updates.base();
        m_updates.trustInThisProcess();

        AppUpdateHelper::setOpener([this](const QString &path) {
            m_opened.append(path);
            return true;
        });
        AppUpdateHelper::setExit([this](int status) { m_exits.append(status); });
        QCoreApplication::setApplicationVersion(QStringLiteral("100"));
    }

    // Each test starts the application afresh (its splash bloc starts once), signed out, with no
    // address but the stored configuration's.
    void init()
    {
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
        m_service = &m_app->service();
        m_app->signOut();
        UrlHelper::reset();
        m_opened.clear();
        m_exits.clear();
    }

    void cleanup()
    {
        if (h && h->bloc)
            h->send(ResetAppUpdateDownload{});
        h.reset();
        m_window = nullptr;
        m_app.reset();
    }

    void showsSpinnerThenHandsOverToMain()
    {
        QVERIFY(!DeepLinkHandler::instance().isReady());
        // A slow start-up answer keeps the spinner up long enough to look at it.
        m_service->failNext(QStringLiteral("startup"), {{QStringLiteral("delay"), 2}});
        openSplash();
        QTRY_VERIFY(h->bloc->state().kind == SplashState::Kind::Loading);
        QTRY_VERIFY(shown(find("splashSpinner")));
        const QImage image = grab(QStringLiteral("splash_loading.png"));
        QCOMPARE(image.width(), 1280);
        // Black page, the logo in the middle, the spinner's white disc near the bottom.
        QVERIFY(near(image.pixel(20, 20), 0xFF000000, 12));
        QVERIFY(inkIn(image, QRect(640 - 100, 360 - 100, 200, 200), 0xFF000000, 12) > 5000);
        const QRect spinner = sceneRect(find("splashSpinnerArea"));
        QCOMPARE(spinner.size(), QSize(164, 164));
        QVERIFY(spinner.bottom() > 720 - 240);
        QVERIFY(inkIn(image, spinner, 0xFF000000, 12) > 500);
        // The version name at the very bottom.
        QCOMPARE(find("splashVersion")->property("text").toString(), QStringLiteral("100"));

        QTRY_COMPARE_WITH_TIMEOUT(Router::instance().path(), QStringLiteral("/main"), 10000);
        QCOMPARE(Router::instance().depth(), 1);
        QVERIFY(DeepLinkHandler::instance().isReady());
        QVERIFY(!h->bloc->isClosed());
    }

    void optionalUpdateCanBeSkipped()
    {
        offerUpdate(0, m_updatesBase + QStringLiteral("/files/zelmora-2.0.0.dmg"));
        openSplash();
        QTRY_VERIFY(shown(find("splashUpdateOverlay")));
        QTRY_VERIFY(shown(find("updateAlertDialog")));
        QVERIFY(shown(find("skipButton")));
        QVERIFY(!shown(find("updateRequiredText")));
        QVERIFY(shown(find("updateDescription")));
        const QImage image = grab(QStringLiteral("splash_update_alert.png"));
        // The backdrop darkens the page; the card sits in the middle on its own colour.
        const QRect card = sceneRect(find("updateAlertDialog"));
        QCOMPARE(card.width(), 420);
        QVERIFY(card.contains(QPoint(640, 360)));
        // Right to left: the update button first, at the right; skip at the left.
        QVERIFY(sceneRect(find("updateButton")).center().x() > sceneRect(find("skipButton")).center().x());
        QVERIFY(inkIn(image, sceneRect(find("updateButton")), 0xFF000000, 12) > 1000);
        // Stays on the splash until the user decides.
        runQueuedEvents();
        QCOMPARE(Router::instance().path(), QStringLiteral("/splash"));

        click(find("skipArea"));
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/main"));
        QTRY_COMPARE(h->bloc->state().download.kind, UpdateDownloadState::Kind::Idle);
    }

    void requiredUpdateDownloadsAndOpensTheInstaller()
    {
        offerUpdate(150, m_updatesBase + QStringLiteral("/files/zelmora-2.0.0.dmg"));
        openSplash();
        QTRY_VERIFY(shown(find("updateAlertDialog")));
        // No way past a required update.
        QVERIFY(!shown(find("skipButton")));
        QVERIFY(shown(find("updateRequiredText")));
        QVERIFY(shown(find("updateButtonAlone")));
        grab(QStringLiteral("splash_update_required.png"));

        click(find("updateButtonAlone"));
        QTRY_COMPARE(m_exits, QList<int>{0});
        QCOMPARE(m_opened.size(), 1);
        QCOMPARE(m_opened.first(),
                 QDir(AppUpdateHelper::updateDir()).filePath(QStringLiteral("zelmora-2.0.0.dmg")));
        QTRY_VERIFY(shown(find("updateProgressDialog")));
        QCOMPARE(Router::instance().path(), QStringLiteral("/splash"));
    }

    void installerThatCannotBeOpenedKeepsTheApplicationRunning()
    {
        AppUpdateHelper::setOpener([](const QString &) { return false; });
        offerUpdate(150, m_updatesBase + QStringLiteral("/files/zelmora-2.0.0.dmg"));
        openSplash();
        QTRY_VERIFY(shown(find("updateButtonAlone")));
        click(find("updateButtonAlone"));
        // The failure's text in a plain snack bar, then back to the offer; no exit.
        QTRY_VERIFY(shown(find("splashSnackbar")));
        QVERIFY(!find("splashSnackbarText")->property("text").toString().isEmpty());
        QTRY_COMPARE(h->bloc->state().download.kind, UpdateDownloadState::Kind::Idle);
        QTRY_VERIFY(shown(find("updateAlertDialog")));
        QVERIFY(m_exits.isEmpty());
        QVERIFY(!QFileInfo::exists(AppUpdateHelper::updateDir()));
        AppUpdateHelper::setOpener([this](const QString &path) {
            m_opened.append(path);
            return true;
        });
    }

    void progressDialogRightToLeft()
    {
        offerUpdate(150, m_updatesBase + QStringLiteral("/slow/app.dmg"));
        openSplash();
        QTRY_VERIFY(shown(find("updateButtonAlone")));
        click(find("updateButtonAlone"));
        QTRY_VERIFY(shown(find("updateProgressDialog")));
        QTRY_VERIFY(h->bloc->state().percent() >= 5);
        const QImage image = grab(QStringLiteral("splash_update_progress.png"));
        // The size text at the row's start (right), the state text at its end (left).
        QVERIFY(sceneRect(find("updateSizeText")).left() > sceneRect(find("updateStateText")).right());
        // The bar fills from the right.
        const QRect track = sceneRect(find("updateProgressTrack"));
        const QRect fill = sceneRect(find("updateProgressFill"));
        QVERIFY(qAbs(fill.right() - track.right()) <= 1);
        QVERIFY(fill.width() > 0 && fill.width() < track.width());
        QVERIFY(!find("updateDownloadingButton")->isEnabled());
        Q_UNUSED(image)
    }

    void failedDownloadShowsASnackBarAndTheOfferAgain()
    {
        offerUpdate(0, m_updatesBase + QStringLiteral("/status/304"));
        openSplash();
        QTRY_VERIFY(shown(find("updateButton")));
        click(find("updateButton"));
        QTRY_VERIFY(shown(find("splashSnackbar")));
        QCOMPARE(find("splashSnackbarText")->property("text").toString(),
                 QString::fromUtf8("دانلود با خطا مواجه شد (304)"));
        QTRY_COMPARE(h->bloc->state().download.kind, UpdateDownloadState::Kind::Idle);
        QVERIFY(shown(find("updateAlertDialog")));
        QCOMPARE(Router::instance().path(), QStringLiteral("/splash"));
    }

    void offlineDialog()
    {
        // No stored configuration and none to download.
        m_service->failConfig({{QStringLiteral("status"), 500}, {QStringLiteral("times"), 10}});
        openSplash(false);
        QTRY_VERIFY_WITH_TIMEOUT(shown(find("splashOfflineDialog")), 15000);
        QVERIFY(!shown(find("splashSpinner")));
        QVERIFY(!shown(find("splashUpdateOverlay")));
        const QImage image = grab(QStringLiteral("splash_offline.png"));
        const QRect card = sceneRect(find("offlineCard"));
        QCOMPARE(card.width(), 455);
        // Right to left: support first, at the right; downloads filled blue at the left.
        const QRect support = sceneRect(find("offlineSupportButton"));
        const QRect downloads = sceneRect(find("offlineDownloadsButton"));
        QVERIFY(support.left() > downloads.right());
        QVERIFY(near(image.pixel(downloads.left() + 8, downloads.center().y()), 0xFF29B6F6, 40)
                || inkIn(image, downloads, 0xFF000000, 12) > downloads.width() * downloads.height() / 2);
        QVERIFY(inkIn(image, sceneRect(find("offlineTitle")), image.pixel(card.left() + 4, card.center().y()), 12) > 100);

        // The support link is known only after a successful start-up call: nothing opens.
        QStringList seen;
        SplashBloc::setUrlOpener([&seen](const QUrl &url) {
            seen.append(url.toString());
            return true;
        });
        click(find("offlineSupportArea"));
        runQueuedEvents();
        QVERIFY(seen.isEmpty());
        SplashBloc::setUrlOpener({});
        QCOMPARE(Router::instance().path(), QStringLiteral("/splash"));

        const bool readyBefore = DeepLinkHandler::instance().isReady();
        click(find("offlineDownloadsArea"));
        QTRY_COMPARE(Router::instance().path(), QStringLiteral("/download-manager"));
        QCOMPARE(DeepLinkHandler::instance().isReady(), readyBefore);
    }
};

QTEST_MAIN(TestSplashScreen)
#include "tst_splash_screen.moc"
