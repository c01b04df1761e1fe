#include "main/setup_locator.h"

#include "main/screen_list.h"

#include "data/remote/network_helper.h"
#include "data/local/database/download_file_dao.h"
#include "data/local/database/watch_dao.h"
#include "data/local/database/watched_episode_dao.h"
#include "data/local/database/watched_movie_dao.h"
#include "data/local/database/watching_episode_dao.h"
#include "data/local/database/zelmora_db.h"
#include "data/local/preferences_store.h"
#include "data/local/startup_notices.h"
#include "data/local/temp_db.h"
#include "core/widgets/zelmora_snackbar.h"
#include "utils/log.h"
#include "data/remote/api_service/app_api_service.h"
#include "data/remote/api_service/ticket_api_service.h"
#include "data/remote/api_service/user_api_service.h"
#include "data/remote/api_service/video_api_service.h"
#include "data/remote/api_service/url_api_service.h"
#include "data/remote/url_helper.h"
#include "repository/app_repository.h"
#include "repository/download/download_completion_notifier.h"
#include "repository/download/file_manager_reveal.h"
#include "repository/download_repository.h"
#include "repository/ticket_repository.h"
#include "repository/user_repository.h"
#include "repository/video_repository.h"
#include "repository/url_repository.h"
#include "screen/main/bloc/main_screen_services.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "utils/app_paths.h"
#include "utils/locator.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

// Each numbered step below is one registration, in the order the rest of the application relies on
// (the deep-link handler, for instance, may look up UserRepository once this has returned).
// A screen's bloc factories come with its registration (core/screen_registration.h).
QCoro::Task<void> setupLocator(LocatorOptions options)
{
    ServiceLocator &l = locator();

    // 1. The database factory.
    co_await initSqlite();

    // 2. The preferences store.
    auto store = std::make_shared<PreferencesStore>(preferencesFilePath());
    store->load();
    store->ensureWritable();
    l.registerSingleton<PreferencesStore>(store);

    // 3. SharedPreferenceHelper, with its account values loaded before anyone can look it up.
    std::shared_ptr<SecureStore> secure = options.secureStore;
    if (!secure)
        secure = std::make_shared<KeychainSecureStore>();
    auto helper = std::make_shared<SharedPreferenceHelper>(l.getShared<PreferencesStore>(), std::move(secure));
    co_await helper->init();
    l.registerSingleton<SharedPreferenceHelper>(helper);

    // 4. The database `zelmora.db` (opened here, never registered, never closed).
    const QString dbPath = co_await zelmoraDbPath();
    auto opened = co_await ZelmoraDB::databaseBuilder(dbPath).build();
    if (!opened.ok()) {
        // A damaged file (cut short, not a database, a folder in its place) is kept aside and the
        // run starts with a fresh one; only the progress kept on this machine is lost.
        qCWarning(lcDb) << "cannot open the database:" << opened.error().message;
        const QString aside = StartupNotices::setAside(dbPath);
        if (!aside.isEmpty()) {
            for (const char *suffix : {"-wal", "-shm", "-journal"}) {
                const QString companion = dbPath + QLatin1String(suffix);
                if (QFileInfo::exists(companion))
                    QDir().rename(companion, aside + QLatin1String(suffix));
            }
            qCWarning(lcDb) << "the database was kept aside as" << aside;
            StartupNotices::add(StartupNotices::Item::database);
            auto fresh = co_await ZelmoraDB::databaseBuilder(dbPath).build();
            opened = std::move(fresh);
        }
    }
    if (!opened.ok())
        throw std::runtime_error("cannot open the database: " + opened.error().message.toStdString());
    const std::shared_ptr<ZelmoraDB> db = opened.value();
    // 5-8. The four data access objects; each keeps the database's worker alive.
    l.registerSingleton(db->watchDao());
    l.registerSingleton(db->watchedEpisodeDao());
    l.registerSingleton(db->watchedMovieDao());
    l.registerSingleton(db->watchingEpisodeDao());

    // The run's values (TempDb): one instance, handed to whoever reads or writes them.
    l.registerSingleton(std::make_shared<TempDb>());

    // 9. NetworkHelper(TempDb), pointed at the service now when its address is already known.
    if (!options.siteUrl.isEmpty()) {
        UrlHelper::baseUrl = options.siteUrl;
        UrlHelper::certificatePin = options.certificatePin;
    }
    l.registerSingleton(std::make_shared<NetworkHelper>(l.getShared<TempDb>()));
    // 10-13. AppApiService, VideoApiService, UserApiService, TicketApiService: singletons built with
    //        NetworkHelper from the locator.
    l.registerSingleton(std::make_shared<AppApiService>(l.getShared<NetworkHelper>()));
    l.registerSingleton(std::make_shared<VideoApiService>(l.getShared<NetworkHelper>()));
    l.registerSingleton(std::make_shared<UserApiService>(l.getShared<NetworkHelper>()));
    l.registerSingleton(std::make_shared<TicketApiService>(l.getShared<NetworkHelper>()));
    // 14. UrlApiService.
    l.registerSingleton(std::make_shared<UrlApiService>(l.getShared<NetworkHelper>()));

    // 15. AppRepository(AppApiService, SharedPreferenceHelper, TempDb)
    l.registerSingleton(std::make_shared<AppRepository>(l.getShared<AppApiService>(),
                                                        l.getShared<SharedPreferenceHelper>(), l.getShared<TempDb>()));
    // 16. VideoRepository(VideoApiService, WatchDao, WatchedEpisodeDao, WatchedMovieDao, WatchingEpisodeDao,
    //                     TempDb)
    l.registerSingleton(std::make_shared<VideoRepository>(
        l.getShared<VideoApiService>(), l.getShared<WatchDao>(), l.getShared<WatchedEpisodeDao>(),
        l.getShared<WatchedMovieDao>(), l.getShared<WatchingEpisodeDao>(), l.getShared<TempDb>()));
    // 17. UserRepository(UserApiService, SharedPreferenceHelper, WatchDao, WatchedEpisodeDao,
    //                    WatchedMovieDao, WatchingEpisodeDao, TempDb)
    l.registerSingleton(std::make_shared<UserRepository>(
        l.getShared<UserApiService>(), l.getShared<SharedPreferenceHelper>(), l.getShared<WatchDao>(),
        l.getShared<WatchedEpisodeDao>(), l.getShared<WatchedMovieDao>(), l.getShared<WatchingEpisodeDao>(),
        l.getShared<TempDb>()));
    // 18. TicketRepository(TicketApiService)
    l.registerSingleton(std::make_shared<TicketRepository>(l.getShared<TicketApiService>()));
    // What the main layout calls of them. Weak: the locator owns them, and this hook outlives it
    // (a process-wide value destroyed after the event loop).
    MainScreenServices::instance().saveUnsavedRemotelyData =
        [video = std::weak_ptr<VideoRepository>(l.getShared<VideoRepository>())] {
            if (const auto repository = video.lock())
                [[maybe_unused]] auto pushing = repository->saveUnsavedRemotelyData();
        };
    // Start-up told once the main screen is up: files kept aside, preferences held in memory.
    MainScreenServices::instance().showStartupNotices = [] {
        const QString notice = StartupNotices::take();
        if (notice.isEmpty())
            return;
        qCWarning(lcPrefs).noquote() << "start-up notice:" << notice;
        showZelmoraSnackbarMessage(notice);
    };
    MainScreenServices::instance().logout =
        [user = std::weak_ptr<UserRepository>(l.getShared<UserRepository>())]() -> QCoro::Task<void> {
        const auto repository = user.lock();
        if (repository)
            co_await repository->logout();
    };
    // 19. UrlRepository(UrlApiService, SharedPreferenceHelper)
    l.registerSingleton(std::make_shared<UrlRepository>(l.getShared<UrlApiService>(),
                                                        l.getShared<SharedPreferenceHelper>()));
    // 20. DownloadRepository(SharedPreferenceHelper). Its queue file is written a burst of changes at a
    //     time; what is still pending is written on the way out, while the application object lives
    //     (the locator itself is destroyed only after it).
    DownloadRepository::Options downloadOptions;
    // The records of the files it made live in the same database.
    downloadOptions.fileRecords = db->downloadFileDao();
    downloadOptions.showInFileManager = [bus = options.dbusConnectionName](QString path) {
        return FileManagerReveal::show(std::move(path), bus);
    };
    auto downloadRepository = std::make_shared<DownloadRepository>(l.getShared<SharedPreferenceHelper>(),
                                                                   std::move(downloadOptions));
    if (QCoreApplication *app = QCoreApplication::instance()) {
        QObject::connect(app, &QCoreApplication::aboutToQuit, downloadRepository.get(),
                         [repository = downloadRepository.get()] { repository->flushQueueFile(); });
    }
    l.registerSingleton(downloadRepository);
    // 21. What announces finished downloads; it outlives the locator, which only lends it.
    DownloadCompletionNotifier *notifier =
        options.downloadNotifier ? options.downloadNotifier : &DownloadCompletionNotifier::instance();
    l.registerSingleton(std::shared_ptr<DownloadCompletionNotifier>(notifier, [](DownloadCompletionNotifier *) {}));

    // The blocs of each screen: the factories its routes make them with, and the ones that outlive
    // their page (the splash's, the downloads'), made here.
    for (const ScreenRegistration &screen : screenRegistrations()) {
        if (screen.addBlocs)
            screen.addBlocs(l);
    }
}

QCoro::Task<void> initSqlite()
{
    // Registration point: the database layer's factory (one background worker for every statement)
    // becomes the process-wide default here.
    co_return;
}

QCoro::Task<QString> zelmoraDbPath()
{
    const QString dir = AppPaths::supportDir();
    if (!QDir().mkpath(dir))
        throw std::runtime_error("cannot create the application-support folder");
    co_return QDir(dir).filePath(QStringLiteral("zelmora.db"));
}

QString preferencesFilePath()
{
    return QDir(AppPaths::supportDir()).filePath(QStringLiteral("preferences.json"));
}
