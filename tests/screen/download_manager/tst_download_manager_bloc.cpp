#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "repository/download_repository.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/download_manager/play_downloaded_task.h"
#include "support/media_server.h"
#include "support/test_home.h"
#include "utils/download_completion_notifier.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Status = DownloadTaskStatus;

namespace {

DownloadTask seeded(const QString &id, Status status, const QString &filePath = {})
{
    DownloadTask t;
    t.id = id;
    t.url = QStringLiteral("http://127.0.0.1:9/") + id;
    t.title = id;
    t.status = status;
    t.filePath = filePath;
    t.createdAt = QDateTime::currentDateTime();
    return t;
}

class RecordingNavigator : public DownloadNavigator
{
public:
    bool present = true;
    QStringList opened;
    QString snack;
    std::chrono::milliseconds snackDuration{0};

    bool isViewPresent() const override { return present; }
    void openLocalFile(const QString &filePath, const QString &posterUrl, const QString &title) override
    {
        opened = {filePath, posterUrl, title};
    }
    void showPlainSnackBar(const QString &text, std::chrono::milliseconds duration) override
    {
        snack = text;
        snackDuration = duration;
    }
};

} // namespace

class TestDownloadManagerBloc : public QObject
{
    Q_OBJECT

    MediaServer m_server;
    std::unique_ptr<TestHome> m_home;
    std::shared_ptr<SharedPreferenceHelper> m_prefs;
    std::unique_ptr<DownloadRepository> m_repo;
    std::unique_ptr<DownloadCompletionNotifier> m_notifier;
    std::unique_ptr<DownloadManagerBloc> m_bloc;

    DownloadManagerBloc &bloc()
    {
        auto store = std::make_shared<PreferencesStore>(m_home->path() + QStringLiteral("/prefs.json"));
        store->load();
        m_prefs = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<MemorySecureStore>());
        m_repo = std::make_unique<DownloadRepository>(m_prefs);
        // A connection that does not exist: notices fail quietly.
        m_notifier = std::make_unique<DownloadCompletionNotifier>(QStringLiteral("none"));
        m_bloc = std::make_unique<DownloadManagerBloc>(m_repo.get(), m_notifier.get());
        return *m_bloc;
    }

    QString supportDir() const { return QDir(m_home->path()).filePath(QStringLiteral("data/zelmora")); }

    void seed(const QList<DownloadTask> &tasks)
    {
        QDir().mkpath(supportDir());
        QVERIFY(DownloadQueueFile::write(supportDir() + QStringLiteral("/download_queue.json"), tasks));
    }

    QStringList ids(const QList<DownloadTask> &tasks) const
    {
        QStringList out;
        for (const auto &t : tasks)
            out << t.id;
        return out;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }
    void init() { m_home = std::make_unique<TestHome>(); }
    void cleanup()
    {
        m_bloc.reset();
        m_notifier.reset();
        m_repo.reset();
        m_prefs.reset();
        m_home.reset();
    }

    void startedLoadsQueueCountsAndFilters()
    {
        seed({seeded(QStringLiteral("q"), Status::queued), seeded(QStringLiteral("c"), Status::completed),
              seeded(QStringLiteral("p"), Status::paused), seeded(QStringLiteral("e"), Status::error),
              seeded(QStringLiteral("c2"), Status::completed)});
        auto &b = bloc();
        QVERIFY(!b.state().initialized);
        QCoro::waitFor(b.add(DownloadManagerStarted{}));
        const auto &s = b.state();
        QVERIFY(s.initialized);
        QVERIFY(m_notifier->isPrimed());
        QCOMPARE(ids(s.tasks), QStringList({QStringLiteral("q"), QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("e"), QStringLiteral("c2")}));
        QCOMPARE(s.allCount(), 5);
        QCOMPARE(s.activeCount(), 0); // a queued task comes back paused after a restart
        QCOMPARE(s.completedCount(), 2);
        QCOMPARE(s.pausedCount(), 2);
        QCOMPARE(s.errorCount(), 1);
        QCoro::waitFor(b.add(DownloadFilterChanged{DownloadFilter::completed}));
        QCOMPARE(ids(b.state().filteredTasks()), QStringList({QStringLiteral("c"), QStringLiteral("c2")}));
        QCoro::waitFor(b.add(DownloadFilterChanged{DownloadFilter::paused}));
        QCOMPARE(ids(b.state().filteredTasks()), QStringList({QStringLiteral("q"), QStringLiteral("p")}));
    }

    void activeFilterListsQueuedTasks()
    {
        DownloadManagerState s;
        s.tasks = {seeded(QStringLiteral("a"), Status::active), seeded(QStringLiteral("q"), Status::queued),
                   seeded(QStringLiteral("p"), Status::paused)};
        s.filter = DownloadFilter::active;
        QCOMPARE(ids(s.filteredTasks()), QStringList({QStringLiteral("a"), QStringLiteral("q")}));
        QCOMPARE(s.activeCount(), 2);
    }

    void selectionEvents()
    {
        seed({seeded(QStringLiteral("a"), Status::error), seeded(QStringLiteral("b"), Status::paused),
              seeded(QStringLiteral("c"), Status::completed)});
        auto &b = bloc();
        QCoro::waitFor(b.add(DownloadManagerStarted{}));
        QCoro::waitFor(b.add(DownloadSelectionModeToggled{}));
        QVERIFY(b.state().selectionMode);
        QCoro::waitFor(b.add(DownloadItemSelectionToggled{QStringLiteral("a")}));
        QCoro::waitFor(b.add(DownloadItemSelectionToggled{QStringLiteral("b")}));
        QCoro::waitFor(b.add(DownloadItemSelectionToggled{QStringLiteral("b")}));
        QCOMPARE(b.state().selectedIds, QSet<QString>{QStringLiteral("a")});
        QCoro::waitFor(b.add(DownloadSelectionModeToggled{}));
        QVERIFY(!b.state().selectionMode);
        QVERIFY(b.state().selectedIds.isEmpty());
        // Selecting an item turns selection mode on.
        QCoro::waitFor(b.add(DownloadItemSelectionToggled{QStringLiteral("c")}));
        QVERIFY(b.state().selectionMode);
        QCoro::waitFor(b.add(DownloadSelectionCleared{}));
        QVERIFY(!b.state().selectionMode);
        QVERIFY(b.state().selectedIds.isEmpty());

        // A deleted task leaves the selection with the next list.
        QCoro::waitFor(b.add(DownloadItemSelectionToggled{QStringLiteral("a")}));
        QCoro::waitFor(b.add(DownloadItemSelectionToggled{QStringLiteral("b")}));
        QCoro::waitFor(b.add(DownloadDeleted{QStringLiteral("a")}));
        QCOMPARE(b.state().selectedIds, QSet<QString>{QStringLiteral("b")});
        QCOMPARE(ids(b.state().tasks), QStringList({QStringLiteral("b"), QStringLiteral("c")}));
        QCoro::waitFor(b.add(DownloadDeleteSelected{}));
        QCOMPARE(ids(b.state().tasks), QStringList({QStringLiteral("c")}));
        QVERIFY(!b.state().selectionMode);
        QVERIFY(b.state().selectedIds.isEmpty());
        // Nothing selected: nothing deleted.
        QCoro::waitFor(b.add(DownloadDeleteSelected{}));
        QCOMPARE(ids(b.state().tasks), QStringList({QStringLiteral("c")}));
    }

    void selectAllAndDeleteIgnoresFilter()
    {
        QTemporaryDir files;
        const QString done = files.filePath(QStringLiteral("done.mkv"));
        QFile f(done);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        seed({seeded(QStringLiteral("a"), Status::error), seeded(QStringLiteral("c"), Status::completed, done)});
        auto &b = bloc();
        QCoro::waitFor(b.add(DownloadManagerStarted{}));
        QCoro::waitFor(b.add(DownloadFilterChanged{DownloadFilter::completed}));
        QCoro::waitFor(b.add(DownloadSelectionModeToggled{}));
        QCoro::waitFor(b.add(DownloadSelectAllAndDelete{}));
        QVERIFY(b.state().tasks.isEmpty());
        QVERIFY(!b.state().selectionMode);
        QVERIFY(!QFile::exists(done));
        QCOMPARE(b.state().filter, DownloadFilter::completed);
        QCoro::waitFor(b.add(DownloadOpenCompleted{QStringLiteral("gone")})); // does nothing
    }

    void enqueueCountsEveryHandledRequest()
    {
        QTemporaryDir served;
        QFile f(served.filePath(QStringLiteral("a")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2000, 'x'));
        f.close();
        m_server.route(QStringLiteral("/e/a.mp4"), f.fileName());
        const QString url = m_server.url(QStringLiteral("/e/a.mp4")).toString();
        auto &b = bloc();
        // Not started: the first enqueue loads the queue itself.
        auto one = b.add(DownloadEnqueued{url, QStringLiteral("A"), 5, QStringLiteral("p"), QStringLiteral("720p"), {}});
        auto two = b.add(DownloadEnqueued{url, QStringLiteral("A"), 5, QStringLiteral("p"), QStringLiteral("720p"), {}});
        QCoro::waitFor(std::move(one));
        QCoro::waitFor(std::move(two));
        QVERIFY(b.state().initialized);
        QCOMPARE(b.state().enqueueTick, 2);
        QCOMPARE(b.state().tasks.size(), 1);
        QTRY_COMPARE_WITH_TIMEOUT(b.state().tasks.first().status, Status::completed, 10000);
        QCoro::waitFor(b.add(DownloadEnqueued{url, QStringLiteral("A"), 5, {}, {}, {}}));
        QCOMPARE(b.state().enqueueTick, 3);
    }

    void failedStartUpIsRetriedByEnqueue()
    {
        // The application-support folder cannot be made: its parent is a file.
        const QString blocker = m_home->path() + QStringLiteral("/blocker");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        qputenv("XDG_DATA_HOME", blocker.toUtf8());
        auto &b = bloc();
        QCoro::waitFor(b.add(DownloadManagerStarted{}));
        QVERIFY(!b.state().initialized);
        qputenv("XDG_DATA_HOME", (m_home->path() + QStringLiteral("/data")).toUtf8());
        QCoro::waitFor(b.add(DownloadPaused{QStringLiteral("none")}));
        QCoro::waitFor(b.add(DownloadEnqueued{m_server.url(QStringLiteral("/missing.bin")).toString(),
                                              QStringLiteral("M"), 0, {}, {}, {}}));
        QVERIFY(b.state().initialized);
        QCOMPARE(b.state().enqueueTick, 1);
        QTRY_COMPARE_WITH_TIMEOUT(b.state().tasks.first().status, Status::error, 10000);
        QCoro::waitFor(b.add(DownloadRetried{b.state().tasks.first().id}));
        QVERIFY(b.state().tasks.first().status != Status::completed);
    }

    void playDownloadedTask_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("viewPresent");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("snack");
        QTest::newRow("completed") << int(Status::completed) << true << true << true << false;
        QTest::newRow("file removed") << int(Status::completed) << false << true << false << true;
        QTest::newRow("view gone") << int(Status::completed) << true << false << false << false;
        QTest::newRow("view gone, file removed") << int(Status::completed) << false << false << false << false;
        QTest::newRow("paused") << int(Status::paused) << true << true << false << false;
        QTest::newRow("error, no file") << int(Status::error) << false << true << false << false;
    }
    void playDownloadedTask()
    {
        QFETCH(int, status);
        QFETCH(bool, fileExists);
        QFETCH(bool, viewPresent);
        QFETCH(bool, opens);
        QFETCH(bool, snack);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("film.mkv"));
        if (fileExists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        DownloadTask t = seeded(QStringLiteral("x"), Status(status), path);
        t.posterUrl = QStringLiteral("poster");
        t.title = QStringLiteral("Film");
        RecordingNavigator nav;
        nav.present = viewPresent;
        ::playDownloadedTask(nav, t);
        QCOMPARE(!nav.opened.isEmpty(), opens);
        if (opens)
            QCOMPARE(nav.opened, QStringList({path, QStringLiteral("poster"), QStringLiteral("Film")}));
        QCOMPARE(!nav.snack.isEmpty(), snack);
        if (snack) {
            QCOMPARE(nav.snack, QString::fromUtf8("فایل دانلود شده پیدا نشد"));
            QCOMPARE(nav.snackDuration, std::chrono::milliseconds(4000));
        }
        // An empty path is never played.
        RecordingNavigator none;
        ::playDownloadedTask(none, t.copyWith({.filePath = QString()}));
        QVERIFY(none.opened.isEmpty() && none.snack.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDownloadManagerBloc)
#include "tst_download_manager_bloc.moc"
