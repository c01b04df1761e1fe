#include "main/setup_locator.h"
#include "data/remote/network_helper.h"
#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "data/remote/url_helper.h"
#include "repository/download_repository.h"
#include "screen/splash/bloc/splash_bloc.h"
#include "support/test_home.h"
#include "support/wait.h"
#include "utils/locator.h"
#include "utils/app_paths.h"
#include "utils/update_helper.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

class TestSetupLocator : public QObject
{
    Q_OBJECT

    TestHome m_home;

private Q_SLOTS:
    void cleanup()
    {
        locator().reset();
        UrlHelper::reset();
    }

    void registersTheSharedServicesAsSingletons()
    {
        // A stored account value must be in memory once the helper can be looked up.
        {
            PreferencesStore seed(preferencesFilePath());
            seed.load();
            seed.setString(QStringLiteral("username"), QStringLiteral("sara"));
        }
        // A leftover of an earlier self-update.
        QVERIFY(QDir().mkpath(AppUpdateHelper::updateDir()));
        waitOrThrow(setupLocator());

        ServiceLocator &l = locator();
        // The service's address is left to the remote configuration.
        QVERIFY(!UrlHelper::baseUrl);
        QVERIFY(l.isRegistered<PreferencesStore>());
        QVERIFY(l.isRegistered<SharedPreferenceHelper>());
        QCOMPARE(&l.get<PreferencesStore>(), &l.get<PreferencesStore>());
        QCOMPARE(&l.get<SharedPreferenceHelper>(), &l.get<SharedPreferenceHelper>());
        QCOMPARE(l.get<SharedPreferenceHelper>().getUsername(), QStringLiteral("sara"));
        QVERIFY(l.get<PreferencesStore>().filePath().startsWith(m_home.path()));
        // The splash's state holder waits for its screen; its creation removed the update folder.
        QVERIFY(l.isRegistered<SplashBloc>());
        QCOMPARE(l.get<SplashBloc>().state().kind, SplashState::Kind::Initial);
        QTRY_VERIFY(!QFileInfo::exists(AppUpdateHelper::updateDir()));
    }

    // What the caller hands in reaches the graph: the service's address and pin for the API client,
    // the store the account's credentials are read from.
    void takesTheServiceAndTheSecretStoreItIsGiven()
    {
        auto secure = std::make_shared<MemorySecureStore>();
        waitOrThrow(secure->write(QStringLiteral("apiKey"), QStringLiteral("kept-token")));
        LocatorOptions options;
        options.siteUrl = QStringLiteral("https://127.0.0.1:8443/");
        options.certificatePin = QStringLiteral("pin-of-the-service");
        options.secureStore = secure;
        waitOrThrow(setupLocator(options));

        QCOMPARE(NetworkHelper::apiBaseUrl(), QStringLiteral("https://127.0.0.1:8443/api"));
        QCOMPARE(UrlHelper::certificatePin.value_or(QString()), QStringLiteral("pin-of-the-service"));
        QCOMPARE(locator().get<SharedPreferenceHelper>().getApiKey(), QStringLiteral("kept-token"));
    }

    // The queue file is written a burst of changes at a time; changes still waiting when the
    // application's loop ends reach the file on the way out.
    void pendingDownloadChangesAreWrittenAtExit()
    {
        const QString queue = QDir(AppPaths::supportDir()).filePath(QStringLiteral("download_queue.json"));
        QList<DownloadTask> stored;
        for (int i = 1; i <= 6; ++i) {
            DownloadTask t;
            t.id = QString::number(i);
            t.url = QStringLiteral("http://127.0.0.1:9/%1.mp4").arg(i);
            t.status = DownloadTaskStatus::paused;
            t.createdAt = QDateTime::currentDateTime();
            stored << t;
        }
        QVERIFY(DownloadQueueFile::write(queue, stored));
        waitOrThrow(setupLocator());
        DownloadRepository &downloads = locator().get<DownloadRepository>();
        QVERIFY(waitOrThrow(downloads.init()));
        QVERIFY(downloads.flushQueueFile());
        for (const char *id : {"2", "4", "5"})
            [[maybe_unused]] auto deleting = downloads.deleteTask(QString::fromLatin1(id));
        QStringList expected;
        for (const auto &t : downloads.tasks())
            expected << t.id;
        QCOMPARE(expected, QStringList({QStringLiteral("1"), QStringLiteral("3"), QStringLiteral("6")}));

        // The application's way out: its loop is told to quit and ends.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        QCoreApplication::exec();

        QStringList onDisk;
        for (const auto &t : DownloadQueueFile::read(queue).tasks)
            onDisk << t.id;
        QCOMPARE(onDisk, expected);
    }

    void databasePathCreatesTheSupportFolder()
    {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(data.startsWith(m_home.path()));
        // Missing parents included.
        QVERIFY(QDir(data).removeRecursively());
        const QString path = waitOrThrow(zelmoraDbPath());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("zelmora.db"));
        QVERIFY(QFileInfo(QFileInfo(path).path()).isDir());
        QVERIFY(path.startsWith(data));
    }
};

QTEST_GUILESS_MAIN(TestSetupLocator)
#include "tst_setup_locator.moc"
