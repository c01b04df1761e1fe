// The title page opens its downloads tray whenever the download engine took a download, from this
// page or from anywhere else, after the page was built.
#include "screen/post_details/post_downloads_watch.h"

#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "repository/download_repository.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "support/run_handler.h"
#include "support/test_home.h"
#include "repository/download/download_completion_notifier.h"

#include <QCoro/QCoroTask>
#include <QSignalSpy>
#include <QTest>

class TestPostDownloadsWatch : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void opensOnEveryGrowthAfterTheStart()
    {
        TestHome home;
        auto store = std::make_shared<PreferencesStore>(home.path() + QStringLiteral("/prefs.json"));
        store->load();
        auto prefs = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<MemorySecureStore>());
        DownloadRepository repository(prefs);
        DownloadCompletionNotifier notifier(QStringLiteral("none"), [] {}); // no real sound in tests
        DownloadManagerBloc downloads(&repository, &notifier);
        // Nothing listens on this port: the transfers fail at once, which is not what this is about.
        const QString url = QStringLiteral("http://127.0.0.1:9/film.mp4");

        runHandler(downloads, DownloadEnqueued{url, QStringLiteral("A"), 5, {}, {}, {}});
        QCOMPARE(downloads.state().enqueueTick, 1);

        // A page built now does not open for what was queued before it.
        PostDownloadsWatch watch(&downloads, &repository);
        QCOMPARE(watch.downloads(), &downloads);
        QSignalSpy enqueued(&watch, &PostDownloadsWatch::enqueued);
        runHandler(downloads, DownloadEnqueued{url, QStringLiteral("A"), 5, {}, {}, {}});
        QCOMPARE(enqueued.count(), 1);
        // Another download: it opens again (the page shows the tray again after it was closed).
        runHandler(downloads, DownloadEnqueued{url + QStringLiteral("?2"), QStringLiteral("B"), 6, {}, {}, {}});
        QCOMPARE(enqueued.count(), 2);
        // Other changes of the queue open nothing.
        const int tick = downloads.state().enqueueTick;
        runHandler(downloads, DownloadPaused{QStringLiteral("no such task")});
        QCOMPARE(downloads.state().enqueueTick, tick);
        QCOMPARE(enqueued.count(), 2);
    }
};

QTEST_GUILESS_MAIN(TestPostDownloadsWatch)
#include "tst_post_downloads_watch.moc"
