/*
 * Drives the download engine end to end against a local MediaServer inside a fresh TestHome per
 * test. engine() builds a DownloadRepository over preferences kept in that home, and randomBytes
 * makes the served contents. Each test enqueues, pauses, resumes or deletes, then checks task
 * status and problem, the bytes on disk, the server's request log and the queue file read back.
 * The server and its routes live for the whole run, while init gives each test a new home, served
 * folder and empty log. main runs the suite once per transport, and the same executable also
 * serves as the two child processes the kill tests start.
 */
#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/startup_notices.h"
#include "data/local/database/db_test_support.h"
#include "data/local/database/zelmora_db.h"
#include "repository/download/file_manager_reveal.h"
#include "repository/download_repository.h"
#include "screen/download_manager/play_downloaded_task.h"
#include "support/child_output.h"
#include "support/download_records.h"
#include "support/files.h"
#include "support/media_server.h"
#include "support/test_home.h"
#include "support/wait.h"
#include "utils/locator.h"

#include <QCryptographicHash>
#include <QDBusConnection>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMutex>
#include <QProcess>
#include <QRandomGenerator>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdio>

using Status = DownloadTaskStatus;

namespace {

// Gives n pseudo-random bytes fixed by `seed`, so a test can rebuild the exact bytes it served and
// compare a downloaded file with them. Whole 32-bit words are filled first and the leftover bytes
// one by one: for n = 5002, fillRange writes 1250 words (5000 bytes) and the loop below fills
// bytes 5000 and 5001.
QByteArray randomBytes(qsizetype n, quint32 seed)
{
    QByteArray bytes(n, Qt::Uninitialized);
    QRandomGenerator gen(seed);
    gen.fillRange(reinterpret_cast<quint32 *>(bytes.data()), n / 4);
    // Starts at the first byte the word fill did not reach; when n is a multiple of 4 the loop
    // does nothing.
    for (qsizetype i = (n / 4) * 4; i < n; ++i)
        bytes[i] = static_cast<char>(gen.generate());
    return bytes;
}

// An unreadable or missing file reads as an empty array, so it compares unequal to any non-empty
// expected contents but equal to an empty one.
QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

// Turns a JSON literal into the option object the server's routes take. Text that is not a JSON
// object gives an empty object, which the routes read as no options.
QJsonObject opts(const char *json)
{
    return QJsonDocument::fromJson(QByteArray(json)).object();
}

// main takes this path only with exactly four arguments: the program, this flag, the address and
// the transport name.
constexpr char kDownloadChildFlag[] = "--download-child";

// Child mode: downloads `url` with the engine in the standard locations of the environment (the
// parent's test home) and prints the bytes written at each published change, until killed.
int runDownloadChild(const QString &url, const QString &transport)
{
    // HOME is inherited from the parent, so this process reads the same preferences file and
    // writes the same queue file and partial download that the parent looks at after the kill.
    auto store = std::make_shared<PreferencesStore>(qEnvironmentVariable("HOME") + QStringLiteral("/prefs.json"));
    store->load();
    auto prefs = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<MemorySecureStore>());
    DownloadRepository::Options options;
    // Any transport name other than "qt" selects curl.
    options.transport = transport == QLatin1String("qt") ? DownloadWorker::Transport::qt
                                                          : DownloadWorker::Transport::curl;
    DownloadRepository repo(prefs, options);
    // Exit code 3 marks a failed start; the parent only expects the process to be killed while
    // still running.
    if (!waitOrThrow(repo.init()))
        return 3;
    // Each published change prints the first task's received byte count; the task enqueued below
    // is the only one in this home.
    QObject::connect(&repo, &DownloadRepository::tasksChanged, [&repo](const DownloadTaskChange &) {
        const auto tasks = repo.tasks();
        if (!tasks.isEmpty()) {
            std::printf("%lld\n", static_cast<long long>(tasks.first().receivedBytes));
            // stdout is a pipe here and would otherwise be block-buffered, so without the flush
            // the parent could wait for numbers still held in this process.
            std::fflush(stdout);
        }
    });
    // Title "killed", no post id; the parent identifies the task afterwards only as the single
    // entry in the queue file.
    if (!waitOrThrow(repo.enqueue({url, QStringLiteral("killed"), 0, {}, {}, {}})))
        return 3;
    // Runs until the parent kills the process; nothing here stops the loop on its own.
    return QCoreApplication::exec();
}

// What putting back a backup made with `cp -a` does to a folder: the same names, bytes and times, in
// new files (new inode numbers, new birth times).
bool restoreWithTimesKept(const QString &folder)
{
    // The copy is made beside the folder, then the original is removed and the copy renamed into
    // its place. The && chain stops at the first failing step and returns false, which the callers
    // check with QVERIFY.
    const QString copy = folder + QStringLiteral(".backup");
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), folder, copy}) == 0
           && QDir(folder).removeRecursively() && QDir().rename(copy, folder);
}

// Builds the smallest task a queue file holds. The address embeds the id, so each stored task has
// an address of its own and enqueueing that address again finds that task.
DownloadTask storedTask(const QString &id, Status status, qint64 postId = 0)
{
    DownloadTask t;
    t.id = id;
    t.url = QStringLiteral("http://127.0.0.1:9/stored/") + id;
    t.title = id;
    t.postId = postId;
    t.status = status;
    t.createdAt = QDateTime::currentDateTime();
    return t;
}

// Keeps list order, so comparing two id lists checks order as well as membership.
QStringList idsOf(const QList<DownloadTask> &tasks)
{
    QStringList ids;
    for (const auto &t : tasks)
        ids << t.id;
    return ids;
}

// Records what the engine hands to the queue file's writer; a write can be held at a gate.
struct WriteLog
{
    // Guards lists and threads, which the writer fills on the engine's writing thread while the
    // test reads them.
    QMutex mutex;
    // Every list handed to the writer, in call order, including the ones whose write is made to
    // fail.
    QList<QList<DownloadTask>> lists;
    // The thread of each write, checked against the test's thread to show that writing leaves it
    // free.
    QList<QThread *> threads;
    // Counted before the gate, so the test can see that a write has started and is now held.
    std::atomic<int> entered{0};
    // How many of the next writes report failure without touching the file.
    std::atomic<int> failuresLeft{0};
    // Starts with more permits than the test ever takes one at a time, so an acquire passes at
    // once. A test holds writes back by taking all 1000000 permits with tryAcquire and lets them
    // through by releasing them.
    QSemaphore gate{1000000};

    DownloadQueueWriter::WriteFunction writer()
    {
        return [this](const QString &path, const QList<DownloadTask> &tasks) {
            ++entered;
            // The permit goes straight back: a write waits only while the test holds every permit,
            // and the count is the same afterwards.
            gate.acquire();
            gate.release();
            {
                QMutexLocker lock(&mutex);
                lists.append(tasks);
                threads.append(QThread::currentThread());
            }
            // A failed write is still recorded in lists; the file keeps its previous list.
            if (failuresLeft > 0) {
                --failuresLeft;
                return false;
            }
            // Otherwise the real queue writer, so the file on disk matches what was recorded.
            return DownloadQueueFile::write(path, tasks);
        };
    }
    int count()
    {
        QMutexLocker lock(&mutex);
        return static_cast<int>(lists.size());
    }
    QList<DownloadTask> last()
    {
        QMutexLocker lock(&mutex);
        // Empty when nothing has been written yet.
        return lists.isEmpty() ? QList<DownloadTask>() : lists.last();
    }
};

// main checks this before building its own QCoreApplication, since this child makes one itself
// from argc and argv.
const char kWriterChildFlag[] = "--queue-writer-child";

// Child process of killedProcessKeepsTheLastWrittenList: deletes one task per pass of its event loop
// with the queue file written as often as it can be, and reports each list that reached the file.
int runQueueWriterChild(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    DownloadRepository::Options options;
    // No delay: a write is scheduled as soon as the list changes, so writes happen as often as the
    // engine allows.
    options.queueWriteDelayMs = 0;
    // A line is printed only after a successful write, so each reported count is a list that did
    // reach the file.
    options.queueFileWriter = [](const QString &path, const QList<DownloadTask> &tasks) {
        const bool ok = DownloadQueueFile::write(path, tasks);
        if (ok) {
            std::printf("stored %lld\n", static_cast<long long>(tasks.size()));
            std::fflush(stdout);
        }
        return ok;
    };
    // Made without preferences; the queue file is found through the environment inherited from the
    // parent.
    DownloadRepository repo(nullptr, options);
    if (!waitOrThrow(repo.init()))
        return 3;
    // A zero-interval timer fires on every pass of the event loop and deletes the first remaining
    // task each time, so with the 3000 seeded tasks the list shrinks by one per pass while writes
    // are going on. The deletion's result is not awaited.
    QTimer churn;
    QObject::connect(&churn, &QTimer::timeout, &repo, [&] {
        const auto tasks = repo.tasks();
        if (!tasks.isEmpty())
            [[maybe_unused]] auto deleting = repo.deleteTask(tasks.first().id);
    });
    churn.start(0);
    return app.exec();
}

} // namespace

// Records FileManager1.ShowItems calls on a private bus connection.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    // URIs from every call, in arrival order.
    QStringList shown;

public Q_SLOTS:
    // The slot's name and arguments are what the bus exports with ExportAllSlots, so they must
    // match the FileManager1 ShowItems method for the engine's call to land here; the startup id
    // is ignored.
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId)
        shown += uris;
    }
};

// One instance per transport, built by main. QTest runs only the private slots as tests; the
// helpers in the private section above them are ordinary members.
class TestDownloadRepository : public QObject
{
    Q_OBJECT

public:
    explicit TestDownloadRepository(DownloadWorker::Transport transport) : m_transport(transport) {}

private:
    // Passed to every engine the tests build and to the download child.
    DownloadWorker::Transport m_transport;
    // One server for the whole run, started in initTestCase; routes added by earlier tests stay,
    // only its request log is cleared per test.
    MediaServer m_server;
    // Replaced in init, so each test starts from an empty home.
    std::unique_ptr<TestHome> m_home;
    // Holds the source files the server reads; route paths point into it.
    std::unique_ptr<QTemporaryDir> m_served;
    // Replaced by each engine() call, together with m_repo, so a test can restart the engine over
    // the same home.
    std::shared_ptr<SharedPreferenceHelper> m_prefs;
    std::unique_ptr<DownloadRepository> m_repo;
    // Numbers both the source files and the route paths. Never reset, so paths stay unique across
    // tests against the one long-lived server.
    int m_pathCounter = 0;

    // Builds preferences from prefs.json in the current test home, so a later engine in the same
    // test sees what an earlier one saved. Assigning m_repo builds the new engine first and only
    // then destroys the previous one. `adjust` runs last and can override anything set here.
    DownloadRepository &engine(int maxConcurrent = 2,
                               const std::function<void(DownloadRepository::Options &)> &adjust = {})
    {
        auto store = std::make_shared<PreferencesStore>(m_home->path() + QStringLiteral("/prefs.json"));
        store->load();
        m_prefs = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<MemorySecureStore>());
        // The preference is written only when it differs from 2, which these tests treat as the
        // default.
        if (maxConcurrent != 2)
            waitOrThrow(m_prefs->setMaxConcurrentDownloads(maxConcurrent));
        DownloadRepository::Options options;
        // Lets the engine connect to the test server's https address.
        options.sslConfiguration = m_server.sslConfiguration();
        options.transport = m_transport;
        // The real reveal; engineShowingInto swaps it for one that only records the path.
        options.showInFileManager = [](QString path) { return FileManagerReveal::show(std::move(path)); };
        if (adjust)
            adjust(options);
        m_repo = std::make_unique<DownloadRepository>(m_prefs, options);
        return *m_repo;
    }

    QString queueFile() const
    {
        // The same place seedPartial and the engine use, under the test home.
        return QDir(m_home->path()).filePath(QStringLiteral("data/zelmora/download_queue.json"));
    }

    void seedQueue(const QList<DownloadTask> &tasks)
    {
        // The support folder may not exist yet in a fresh home. A failing QVERIFY here marks the
        // test failed and returns from this helper only.
        QDir().mkpath(QFileInfo(queueFile()).path());
        QVERIFY(DownloadQueueFile::write(queueFile(), tasks));
    }

    // Serves `bytes` under a fresh path; returns the path.
    QString serve(const QByteArray &bytes, const QJsonObject &options = {}, const QString &name = {})
    {
        // A new source file for each call, even when the bytes repeat.
        const QString file = m_served->filePath(QStringLiteral("src%1").arg(++m_pathCounter));
        // A write failure is only warned about; the route is still set up and the download then
        // fails in the test.
        if (!writeFile(file, bytes))
            qWarning("cannot write the served file %s", qPrintable(file));
        // The name goes into the path as given, so "video%20one.mkv" stays percent-encoded in the
        // address and the engine is expected to decode it when naming the file.
        const QString path = QStringLiteral("/m%1/").arg(m_pathCounter)
                             + (name.isEmpty() ? QStringLiteral("video.mkv") : name);
        m_server.route(path, file, options);
        return path;
    }

    void replaceServed(const QString &path, const QByteArray &bytes, const QJsonObject &options)
    {
        // Points an existing path at a new source file with new options, so the same address now
        // serves other bytes; this is how a test changes the file on the server. The old source
        // file stays in the served folder.
        const QString file = m_served->filePath(QStringLiteral("src%1").arg(++m_pathCounter));
        QVERIFY(writeFile(file, bytes));
        m_server.route(path, file, options);
    }

    int requestsFor(const QString &path)
    {
        // Counts log entries whose path field equals `path` exactly.
        int n = 0;
        for (const auto &entry : m_server.log())
            n += entry.toObject().value(QStringLiteral("path")).toString() == path ? 1 : 0;
        return n;
    }

    // Runs another download to its end. The engine handles its work in order, so whatever an
    // earlier step would have set going has reached the server by then.
    void runLaterDownload()
    {
        // Seed 99 and 300 bytes, distinct from what any test checks; only its completion matters.
        const QString other = serve(randomBytes(300, 99));
        const auto later = enqueue(m_server.url(other).toString());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(later.id), Status::completed, 10000);
    }

    DownloadTask enqueue(const QString &url, qint64 postId = 0, const QString &poster = {})
    {
        // Quality and size texts are fixed; only address, post id and poster vary between tests.
        auto task = waitOrThrow(m_repo->enqueue({url, QStringLiteral("title"), postId, poster,
                                                 QStringLiteral("720p"), QStringLiteral("1 MB")}));
        if (!task)
            qFatal("enqueue failed");
        return *task;
    }

    std::optional<DownloadTask> task(const QString &id) const
    {
        // Linear search over a snapshot of the engine's list; nullopt once the task is deleted or
        // replaced.
        for (const auto &t : m_repo->tasks()) {
            if (t.id == id)
                return t;
        }
        return std::nullopt;
    }
    Status statusOf(const QString &id) const
    {
        const auto t = task(id);
        // Status(-1) stands for a missing task; it matches no real status, so a QTRY comparison
        // keeps waiting instead of passing.
        return t ? t->status : Status(-1);
    }
    bool settled(const QString &id) const
    {
        const auto s = statusOf(id);
        // True for completed, error or paused.
        return s == Status::completed || s == Status::error || s == Status::paused;
    }

    // Whether playing the task opens the player, asked as the downloads page and the title page's tray
    // ask it: with the engine in the locator.
    bool plays(const QString &id)
    {
        const auto t = task(id);
        if (!t)
            return false;
        // A non-owning shared pointer with a deleter that does nothing, so resetting the locator
        // does not destroy m_repo.
        locator().registerSingleton(std::shared_ptr<DownloadRepository>(m_repo.get(), [](DownloadRepository *) {}));
        const std::optional<BlocEffect> effect = playDownloadedTask(*t);
        // Cleared right away so nothing after the check finds this engine in the locator.
        locator().reset();
        // Only a navigation effect counts as playing; no effect or any other kind means the player
        // would not open.
        return effect && effect->kind == BlocEffectKinds::Navigate;
    }

    // The engine, with what it would show in the file manager kept in `shown`.
    DownloadRepository &engineShowingInto(QStringList *shown)
    {
        return engine(2, [shown](DownloadRepository::Options &options) {
            // Replaces the reveal with a coroutine that only appends the path. `shown` is captured
            // by pointer and must outlive the engine.
            options.showInFileManager = [shown](QString path) -> QCoro::Task<void> {
                shown->append(path);
                co_return;
            };
        });
    }

    // A database as the version before the download file records left it: its tables, version 2.
    void writeVersionTwoDatabase()
    {
        // Opens the database at the engine's default path, inside the test home.
        SqlPeek peek(ZelmoraDB::defaultPath());
        QVERIFY(peek.isOpen());
        const QStringList statements = {
            QStringLiteral("CREATE TABLE IF NOT EXISTS `WatchData` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT, `id` "
                           "INTEGER NOT NULL, `type` TEXT NOT NULL, `quality` TEXT NOT NULL, `qualityCode` TEXT NOT "
                           "NULL, `time` INTEGER NOT NULL, `duration` INTEGER NOT NULL, `season` INTEGER NOT NULL, "
                           "`episode` INTEGER NOT NULL, `audioTrack` INTEGER NOT NULL, `subtitleTrack` INTEGER NOT "
                           "NULL, `updatedAt` INTEGER NOT NULL, `isSavedRemotely` INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS `WatchedEpisode` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT NOT "
                           "NULL, `id` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER NOT NULL, "
                           "`type` TEXT NOT NULL, `time` INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS `WatchedMovie` (`id` INTEGER NOT NULL, `time` INTEGER NOT "
                           "NULL, PRIMARY KEY (`id`))"),
            QStringLiteral("CREATE TABLE IF NOT EXISTS `WatchingEpisode` (`pk` INTEGER PRIMARY KEY AUTOINCREMENT, "
                           "`id` INTEGER NOT NULL, `season` INTEGER NOT NULL, `episode` INTEGER NOT NULL, `time` "
                           "INTEGER NOT NULL, `duration` INTEGER NOT NULL, `type` TEXT NOT NULL)"),
            QStringLiteral("CREATE INDEX IF NOT EXISTS `index_WatchData_id_season_episode` ON `WatchData` (`id`, "
                           "`season`, `episode`)"),
            QStringLiteral("PRAGMA user_version = 2"),
        };
        // exec returns an empty string on success and the error text otherwise, so a failure
        // prints SQLite's message.
        for (const QString &statement : statements)
            QCOMPARE(peek.exec(statement), QString());
    }

    // A paused task left by an earlier run: a queue file, a partial file and the engine's record of it.
    QString seedPartial(const QString &url, const QByteArray &partial, const QString &validator, qint64 total = 0)
    {
        const QString support = QDir(m_home->path()).filePath(QStringLiteral("data/zelmora"));
        QDir().mkpath(support);
        const QString docs = QDir(m_home->path()).filePath(QStringLiteral("Documents/zelmora"));
        QDir().mkpath(docs);
        DownloadTask t;
        // A fixed id: each test seeds at most one such task.
        t.id = QStringLiteral("100");
        t.url = url;
        t.title = QStringLiteral("seeded");
        t.filePath = docs + QStringLiteral("/seeded.bin");
        t.status = Status::paused;
        // The stored count matches the bytes written below, as a cleanly paused task would leave
        // it.
        t.receivedBytes = partial.size();
        // Zero stands for an unknown total, the default.
        t.totalBytes = total;
        t.createdAt = QDateTime::currentDateTime();
        t.validator = validator;
        // The record marks the file as the engine's own, so the engine will resume into it and may
        // delete it.
        if (!writeFile(t.filePath, partial) || !recordDownloadFile(t.id, t.filePath, false))
            qWarning("cannot write the partial file %s", qPrintable(t.filePath));
        // Written directly, bypassing the engine, as the queue file a previous run left.
        DownloadQueueFile::write(support + QStringLiteral("/download_queue.json"), {t});
        return t.id;
    }

private Q_SLOTS:
    void initTestCase()
    {
        qInfo("transport: %s", m_transport == DownloadWorker::Transport::qt ? "QNetworkAccessManager" : "libcurl");
        // Skips every test of the curl instance when libcurl cannot be loaded; the qt instance
        // still runs.
        if (m_transport == DownloadWorker::Transport::curl && !DownloadWorker::curlAvailable())
            QSKIP("libcurl cannot be loaded here");
        // Started once for the whole run; without it no test can run.
        QVERIFY2(m_server.start(), qPrintable(m_server.errorString()));
    }

    void init()
    {
        // A fresh home per test, so queue file, preferences, database and download folder start
        // empty. The server keeps running with its earlier routes.
        m_home = std::make_unique<TestHome>();
        m_served = std::make_unique<QTemporaryDir>();
        m_server.clearLog();
    }

    void cleanup()
    {
        // The engine goes first, while the home and served files still exist, so whatever it
        // writes on its way out lands in this test's folders; the home is removed last.
        m_repo.reset();
        m_prefs.reset();
        m_served.reset();
        m_home.reset();
    }

    void downloadsWholeFile_data()
    {
        QTest::addColumn<bool>("tls");
        QTest::addColumn<QJsonObject>("options");
        // The total shown mid-transfer: the length the server sent, or 0 when it sends no
        // Content-Length.
        QTest::addColumn<qint64>("totalWhileActive");
        QTest::newRow("http") << false << QJsonObject{} << qint64(300000);
        QTest::newRow("https") << true << QJsonObject{} << qint64(300000);
        QTest::newRow("no length") << false << opts("{\"no_length\":true}") << qint64(0);
        QTest::newRow("https no length") << true << opts("{\"no_length\":true}") << qint64(0);
    }
    void downloadsWholeFile()
    {
        QFETCH(bool, tls);
        QFETCH(QJsonObject, options);
        QFETCH(qint64, totalWhileActive);
        const QByteArray data = randomBytes(300000, 1);
        // Slows the transfer enough for the active state to be seen before completion.
        options.insert(QStringLiteral("rate"), 300000);
        const QString path = serve(data, options, QStringLiteral("video%20one.mkv"));
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        QSignalSpy published(&repo, &DownloadRepository::tasksChanged);
        QUrl url = m_server.url(QString(), tls);
        // The query is part of the address but not of the file name, as the check below shows.
        const QString address = url.toString() + path + QStringLiteral("?x=1");
        const auto t = enqueue(address);
        QVERIFY(t.filePath.endsWith(QStringLiteral("/Documents/zelmora/video one.mkv")));
        // Waits until bytes have arrived while the task is still active, so the total is read
        // mid-transfer.
        QTRY_VERIFY_WITH_TIMEOUT(task(t.id)->receivedBytes > 0 && statusOf(t.id) == Status::active, 10000);
        QCOMPARE(task(t.id)->totalBytes, totalWhileActive);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(t.id), Status::completed, 20000);
        QCOMPARE(readFile(t.filePath), data);
        // At completion received and total both equal the file's length, also in the rows where
        // the server gave no length.
        QCOMPARE(task(t.id)->receivedBytes, data.size());
        QCOMPARE(task(t.id)->totalBytes, data.size());
        // The speed is reset once nothing is moving.
        QCOMPARE(task(t.id)->speedBytesPerSec, 0.0);
        // About half a second of transfer: progress lists are throttled, not one per chunk.
        QVERIFY2(published.count() < 20, qPrintable(QString::number(published.count())));
        // Forces the pending queue write so the file can be read back at once.
        QVERIFY(repo.flushQueueFile());
        const auto stored = DownloadQueueFile::read(repo.queueFilePath());
        QCOMPARE(stored.tasks.size(), 1);
        QCOMPARE(stored.tasks.at(0).status, Status::completed);
    }

    void followsRedirect()
    {
        const QByteArray data = randomBytes(5000, 2);
        const QString target = serve(data);
        // The redirecting route has no file of its own; the engine must follow it to `target`.
        m_server.route(QStringLiteral("/moved/file.bin"), QString(), QJsonObject{{QStringLiteral("redirect"), target}});
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        const auto t = enqueue(m_server.url(QStringLiteral("/moved/file.bin")).toString());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(t.id), Status::completed, 10000);
        QCOMPARE(readFile(t.filePath), data);
        // The name comes from the address that was enqueued, not from the redirect's target.
        QVERIFY(t.filePath.endsWith(QStringLiteral("/file.bin")));
    }

    void rejectedAnswersFail_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("404") << 404;
        // Without a Range request a 416 is as much a failure as a missing file.
        QTest::newRow("416") << 416;
        QTest::newRow("500") << 500;
        // A 204 carries no body and counts as a failure, not as an empty download.
        QTest::newRow("204") << 204;
    }
    void rejectedAnswersFail()
    {
        QFETCH(int, status);
        const QString path = serve(QByteArray("x"), QJsonObject{{QStringLiteral("status"), status}});
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        const auto t = enqueue(m_server.url(path).toString());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(t.id), Status::error, 10000);
        // A failed task shows no speed.
        QCOMPARE(task(t.id)->speedBytesPerSec, 0.0);
        QVERIFY(repo.flushQueueFile());
        QCOMPARE(DownloadQueueFile::read(repo.queueFilePath()).tasks.at(0).status, Status::error);
    }

    // Resumption: what the server answers to "Range: bytes=1000-" and what the file must become.
    void resumesByRange_data()
    {
        QTest::addColumn<QJsonObject>("options");
        // The validator stored with the partial task and later sent as If-Range.
        QTest::addColumn<QString>("storedValidator");
        // When set, the server holds 7000 different bytes, as if the file had been replaced since
        // the partial download.
        QTest::addColumn<bool>("replaceFile");
        QTest::addColumn<int>("expectedStatus");
        QTest::addColumn<QString>("expectedIfRange");
        // Whether the finished file holds no byte of the stored part, the engine having started
        // again from byte 0.
        QTest::addColumn<bool>("fileStartsOver");
        const QJsonObject etag = opts("{\"etag\":\"\\\"v1\\\"\"}");
        QTest::newRow("206 appends") << etag << QStringLiteral("\"v1\"") << false << 206 << QStringLiteral("\"v1\"") << false;
        QTest::newRow("206 without validator (asks again from 0: the whole part is the overlap)")
            << QJsonObject{} << QString() << false << 206 << QString() << false;
        QTest::newRow("Range ignored: 200 starts over")
            << opts("{\"etag\":\"\\\"v1\\\"\",\"ignore_range\":true}") << QStringLiteral("\"v1\"") << false << 200
            << QStringLiteral("\"v1\"") << true;
        QTest::newRow("file replaced: If-Range gives 200")
            << opts("{\"etag\":\"\\\"v2\\\"\"}") << QStringLiteral("\"v1\"") << true << 200 << QStringLiteral("\"v1\"") << true;
        QTest::newRow("Last-Modified validator")
            << opts("{\"last_modified\":\"Wed, 21 Oct 2015 07:28:00 GMT\"}")
            << QStringLiteral("Wed, 21 Oct 2015 07:28:00 GMT") << false << 206
            << QStringLiteral("Wed, 21 Oct 2015 07:28:00 GMT") << false;
        QTest::newRow("206 for another offset starts over")
            << opts("{\"etag\":\"\\\"v1\\\"\",\"shift_range\":100}") << QStringLiteral("\"v1\"") << false << 206
            << QStringLiteral("\"v1\"") << true;
    }
    void resumesByRange()
    {
        QFETCH(QJsonObject, options);
        QFETCH(QString, storedValidator);
        QFETCH(bool, replaceFile);
        QFETCH(int, expectedStatus);
        QFETCH(QString, expectedIfRange);
        QFETCH(bool, fileStartsOver);
        const QByteArray original = randomBytes(5000, 3);
        QByteArray served = original;
        // Replaced content differs in both bytes and length from the part on disk.
        if (replaceFile)
            served = randomBytes(7000, 4);
        const QString path = serve(served, options);
        // The part is the first 1000 bytes of the original, whatever is served now.
        const QString id = seedPartial(m_server.url(path).toString(), original.left(1000), storedValidator);
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        QCOMPARE(statusOf(id), Status::paused);
        waitOrThrow(repo.resume(id));
        // Waits for completion; every row here ends in a complete file.
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(id), Status::completed, 10000);
        QCOMPARE(readFile(task(id)->filePath), served);
        // The total comes from the server's current file, not from the seeded task.
        QCOMPARE(task(id)->totalBytes, served.size());

        const QJsonArray log = m_server.log();
        QVERIFY(!log.isEmpty());
        // The first logged request is the resume itself; the log was cleared in init.
        const QJsonObject first = log.first().toObject();
        // Without a validator the part on disk (1,000 bytes, under the overlap) is asked for again.
        QCOMPARE(first.value(QStringLiteral("range")).toString(),
                 storedValidator.isEmpty() ? QStringLiteral("bytes=0-") : QStringLiteral("bytes=1000-"));
        QCOMPARE(first.value(QStringLiteral("if_range")).toString(), expectedIfRange);
        QCOMPARE(first.value(QStringLiteral("status")).toInt(), expectedStatus);
        // Only a 206 for the wrong offset makes a second request; a 200 already carries the whole
        // file.
        if (fileStartsOver && expectedStatus == 206) {
            // The misplaced range is dropped and the whole file asked for again.
            QCOMPARE(log.size(), 2);
            QVERIFY(log.at(1).toObject().value(QStringLiteral("range")).isNull());
        } else {
            QCOMPARE(log.size(), 1);
        }
    }

    void cutBodyFailsAndRetryResumes()
    {
        const QByteArray data = randomBytes(200000, 5);
        const QString path = serve(data, opts("{\"etag\":\"\\\"e\\\"\"}"));
        // Only the next request to this path is cut; the retry below gets the whole answer.
        m_server.next(path, opts("{\"cut_after\":70000}"));
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        // https address.
        const auto t = enqueue(m_server.url(path, true).toString());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(t.id), Status::error, 10000);
        // What arrived before the cut is kept (Qt may drop the last buffered bytes of a failed reply).
        const qint64 kept = task(t.id)->receivedBytes;
        QVERIFY2(kept > 0 && kept <= 70000, qPrintable(QString::number(kept)));
        QCOMPARE(readFile(t.filePath), data.left(kept));
        // The total comes from Content-Length, although the body was cut.
        QCOMPARE(task(t.id)->totalBytes, data.size());
        QVERIFY(repo.flushQueueFile());
        // The ETag is kept with the task so the retry can send it as If-Range.
        QCOMPARE(DownloadQueueFile::read(repo.queueFilePath()).tasks.at(0).validator, QStringLiteral("\"e\""));

        waitOrThrow(repo.resume(t.id));
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(t.id), Status::completed, 10000);
        QCOMPARE(readFile(t.filePath), data);
        const QJsonArray log = m_server.log();
        QCOMPARE(log.size(), 2);
        // The retry asks from exactly the bytes kept, with the stored ETag, since a strong
        // validator needs no overlap.
        QCOMPARE(log.at(1).toObject().value(QStringLiteral("range")).toString(),
                 QStringLiteral("bytes=%1-").arg(kept));
        QCOMPARE(log.at(1).toObject().value(QStringLiteral("if_range")).toString(), QStringLiteral("\"e\""));
    }

    void alreadyCompleteAndShrunkFile_data()
    {
        QTest::addColumn<bool>("shrink");
        QTest::newRow("already complete: 416 for the same entity") << false;
        QTest::newRow("server file shrank: new entity") << true;
    }
    void alreadyCompleteAndShrunkFile()
    {
        QFETCH(bool, shrink);
        const QByteArray data = randomBytes(4000, 6);
        // Shrinking also changes the ETag, so the seeded validator no longer matches.
        const QByteArray served = shrink ? data.left(1500) : data;
        const QString path = serve(served, shrink ? opts("{\"etag\":\"\\\"small\\\"\"}") : opts("{\"etag\":\"\\\"v1\\\"\"}"));
        // The seeded part is all 4000 bytes with total 4000 and validator v1. Unshrunk, asking for
        // bytes 4000 onward gets a 416 for the same entity and the task counts as complete.
        // Shrunk, If-Range fails and the server sends its 1500 bytes in full.
        const QString id = seedPartial(m_server.url(path).toString(), data, QStringLiteral("\"v1\""), data.size());
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        waitOrThrow(repo.resume(id));
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(id), Status::completed, 10000);
        QCOMPARE(readFile(task(id)->filePath), served);
        QCOMPARE(task(id)->receivedBytes, served.size());
    }

    void unvalidatedPartLongerThanServerFileStartsOver()
    {
        // No validator, and the server's file is now shorter than the part on disk: it changed.
        const QByteArray data = randomBytes(3000, 7);
        // The server holds 1000 bytes while the part on disk has 2000.
        const QString path = serve(data.left(1000));
        const QString id = seedPartial(m_server.url(path).toString(), data.left(2000), QString());
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        waitOrThrow(repo.resume(id));
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(id), Status::completed, 10000);
        QCOMPARE(readFile(task(id)->filePath), data.left(1000));
        const QJsonArray log = m_server.log();
        // A second request, this time without a Range: the first answer showed the file is not the
        // one the part came from.
        QCOMPARE(log.size(), 2);
        QVERIFY(log.at(1).toObject().value(QStringLiteral("range")).isNull());
    }

    // Interrupted downloads resumed after the server's file changed (or not), for each kind of
    // validator the server gives. Every row must end byte-identical to the server's current file
    // or in a reported error, never in a splice of two files.
    void resumeAfterServerChange_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("validator");
        QTest::addColumn<bool>("expectError");
        const QStringList validators = {QStringLiteral("strong"), QStringLiteral("weak"),
                                        QStringLiteral("last_modified"), QStringLiteral("none")};
        const QStringList changes = {QStringLiteral("unchanged"), QStringLiteral("replaced, same size"),
                                     QStringLiteral("shrunk"), QStringLiteral("grown"),
                                     QStringLiteral("grown, same bytes at the resume point"),
                                     QStringLiteral("shrunk below the part")};
        // Six changes times four validators: 24 rows, all expected to complete.
        for (const QString &change : changes) {
            for (const QString &validator : validators)
                QTest::addRow("%s, %s", qPrintable(change), qPrintable(validator)) << change << validator << false;
        }
        // Three more changes for two validators: six rows, where a 416 or a cut body on the resume
        // must end in an error.
        for (const QString &validator : {QStringLiteral("strong"), QStringLiteral("none")}) {
            QTest::addRow("Range ignored, %s", qPrintable(validator)) << QStringLiteral("Range ignored") << validator
                                                                      << false;
            QTest::addRow("416, %s", qPrintable(validator)) << QStringLiteral("416") << validator << true;
            QTest::addRow("short body, %s", qPrintable(validator)) << QStringLiteral("short body") << validator
                                                                   << true;
        }
    }
    void resumeAfterServerChange()
    {
        QFETCH(QString, change);
        QFETCH(QString, validator);
        QFETCH(bool, expectError);
        // 400000 bytes, cut at 200000 on the first attempt.
        const QByteArray original = randomBytes(400000, 30);
        const QJsonObject served{{QStringLiteral("validator"), validator}};
        const QString path = serve(original, served);
        // The first attempt loses its connection part way (what arrived is kept).
        m_server.next(path, opts("{\"cut_after\":200000}"));
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        const auto t = enqueue(m_server.url(path).toString());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(t.id), Status::error, 10000);
        const QByteArray part = readFile(t.filePath);
        // At least 100000 bytes must have arrived, which keeps the part beyond the 50000 changed
        // bytes of the "same bytes at the resume point" row.
        QVERIFY2(part.size() > 100000 && part.size() <= 200000, qPrintable(QString::number(part.size())));
        QCOMPARE(part, original.left(part.size()));

        QByteArray now = original;
        QJsonObject options = served;
        if (change == QLatin1String("replaced, same size")) {
            now = randomBytes(original.size(), 31);
        } else if (change == QLatin1String("shrunk")) {
            now = randomBytes(300000, 32);
        } else if (change == QLatin1String("grown")) {
            now = randomBytes(500000, 33);
        } else if (change == QLatin1String("grown, same bytes at the resume point")) {
            // Only the first bytes differ, far from the part's end: the length tells.
            now = randomBytes(50000, 34) + original.mid(50000) + randomBytes(100000, 35);
        } else if (change == QLatin1String("shrunk below the part")) {
            // Shorter than the part itself, so the range asked for starts beyond the end of the
            // file.
            now = randomBytes(part.size() / 2, 36);
        } else if (change == QLatin1String("Range ignored")) {
            // The contents stay the original; only the server's handling of Range changes.
            options.insert(QStringLiteral("ignore_range"), true);
        } else if (change == QLatin1String("416")) {
            options.insert(QStringLiteral("status"), 416);
        }
        // The path now serves `now` with the row's options.
        replaceServed(path, now, options);
        if (change == QLatin1String("short body"))
            m_server.next(path, opts("{\"cut_after\":1000}"));
        // Cleared so that the first log entry below is the resume.
        m_server.clearLog();
        waitOrThrow(repo.resume(t.id));
        // Either end is accepted here; the row's expectation is checked next.
        QTRY_VERIFY_WITH_TIMEOUT(statusOf(t.id) == Status::completed || statusOf(t.id) == Status::error, 10000);

        if (expectError) {
            QCOMPARE(statusOf(t.id), Status::error);
            // Nothing unchecked was added to the part.
            const QByteArray kept = readFile(t.filePath);
            // Whatever is on disk after the error is still a prefix of the original, so nothing
            // from the changed file was added.
            QCOMPARE(kept, original.left(kept.size()));
        } else {
            QCOMPARE(statusOf(t.id), Status::completed);
            QVERIFY2(readFile(t.filePath) == now, "the file is not the server's current file");
            QCOMPARE(task(t.id)->totalBytes, now.size());
        }
        // The resume is one range request; without a strong validator it reaches back over the
        // end of the part so the two can be compared.
        const QJsonObject resumed = m_server.log().first().toObject();
        // If-Range needs a strong validator; a weak ETag is handled here like no validator at all.
        const bool validated = validator == QLatin1String("strong") || validator == QLatin1String("last_modified");
        // Without a validator the range reaches back 64 KiB, or to 0 for a shorter part. With a
        // 150000-byte part that is bytes=84464-; with a strong ETag or Last-Modified it is
        // bytes=150000-.
        const qint64 from = validated ? part.size() : part.size() - std::min<qint64>(part.size(), 64 * 1024);
        QCOMPARE(resumed.value(QStringLiteral("range")).toString(), QStringLiteral("bytes=%1-").arg(from));
        // The If-Range header is present exactly when the range starts at the end of the part.
        QCOMPARE(resumed.value(QStringLiteral("if_range")).isNull(), !validated);
    }

    // A downloading process killed with SIGKILL (this executable in its child mode), then the
    // download resumed by the next run, with the server's file unchanged or replaced meanwhile.
    void killedProcessResumes_data()
    {
        QTest::addColumn<QString>("validator");
        QTest::addColumn<bool>("replace");
        QTest::newRow("unchanged, strong ETag") << QStringLiteral("strong") << false;
        QTest::newRow("unchanged, no validator") << QStringLiteral("none") << false;
        QTest::newRow("replaced, same size, no validator") << QStringLiteral("none") << true;
    }
    void killedProcessResumes()
    {
        QFETCH(QString, validator);
        QFETCH(bool, replace);
        // One million bytes at a limited rate, so the child is still downloading when it is
        // killed.
        const QByteArray original = randomBytes(1000000, 40);
        const QString path = serve(original, QJsonObject{{QStringLiteral("validator"), validator},
                                                         {QStringLiteral("rate"), 250000}});
        const QString url = m_server.url(path).toString();
        {
            // The child's QProcess lives only in this block, so it is gone before this process
            // builds its own engine over the same home.
            QProcess child;
            child.setProgram(QCoreApplication::applicationFilePath());
            child.setArguments({QString::fromLatin1(kDownloadChildFlag), url,
                                m_transport == DownloadWorker::Transport::qt ? QStringLiteral("qt")
                                                                             : QStringLiteral("curl")});
            // The child's errors go straight to this process's stderr; only its stdout is read
            // here.
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start();
            QVERIFY(child.waitForStarted());
            // The child prints the byte count it has written each time it publishes progress.
            QByteArray output;
            const QDeadlineTimer deadline(20000);
            // Reads until the child reports at least 150000 bytes written, failing on a 20 s
            // deadline or if the child exits by itself.
            while (lastReportedNumber(output) < 150000) {
                QVERIFY2(!deadline.hasExpired(), "the child made no progress");
                QVERIFY2(child.state() == QProcess::Running, "the child stopped by itself");
                child.waitForReadyRead(1000);
                output += child.readAllStandardOutput();
            }
            // QProcess::kill sends SIGKILL on Unix, so the child gets no chance to pause the task
            // or write anything more.
            child.kill();
            QVERIFY(child.waitForFinished(10000));
            // A crash exit shows the child was killed rather than finishing.
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        }
        // In the replaced row the new bytes are the same size as the original, so the length alone
        // does not reveal the change.
        const QByteArray now = replace ? randomBytes(original.size(), 41) : original;
        // The rate limit is dropped so the resume finishes quickly.
        replaceServed(path, now, QJsonObject{{QStringLiteral("validator"), validator}});
        m_server.clearLog();

        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        // The single task is the one the child left in the queue file.
        QCOMPARE(repo.tasks().size(), 1);
        const DownloadTask t = repo.tasks().first();
        // A task found active at start-up comes back paused.
        QCOMPARE(t.status, Status::paused);
        const QByteArray part = readFile(t.filePath);
        // The part holds at least what the child reported, and less than the whole file.
        QVERIFY(part.size() >= 150000 && part.size() < original.size());
        QCOMPARE(part, original.left(part.size()));
        waitOrThrow(repo.resume(t.id));
        QTRY_VERIFY_WITH_TIMEOUT(statusOf(t.id) == Status::completed || statusOf(t.id) == Status::error, 10000);
        QCOMPARE(statusOf(t.id), Status::completed);
        QVERIFY2(readFile(t.filePath) == now, "the file is not the server's current file");
        // The resume's first answer is a 206 in every row; the final bytes show whether the engine
        // kept or discarded its part.
        QCOMPARE(m_server.log().first().toObject().value(QStringLiteral("status")).toInt(), 206);
    }

    void restartPausesUnfinishedTasks()
    {
        const QByteArray data = randomBytes(2000, 8);
        const QString path = serve(data);
        const QString id = seedPartial(m_server.url(path).toString(), data.left(500), QString());
        const QString queue = QDir(m_home->path()).filePath(QStringLiteral("data/zelmora/download_queue.json"));
        auto tasks = DownloadQueueFile::read(queue).tasks;
        // The task is stored as active, as if the engine had stopped mid-download.
        tasks[0] = tasks[0].copyWith({.status = Status::active});
        DownloadQueueFile::write(queue, tasks);
        auto &repo = engine();
        // The spy is attached before init so the first change is counted.
        QSignalSpy published(&repo, &DownloadRepository::tasksChanged);
        QVERIFY(waitOrThrow(repo.init()));
        // Start-up publishes exactly one change, a reset with the whole list.
        QCOMPARE(published.count(), 1);
        QCOMPARE(published.first().first().value<DownloadTaskChange>().kind, DownloadTaskChange::Kind::reset);
        QCOMPARE(statusOf(id), Status::paused);
        QVERIFY(repo.flushQueueFile());
        QCOMPARE(DownloadQueueFile::read(queue).tasks.at(0).status, Status::paused);
        runLaterDownload();
        // The paused task made no request while another download ran to its end: start-up does not
        // restart it.
        QCOMPARE(requestsFor(path), 0);
        // Enqueueing the same address again resumes it.
        const auto again = enqueue(m_server.url(path).toString());
        // Same address, same task.
        QCOMPARE(again.id, id);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(id), Status::completed, 10000);
        QCOMPARE(readFile(task(id)->filePath), data);
    }

    void engineGoneMidDownloadResumesInNextRun()
    {
        // Like a killed process: the engine disappears mid-transfer, a new one finds the queue.
        const QByteArray data = randomBytes(400000, 20);
        // An ETag and a limited rate, so the transfer is still running when the engine goes.
        const QString path = serve(data, opts("{\"rate\":200000,\"etag\":\"\\\"k\\\"\"}"));
        const QString url = m_server.url(path, true).toString();
        QString id;
        {
            auto &repo = engine();
            QVERIFY(waitOrThrow(repo.init()));
            id = enqueue(url).id;
            QTRY_VERIFY_WITH_TIMEOUT(task(id)->receivedBytes > 50000, 10000);
            // Destroying the engine mid-transfer stands in for the process being killed.
            m_repo.reset();
        }
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        QCOMPARE(statusOf(id), Status::paused);
        // The ETag seen in the first run was stored and comes back with the task.
        QCOMPARE(task(id)->validator, QStringLiteral("\"k\""));
        // Measured from the file on disk, which the range below must match.
        const qint64 partial = QFileInfo(task(id)->filePath).size();
        QVERIFY(partial > 0 && partial < data.size());
        // The same source file (m_pathCounter still names it) with the ETag but no rate limit, so
        // the resume finishes quickly.
        m_server.route(path, m_served->filePath(QStringLiteral("src%1").arg(m_pathCounter)), opts("{\"etag\":\"\\\"k\\\"\"}"));
        m_server.clearLog();
        waitOrThrow(repo.resume(id));
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(id), Status::completed, 10000);
        QCOMPARE(readFile(task(id)->filePath), data);
        const QJsonObject resumed = m_server.log().first().toObject();
        // The resume asks from exactly the length on disk, since a strong ETag is stored.
        QCOMPARE(resumed.value(QStringLiteral("range")).toString(), QStringLiteral("bytes=%1-").arg(partial));
        QCOMPARE(resumed.value(QStringLiteral("status")).toInt(), 206);
    }

    void transferWaitEndsWithResultOrWhenAbandoned()
    {
        // A transfer's coroutine goes on once the result comes, and also when the engine goes away
        // first (the case above), so its frame is freed instead of waiting for good.
        const auto waitOn = [](TransferWatch &watch, std::optional<TransferResult> &got,
                               bool &ended) -> QCoro::Task<void> {
            // The awaitable is taken before the result is emitted.
            auto wait = watch.result();
            got = co_await wait;
            ended = true;
        };
        TransferResult result;
        result.outcome = TransferResult::Outcome::completed;
        // Seven is only a value to check that the result arrives unchanged.
        result.fileLength = 7;

        TransferWatch finished;
        std::optional<TransferResult> got;
        bool ended = false;
        auto first = waitOn(finished, got, ended);
        Q_EMIT finished.done(result);
        QVERIFY(!ended); // goes on from the event loop, not inside the emit
        QTRY_VERIFY(ended);
        QVERIFY(got);
        QCOMPARE(got->outcome, TransferResult::Outcome::completed);
        QCOMPARE(got->fileLength, 7);

        TransferWatch abandoned;
        // Given a value first, so that the empty result of abandoning shows.
        got = TransferResult{};
        ended = false;
        auto second = waitOn(abandoned, got, ended);
        QVERIFY(!ended);
        // Abandoning resumes the waiting coroutine right away, inside this call, with no result.
        abandoned.abandon();
        QVERIFY(ended);
        QVERIFY(!got);
    }

    void damagedQueueFileIsKeptAside()
    {
        const QString support = QDir(m_home->path()).filePath(QStringLiteral("data/zelmora"));
        QDir().mkpath(support);
        const QString queue = support + QStringLiteral("/download_queue.json");
        // The first entry is valid; the second has a string where a number belongs.
        QVERIFY(writeFile(queue, QByteArray("[{\"id\":\"1\",\"status\":\"completed\"},{\"id\":\"2\",\"receivedBytes\":\"x\"}]")));
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        // Only the valid entry is loaded.
        QCOMPARE(repo.tasks().size(), 1);
        QVERIFY(repo.flushQueueFile());
        // Flushing rewrites the file with that one entry.
        QCOMPARE(DownloadQueueFile::read(queue).tasks.size(), 1);
        const QStringList backups = QDir(support).entryList({QStringLiteral("download_queue.json.damaged-*")});
        QCOMPARE(backups.size(), 1);
        // The damaged original is kept aside, whole, under a name starting with
        // download_queue.json.damaged-.
        QVERIFY(readFile(support + QLatin1Char('/') + backups.first()).contains("\"x\""));
    }

    void enqueueReusesTaskOfSameAddress()
    {
        const QByteArray data = randomBytes(1000, 9);
        const QString path = serve(data);
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        const QString url = m_server.url(path).toString();
        // Post id 0 and no poster the first time.
        const auto t = enqueue(url, 0, QString());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(t.id), Status::completed, 10000);
        // Enqueueing the address again returns the finished task and fills in the post id and
        // poster it lacked.
        const auto again = enqueue(url, 7, QStringLiteral("poster"));
        QCOMPARE(again.id, t.id);
        QCOMPARE(again.status, Status::completed);
        QCOMPARE(again.postId, 7);
        QCOMPARE(again.posterUrl, QStringLiteral("poster"));
        // A post id already set is kept.
        const auto third = enqueue(url, 9, QStringLiteral("other"));
        QCOMPARE(third.postId, 7); // a known id is kept
        QCOMPARE(repo.tasks().size(), 1);
        runLaterDownload();
        QCOMPARE(requestsFor(path), 1); // completed: nothing restarts
    }

    void namesNeverClash()
    {
        const QByteArray a = randomBytes(1000, 10);
        const QByteArray b = randomBytes(1200, 11);
        const QString pathA = serve(a, {}, QStringLiteral("same.mp4"));
        // Both addresses end in the same file name.
        const QString pathB = serve(b, {}, QStringLiteral("same.mp4"));
        const QString docs = QDir(m_home->path()).filePath(QStringLiteral("Documents/zelmora"));
        QDir().mkpath(docs);
        // A file of the user's already holds the plain name, so even the first download is
        // numbered.
        QVERIFY(writeFile(docs + QStringLiteral("/same.mp4"), "user's own file"));
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        const auto ta = enqueue(m_server.url(pathA).toString());
        const auto tb = enqueue(m_server.url(pathB).toString());
        // Names are fixed at enqueue, before any bytes arrive, so the second enqueue already
        // avoids the first one's name.
        QCOMPARE(ta.filePath, docs + QStringLiteral("/same (1).mp4"));
        QCOMPARE(tb.filePath, docs + QStringLiteral("/same (2).mp4"));
        QTRY_VERIFY_WITH_TIMEOUT(statusOf(ta.id) == Status::completed && statusOf(tb.id) == Status::completed, 10000);
        QCOMPARE(readFile(ta.filePath), a);
        QCOMPARE(readFile(tb.filePath), b);
        // The user's file is untouched.
        QCOMPARE(readFile(docs + QStringLiteral("/same.mp4")), QByteArray("user's own file"));
    }

    void fileNameFromUrl_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("decoded, query dropped") << QStringLiteral("https://h/a/video%20one.mkv?x=1") << QStringLiteral("video one.mkv");
        QTest::newRow("plus kept") << QStringLiteral("https://h/a+b.mp4") << QStringLiteral("a+b.mp4");
        // With no usable last segment the name falls back to "download".
        QTest::newRow("root") << QStringLiteral("https://h/") << QStringLiteral("download");
        QTest::newRow("no path") << QStringLiteral("https://h") << QStringLiteral("download");
        // A trailing slash gives the last folder's name.
        QTest::newRow("trailing slash") << QStringLiteral("https://h/folder/") << QStringLiteral("folder");
        // An encoded separator, backslash, dot-dot segment or control character in the decoded
        // name gives the fallback, so a name never leaves the download folder or carries a control
        // character.
        QTest::newRow("encoded separator") << QStringLiteral("https://h/a%2Fb.mp4") << QStringLiteral("download");
        QTest::newRow("encoded backslash") << QStringLiteral("https://h/a%5Cb.mp4") << QStringLiteral("download");
        QTest::newRow("dot dot") << QStringLiteral("https://h/x/%2E%2E") << QStringLiteral("download");
        QTest::newRow("control character") << QStringLiteral("https://h/a%0Ab.mp4") << QStringLiteral("download");
        // A percent sign that starts no valid escape stays as it is.
        QTest::newRow("malformed percent") << QStringLiteral("https://h/a%zzb.mp4") << QStringLiteral("a%zzb.mp4");
        // Percent-encoded UTF-8 decodes into the name.
        QTest::newRow("persian") << QStringLiteral("https://h/%D9%81%DB%8C%D9%84%D9%85.mkv") << QString::fromUtf8("فیلم.mkv");
        QTest::newRow("not an address") << QStringLiteral("http://[::1") << QStringLiteral("download");
    }
    void fileNameFromUrl()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        QCOMPARE(DownloadRepository::fileNameFromUrl(url), name);
    }

    void speedSmoothing()
    {
        std::optional<SpeedSample> sample;
        // The first call only records a sample and reports nothing.
        QCOMPARE(updateSpeed(sample, 0, 1000), 0.0);
        // 300 ms after the sample is under the 400 ms threshold: no rate yet, and the sample is
        // kept.
        QCOMPARE(updateSpeed(sample, 5000, 1300), 0.0);     // under 400 ms
        // 10000 bytes in the 500 ms since the first sample: 20000 bytes/s, taken whole as the
        // first rate.
        QCOMPARE(updateSpeed(sample, 10000, 1500), 20000.0); // first measurement taken whole
        // 4000 bytes in the next 500 ms is 8000 bytes/s; smoothed, 0.65 × 20000 + 0.35 × 8000 =
        // 15800.
        QCOMPARE(updateSpeed(sample, 14000, 2000), 0.65 * 20000 + 0.35 * 8000);
        // A sample that makes the next measured rate negative.
        std::optional<SpeedSample> fresh = SpeedSample{0, 5000, 0};
        QCOMPARE(updateSpeed(fresh, 1000, 1000), 0.0); // a negative measurement clamps to 0
    }

    void concurrencyAndPumpOrder()
    {
        const QByteArray data = randomBytes(60000, 12);
        // 60000 bytes at a limited rate: long enough to hold the only slot.
        const QString slow = serve(data, opts("{\"rate\":20000}"));
        const QString b = serve(randomBytes(1000, 13));
        const QString c = serve(randomBytes(1000, 14));
        // One download at a time.
        auto &repo = engine(1);
        QVERIFY(waitOrThrow(repo.init()));
        QCOMPARE(repo.maxConcurrent(), 1);
        const auto ta = enqueue(m_server.url(slow).toString());
        // With a free slot the task is already active when enqueue returns.
        QCOMPARE(statusOf(ta.id), Status::active);
        const auto tb = enqueue(m_server.url(b).toString());
        const auto tc = enqueue(m_server.url(c).toString());
        QCOMPARE(statusOf(tb.id), Status::queued);
        QCOMPARE(statusOf(tc.id), Status::queued);
        // Pausing the running one frees the slot for the newest queued task.
        waitOrThrow(repo.pause(ta.id));
        QCOMPARE(statusOf(ta.id), Status::paused);
        // The freed slot goes to the newest queued task, tc, not the older tb.
        QCOMPARE(statusOf(tc.id), Status::active);
        QCOMPARE(statusOf(tb.id), Status::queued);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(tb.id), Status::completed, 10000);
        QCOMPARE(statusOf(tc.id), Status::completed);
        QCOMPARE(statusOf(ta.id), Status::paused);

        // Pausing a queued task, resuming a completed one.
        waitOrThrow(repo.resume(tc.id));
        QCOMPARE(statusOf(tc.id), Status::completed);
        waitOrThrow(repo.setMaxConcurrentDownloads(50));
        // 50 is clamped to 20, and the clamped value is what reaches the preferences.
        QCOMPARE(repo.maxConcurrent(), 20);
        QCOMPARE(m_prefs->getMaxConcurrentDownloads(), 20);
        // With more slots, the paused task resumes and finishes with the exact bytes.
        waitOrThrow(repo.resume(ta.id));
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(ta.id), Status::completed, 15000);
        QCOMPARE(readFile(ta.filePath), data);
    }

    void pauseThenResumeQuicklyKeepsOneTransfer()
    {
        const QByteArray data = randomBytes(100000, 15);
        // An ETag and a limited rate, so the pause falls mid-transfer and the resume can continue
        // the part.
        const QString path = serve(data, opts("{\"rate\":100000,\"etag\":\"\\\"p\\\"\"}"));
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        const auto t = enqueue(m_server.url(path).toString());
        QTRY_VERIFY_WITH_TIMEOUT(task(t.id)->receivedBytes > 0, 10000);
        // Paused and resumed back to back: the stopping transfer and the new one must not both
        // write the file, or the bytes below would differ.
        waitOrThrow(repo.pause(t.id));
        waitOrThrow(repo.resume(t.id));
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(t.id), Status::completed, 15000);
        QCOMPARE(readFile(t.filePath), data);
    }

    void deleteStopsTransferAndRemovesFile()
    {
        const QByteArray data = randomBytes(200000, 16);
        const QString path = serve(data, opts("{\"rate\":50000}"));
        const QString done = serve(randomBytes(500, 17));
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        const auto finished = enqueue(m_server.url(done).toString());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(finished.id), Status::completed, 10000);
        const auto t = enqueue(m_server.url(path).toString());
        QTRY_VERIFY_WITH_TIMEOUT(task(t.id)->receivedBytes > 0, 10000);
        // One running task, one finished, and an unknown id that is ignored.
        waitOrThrow(repo.deleteMany({t.id, finished.id, QStringLiteral("nope")}));
        // The list is emptied at once, before the running transfer has stopped.
        QVERIFY(repo.tasks().isEmpty());
        // The finished file is gone by the time deleteMany returns.
        QVERIFY(!QFile::exists(finished.filePath));
        // The running transfer stops on the worker, then its partial file goes.
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(t.filePath), 10000);
        QVERIFY(repo.tasks().isEmpty());
        QVERIFY(repo.flushQueueFile());
        // Flushing stores the empty list.
        QCOMPARE(DownloadQueueFile::read(repo.queueFilePath()).tasks.size(), 0);
    }

    // Deletions still waiting for the worker when the engine goes end then: the caller's wait
    // finishes instead of holding its frame for good, and the rest of the list is left alone.
    void deletesWaitingOnTheWorkerEndWhenTheEngineGoes()
    {
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        const auto first = enqueue(m_server.url(serve(randomBytes(300, 51))).toString());
        const auto second = enqueue(m_server.url(serve(randomBytes(300, 52))).toString());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(first.id), Status::completed, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(second.id), Status::completed, 10000);
        auto deleting = repo.deleteMany({first.id, second.id});
        // The first file is still being removed on the worker.
        QVERIFY(!deleting.isReady()); // the first file is being removed on the worker
        // Destroying the engine now must finish the pending deletion's wait.
        m_repo.reset();
        QVERIFY(deleting.isReady());
        QVERIFY(!QFile::exists(first.filePath));
        // The second file was never reached.
        QVERIFY(QFile::exists(second.filePath));
    }

    void downloadFolderSetting()
    {
        auto &repo = engine();
        const QString custom = m_home->path() + QStringLiteral("/custom/deep");
        // Spaces around the path are trimmed; missing folders are created.
        waitOrThrow(repo.setDownloadsDirectory(QStringLiteral("  ") + custom + QStringLiteral(" ")));
        QVERIFY(QDir(custom).exists());
        QCOMPARE(m_prefs->getDownloadDirectory(), custom);
        QCOMPARE(waitOrThrow(repo.getDownloadsDirectoryPath()), custom);
        const QString path = serve(randomBytes(100, 18));
        // New tasks go into the chosen folder.
        const auto t = enqueue(m_server.url(path).toString());
        QVERIFY(t.filePath.startsWith(custom + QLatin1Char('/')));
        // An empty path clears the setting and falls back to the default folder.
        waitOrThrow(repo.setDownloadsDirectory(QString()));
        QCOMPARE(m_prefs->getDownloadDirectory(), QString());
        QVERIFY(waitOrThrow(repo.getDownloadsDirectoryPath()).endsWith(QStringLiteral("/Documents/zelmora")));
        // An existing task keeps the path it was given.
        QCOMPARE(task(t.id)->filePath, t.filePath);
    }

    // A queue file is only strings: a task whose path leads out of the download folders is shown as
    // damaged and its path is never written, opened or deleted. The empty path is the engine's own
    // "not assigned yet" and gets a fresh path inside the folder.
    void hostilePathsAreNeverTouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("up and out with ..") << QStringLiteral("dotdot") << true;
        QTest::newRow("absolute elsewhere") << QStringLiteral("elsewhere") << true;
        QTest::newRow("symbolic link out") << QStringLiteral("link") << true;
        QTest::newRow("the folder itself") << QStringLiteral("folder") << true;
        QTest::newRow("a folder below it") << QStringLiteral("below") << true;
        QTest::newRow("empty path") << QStringLiteral("empty") << false;
        QTest::newRow("a file in the folder") << QStringLiteral("inside") << false;
    }

    void hostilePathsAreNeverTouched()
    {
        QFETCH(QString, kind);
        QFETCH(bool, damaged);
        const QString docs = QDir(m_home->path()).filePath(QStringLiteral("Documents/zelmora"));
        QVERIFY(QDir().mkpath(docs + QStringLiteral("/sub")));
        // A file outside the download folders that no action may write, open or delete.
        const QString victim = m_home->path() + QStringLiteral("/.bashrc");
        QVERIFY(writeFile(victim, "precious"));
        QVERIFY(writeFile(docs + QStringLiteral("/sub/kept.mkv"), "kept"));
        QString path;
        if (kind == QLatin1String("dotdot"))
            path = docs + QStringLiteral("/../../.bashrc");
        else if (kind == QLatin1String("elsewhere"))
            path = victim;
        else if (kind == QLatin1String("link")) {
            path = docs + QStringLiteral("/video.mkv");
            // A link inside the folder pointing at the victim.
            QVERIFY(QFile::link(victim, path));
        } else if (kind == QLatin1String("folder"))
            path = docs;
        else if (kind == QLatin1String("below"))
            path = docs + QStringLiteral("/sub/kept.mkv");
        else if (kind == QLatin1String("inside"))
            path = docs + QStringLiteral("/video.mkv");

        const QByteArray data = randomBytes(4000, 40);
        const QString served = serve(data);
        DownloadTask paused;
        paused.id = QStringLiteral("200");
        paused.url = m_server.url(served).toString();
        paused.title = QStringLiteral("planted");
        paused.filePath = path;
        paused.status = Status::paused;
        paused.createdAt = QDateTime::currentDateTime();
        // A completed entry with the same path, and an address made distinct by its query so the
        // two entries stay separate.
        DownloadTask completed = paused;
        completed.id = QStringLiteral("201");
        completed.url = paused.url + QStringLiteral("?done");
        completed.status = Status::completed;
        seedQueue({completed, paused});

        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        // The expected problem for the paused entry in this row.
        const auto expected = damaged ? DownloadTaskProblem::damagedPath : DownloadTaskProblem::none;
        QCOMPARE(task(paused.id)->problem, expected);
        // The empty path is skipped for the completed entry; any other path that is not damaged
        // holds no file here, so it shows as missing.
        if (!path.isEmpty())
            QCOMPARE(task(completed.id)->problem, damaged ? DownloadTaskProblem::damagedPath
                                                          : DownloadTaskProblem::fileMissing);

        // Resume writes nothing there. Downloading the address again makes a fresh download, with a
        // fresh file in the download folder, in a damaged task's place.
        waitOrThrow(repo.resume(paused.id));
        // The resume above must write nothing. Enqueueing the paused entry's address again reuses
        // the entry when its path is usable, and otherwise replaces it with a new task.
        const DownloadTask again = enqueue(paused.url);
        QCOMPARE(again.id != paused.id, damaged);
        QCOMPARE(!task(paused.id), damaged);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(again.id), Status::completed, 10000);
        const QString written = task(again.id)->filePath;
        // The new file lies directly in the download folder, not in a subfolder.
        QVERIFY(written.startsWith(docs + QLatin1Char('/')));
        QVERIFY(!written.mid(docs.size() + 1).contains(QLatin1Char('/')));
        if (damaged)
            QVERIFY(written != path);
        QCOMPARE(readFile(written), data);
        // Reveal leaves no trace to check here; the guard it shares is tested on its own.
        waitOrThrow(repo.revealInFileManager(path));

        // Deleting removes the entries and nothing that the path names outside.
        waitOrThrow(repo.deleteMany({again.id, completed.id}));
        QVERIFY(!task(again.id) && !task(completed.id));
        // Neither the victim nor the file below the folder was touched by the deletion.
        QCOMPARE(readFile(victim), QByteArray("precious"));
        QCOMPARE(readFile(docs + QStringLiteral("/sub/kept.mkv")), QByteArray("kept"));
        QVERIFY(QFileInfo(docs).isDir());
        // The link itself is left in place.
        if (kind == QLatin1String("link"))
            QVERIFY(QFileInfo(path).isSymLink());
    }

    // Only a file the engine made itself, as it left it, is ever written, played, shown or deleted.
    // Whatever else a queue entry names (a file of the user's, one put in the place of a finished
    // download) shows as damaged and stays as it is, whatever folders the preferences list; a new
    // file is made only where new downloads go.
    void onlyFilesTheEngineMadeAreTouched_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("status");
        QTest::newRow("planted earlier folders, paused entry naming a home file")
            << QStringLiteral("planted") << int(Status::paused);
        QTest::newRow("planted earlier folders, completed entry naming a home file")
            << QStringLiteral("planted") << int(Status::completed);
        QTest::newRow("planted earlier folders, paused entry naming a new home file")
            << QStringLiteral("plantedNew") << int(Status::paused);
        QTest::newRow("user's own file in the download folder, completed entry")
            << QStringLiteral("userFile") << int(Status::completed);
        QTest::newRow("user's own file in the download folder, paused entry")
            << QStringLiteral("userFile") << int(Status::paused);
        QTest::newRow("finished download replaced by another file")
            << QStringLiteral("replaced") << int(Status::completed);
        QTest::newRow("finished download rewritten in place")
            << QStringLiteral("rewritten") << int(Status::completed);
    }

    void onlyFilesTheEngineMadeAreTouched()
    {
        QFETCH(QString, kind);
        QFETCH(int, status);
        const QString home = m_home->path();
        const QString docs = home + QStringLiteral("/Documents/zelmora");
        QVERIFY(QDir().mkpath(docs));
        const QByteArray data = randomBytes(4000, 50);
        const QString url = m_server.url(serve(data)).toString();
        QStringList shown;
        QString id;
        QString path;
        QByteArray kept;
        // The engine makes the file itself, then another program changes it while the engine runs.
        if (kind == QLatin1String("replaced") || kind == QLatin1String("rewritten")) {
            auto &repo = engineShowingInto(&shown);
            QVERIFY(waitOrThrow(repo.init()));
            id = enqueue(url).id;
            QTRY_COMPARE_WITH_TIMEOUT(statusOf(id), Status::completed, 10000);
            path = task(id)->filePath;
            // Before the change the engine's own file plays.
            QVERIFY(plays(id));
            // Changed while the engine runs: playing looks again.
            if (kind == QLatin1String("replaced")) {
                // Another file of the same length in its place; the engine's own is kept aside.
                kept = randomBytes(4000, 51);
                // The engine's file is moved aside and another of the same length takes its path,
                // so the length alone does not reveal it.
                QVERIFY(QFile::rename(path, path + QStringLiteral(".kept")));
                QVERIFY(writeFile(path, kept));
            } else {
                // Appending 27 bytes changes the file in place, keeping its inode.
                kept = data + QByteArray("appended by another program");
                QFile file(path);
                QVERIFY(file.open(QIODevice::Append));
                // The appended text is 27 bytes long.
                QCOMPARE(file.write("appended by another program"), qint64(27));
            }
        } else {
            // A user's file in the download folder, or a file in the home, named by a planted
            // entry.
            path = kind == QLatin1String("userFile") ? docs + QStringLiteral("/user-doc.pdf")
                                                     : home + QStringLiteral("/.profile");
            // A path in the home where no file exists yet.
            if (kind == QLatin1String("plantedNew"))
                path = home + QStringLiteral("/.planted.desktop");
            else
                kept = QByteArray("the user's own bytes\n");
            // plantedNew writes no file, leaving kept empty.
            if (!kept.isEmpty())
                QVERIFY(writeFile(path, kept));
            DownloadTask entry;
            entry.id = QStringLiteral("300");
            entry.url = url;
            entry.title = QStringLiteral("planted");
            entry.filePath = path;
            entry.status = Status(status);
            entry.receivedBytes = kept.size();
            // A completed entry claims the file's own length; a paused one claims the served
            // file's total.
            entry.totalBytes = status == int(Status::completed) ? kept.size() : data.size();
            entry.createdAt = QDateTime::currentDateTime();
            seedQueue({entry});
            id = entry.id;
            auto &repo = engineShowingInto(&shown);
            // Adds the root and the home as earlier download folders before start-up, so the
            // preferences list folders that cover the planted path.
            if (kind.startsWith(QLatin1String("planted"))) {
                waitOrThrow(m_prefs->addEarlierDownloadDirectory(QStringLiteral("/")));
                waitOrThrow(m_prefs->addEarlierDownloadDirectory(home));
            }
            QVERIFY(waitOrThrow(repo.init()));
        }
        // Both branches leave the engine in m_repo.
        DownloadRepository &repo = *m_repo;
        // A finished entry without a record, naming a file in the download folder as long as it says,
        // is taken in: played and shown, never written or deleted.
        const bool takenIn = kind == QLatin1String("userFile") && status == int(Status::completed);
        // plantedNew names no file, so it is neither taken in nor damaged; the engine downloads it
        // into a fresh file of its own.
        const bool foreign = kind != QLatin1String("plantedNew") && !takenIn;
        QCOMPARE(plays(id), takenIn);
        QCOMPARE(task(id)->problem, foreign ? DownloadTaskProblem::damagedPath : DownloadTaskProblem::none);

        // Resume writes nothing there; downloading the address again makes a fresh download, with a
        // fresh file, in the damaged entry's place.
        waitOrThrow(repo.resume(id));
        const DownloadTask again = enqueue(url);
        if (takenIn) {
            // The taken-in entry stays the same task and its file keeps the user's bytes.
            QCOMPARE(again.id, id);
            QCOMPARE(readFile(path), kept);
        } else if (foreign) {
            QVERIFY(!task(id));
            QVERIFY(again.id != id);
            QVERIFY(again.filePath != path);
            QVERIFY(again.filePath.startsWith(docs + QLatin1Char('/')));
            // The damaged entry is gone from the list.
            QCOMPARE(idsOf(repo.tasks()), QStringList{again.id});
            QTRY_COMPARE_WITH_TIMEOUT(statusOf(again.id), Status::completed, 10000);
            QCOMPARE(readFile(again.filePath), data);
            // The damaged entry's path still holds what was there.
            QCOMPARE(readFile(path), kept);
            QVERIFY(plays(again.id));
            id = again.id;
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(statusOf(id), Status::completed, 10000);
            // The planted path was never created; the download went into the download folder
            // instead.
            QVERIFY(!QFileInfo::exists(path));
            QVERIFY(task(id)->filePath.startsWith(docs + QLatin1Char('/')));
            QCOMPARE(readFile(task(id)->filePath), data);
            QVERIFY(plays(id));
        }
        waitOrThrow(repo.revealInFileManager(path));
        // Only a taken-in file is shown; a damaged path is not, and plantedNew's path does not
        // exist.
        QCOMPARE(shown, takenIn ? QStringList{path} : QStringList{});

        // Deleting removes the entry and its own file; a file it did not make stays as it is.
        const QString own = task(id)->filePath;
        waitOrThrow(repo.deleteTask(id));
        QVERIFY(!task(id));
        // A taken-in file is never deleted; otherwise the entry's own file goes.
        if (takenIn)
            QCOMPARE(readFile(path), kept);
        else
            QVERIFY(!QFileInfo::exists(own));
        if (foreign)
            QCOMPARE(readFile(path), kept);
        if (kind == QLatin1String("replaced"))
            QCOMPARE(readFile(path + QStringLiteral(".kept")), data);
    }

    // Tasks of a version that kept no file records. A finished download that looks exactly as that
    // version left it (the task's length, directly in the current or default folder) is taken in to
    // be played and shown; it is never deleted, since a planted entry could have named a file of the
    // user's. Everything else without a record shows as damaged and is left alone.
    void tasksOfAnEarlierVersion_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("taken");
        QTest::newRow("finished, as that version left it") << QStringLiteral("finished") << true;
        QTest::newRow("finished, of another length") << QStringLiteral("otherLength") << false;
        QTest::newRow("finished, in an earlier folder") << QStringLiteral("earlierFolder") << false;
        QTest::newRow("paused, with its partial file") << QStringLiteral("paused") << false;
        QTest::newRow("finished, listed after the upgrade") << QStringLiteral("later") << true;
    }

    void tasksOfAnEarlierVersion()
    {
        QFETCH(QString, kind);
        QFETCH(bool, taken);
        const QString docs = m_home->path() + QStringLiteral("/Documents/zelmora");
        const QString earlier = m_home->path() + QStringLiteral("/old downloads");
        // Only the earlierFolder row uses a folder other than the default one.
        const QString folder = kind == QLatin1String("earlierFolder") ? earlier : docs;
        QVERIFY(QDir().mkpath(folder));
        // Marks the database as predating the download file records, so there is no record for the
        // file below.
        writeVersionTwoDatabase();
        const QByteArray data = randomBytes(3000, 52);
        // The server holds other bytes than the file on disk, so any download into that file would
        // show in its contents.
        const QString url = m_server.url(serve(randomBytes(5000, 53))).toString();
        DownloadTask old;
        old.id = QStringLiteral("400");
        old.url = url;
        old.title = QStringLiteral("old");
        old.filePath = folder + QStringLiteral("/old.mkv");
        old.status = kind == QLatin1String("paused") ? Status::paused : Status::completed;
        old.receivedBytes = data.size();
        // otherLength claims one byte more than the file has, paused claims the served total, the
        // others the file's own length.
        old.totalBytes = kind == QLatin1String("otherLength") ? data.size() + 1
                         : kind == QLatin1String("paused")    ? 5000
                                                              : data.size();
        old.createdAt = QDateTime::currentDateTime();
        QVERIFY(writeFile(old.filePath, data));
        QStringList shown;
        // A start with an empty queue before the entry is listed.
        if (kind == QLatin1String("later")) {
            // The first start of the new version, with nothing in the queue yet.
            auto &first = engineShowingInto(&shown);
            QVERIFY(waitOrThrow(first.init()));
            m_repo.reset();
        }
        seedQueue({old});
        auto &repo = engineShowingInto(&shown);
        if (kind == QLatin1String("earlierFolder"))
            waitOrThrow(m_prefs->addEarlierDownloadDirectory(earlier));
        QVERIFY(waitOrThrow(repo.init()));
        QCOMPARE(task(old.id)->problem, taken ? DownloadTaskProblem::none : DownloadTaskProblem::damagedPath);
        QCOMPARE(plays(old.id), taken);
        waitOrThrow(repo.revealInFileManager(old.filePath));
        QCOMPARE(shown, taken ? QStringList{old.filePath} : QStringList{});
        // A resume followed by another download to its end: if the resume had set anything going,
        // it would have reached the server by then.
        waitOrThrow(repo.resume(old.id));
        runLaterDownload();
        // Status and bytes are unchanged.
        QCOMPARE(statusOf(old.id), old.status);
        QCOMPARE(readFile(old.filePath), data);

        // The next start still plays it, and never writes or deletes it.
        QVERIFY(repo.flushQueueFile());
        m_repo.reset();
        auto &next = engine();
        QVERIFY(waitOrThrow(next.init()));
        QCOMPARE(plays(old.id), taken);
        // Deleting removes the entry only; the file keeps its bytes.
        waitOrThrow(next.deleteTask(old.id));
        QVERIFY(!task(old.id));
        QCOMPARE(readFile(old.filePath), data);
    }

    // A finished download taken in without a record is only read, whatever its entry says at a later
    // start and whatever marks the database as upgraded again: never resumed, retried or downloaded
    // into. A hard link is never taken in.
    void takenInFilesAreOnlyRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("laterStatus");
        QTest::newRow("user's file, later paused") << QStringLiteral("userFile") << int(Status::paused);
        QTest::newRow("user's file, later failed") << QStringLiteral("userFile") << int(Status::error);
        QTest::newRow("hard link to a home file, later paused") << QStringLiteral("hardLink") << int(Status::paused);
        QTest::newRow("hard link to a home file, later failed") << QStringLiteral("hardLink") << int(Status::error);
    }

    void takenInFilesAreOnlyRead()
    {
        QFETCH(QString, kind);
        QFETCH(int, laterStatus);
        const QString docs = m_home->path() + QStringLiteral("/Documents/zelmora");
        QVERIFY(QDir().mkpath(docs));
        const QString profile = m_home->path() + QStringLiteral("/.profile");
        // The user's bytes, held both by the home file and by the file in the download folder.
        const QByteArray own("the user's own forty-two bytes, as typed\n");
        QVERIFY(writeFile(profile, own));
        const QString path = docs + QStringLiteral("/user-doc.pdf");
        if (kind == QLatin1String("hardLink"))
            QCOMPARE(::link(QFile::encodeName(profile).constData(), QFile::encodeName(path).constData()), 0);
        else
            QVERIFY(writeFile(path, own));
        // The entry is loaded as one from before the file records.
        writeVersionTwoDatabase();
        const QByteArray video = randomBytes(6000, 60);
        const QString url = m_server.url(serve(video)).toString();
        DownloadTask entry;
        entry.id = QStringLiteral("500");
        entry.url = url;
        entry.title = QStringLiteral("taken");
        entry.filePath = path;
        entry.status = Status::completed;
        // The entry claims the exact length of the file it names.
        entry.receivedBytes = own.size();
        entry.totalBytes = own.size();
        entry.createdAt = QDateTime::currentDateTime();
        seedQueue({entry});
        auto &first = engine();
        QVERIFY(waitOrThrow(first.init()));
        // The plain file is taken in and plays; the hard link is not.
        QCOMPARE(plays(entry.id), kind == QLatin1String("userFile"));
        m_repo.reset();

        // The entry edited, and the database's version set back so that it is upgraded again.
        entry.status = Status(laterStatus);
        seedQueue({entry});
        {
            SqlPeek peek(ZelmoraDB::defaultPath());
            // Putting the version back makes the next start run the upgrade again.
            QCOMPARE(peek.exec(QStringLiteral("PRAGMA user_version = 2")), QString());
        }
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        // After the repeated upgrade the entry is damaged in both rows.
        QCOMPARE(task(entry.id)->problem, DownloadTaskProblem::damagedPath);
        waitOrThrow(repo.resume(entry.id));
        runLaterDownload();
        // Status and file bytes unchanged: the resume did nothing.
        QCOMPARE(statusOf(entry.id), Status(laterStatus));
        QCOMPARE(readFile(path), own);
        // Downloading the address again from the title page: a fresh download, beside it.
        const DownloadTask again = enqueue(url);
        // Enqueueing the address gives a new task in place of the old entry.
        QVERIFY(again.id != entry.id);
        QVERIFY(!task(entry.id));
        QVERIFY(again.filePath != path);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(again.id), Status::completed, 10000);
        QCOMPARE(readFile(again.filePath), video);
        QCOMPARE(readFile(path), own);
        // Neither name of the user's file was written.
        QCOMPARE(readFile(profile), own);
    }

    // Two entries of the queue file with one id, a finished download and a planted one: each gets an
    // id of its own, and deleting the planted one removes that row alone and no file of the other.
    void repeatedIdsActOnOneRowEach_data()
    {
        QTest::addColumn<bool>("plantedFirst");
        QTest::newRow("the planted entry after the real one") << false;
        QTest::newRow("the planted entry before the real one") << true;
    }

    void repeatedIdsActOnOneRowEach()
    {
        QFETCH(bool, plantedFirst);
        const QString profile = m_home->path() + QStringLiteral("/.profile");
        QVERIFY(writeFile(profile, "export PATH\n"));
        const QByteArray data = randomBytes(3000, 61);
        auto &first = engine();
        QVERIFY(waitOrThrow(first.init()));
        const QString realId = enqueue(m_server.url(serve(data)).toString()).id;
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(realId), Status::completed, 10000);
        const DownloadTask real = *task(realId);
        m_repo.reset();

        // A copy of the real entry with its id, another address, and the user's file under the
        // length that file has.
        DownloadTask planted = real;
        planted.url = real.url + QStringLiteral("?planted");
        planted.filePath = profile;
        // "export PATH\n" is 12 bytes, so the planted entry's length matches the file it names.
        planted.receivedBytes = 12;
        planted.totalBytes = 12;
        seedQueue(plantedFirst ? QList<DownloadTask>{planted, real} : QList<DownloadTask>{real, planted});
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        const QList<DownloadTask> tasks = repo.tasks();
        QCOMPARE(tasks.size(), 2);
        // The repeated id is split into two.
        QVERIFY(tasks.at(0).id != tasks.at(1).id);
        // The list keeps the queue file's order, so the planted entry is found by its position.
        const QString plantedId = tasks.at(plantedFirst ? 0 : 1).id;
        // The real entry keeps the id and path in either order.
        QCOMPARE(task(realId)->filePath, real.filePath);
        QCOMPARE(task(plantedId)->filePath, profile);
        QCOMPARE(task(plantedId)->problem, DownloadTaskProblem::damagedPath);
        QVERIFY(plays(realId));

        waitOrThrow(repo.deleteTask(plantedId));
        // Only the planted entry was removed.
        QCOMPARE(idsOf(repo.tasks()), QStringList{realId});
        QCOMPARE(readFile(real.filePath), data);
        // The file the planted entry named is untouched.
        QCOMPARE(readFile(profile), QByteArray("export PATH\n"));
        QVERIFY(plays(realId));
        m_repo.reset();
        // After a restart only the real entry is loaded.
        auto &next = engine();
        QVERIFY(waitOrThrow(next.init()));
        QCOMPARE(idsOf(next.tasks()), QStringList{realId});
        QVERIFY(plays(realId));
    }

    // The engine's own file is known by what a faithful copy keeps, so a finished download survives a
    // backup put back or a disk mounted again; one whose record was lost with the database is taken
    // in (played, never deleted) and the start-up notice says so. Anything else in its place stays
    // refused.
    void downloadsSurviveBackupsAndLostRecords_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("playable");
        QTest::addColumn<bool>("deletes");
        // A backup put back with cp -a: new inodes and birth times, same names, bytes and times.
        QTest::newRow("restored with times kept (cp -a)") << QStringLiteral("restored") << true << true;
        QTest::newRow("new device and inode, path, size and time the same")
            << QStringLiteral("otherDevice") << true << true;
        QTest::newRow("no birth time recorded") << QStringLiteral("noBirthTime") << true << true;
        // Without the database there is no record: the file is taken in, playable but never
        // deleted.
        QTest::newRow("database set aside") << QStringLiteral("databaseGone") << true << false;
        QTest::newRow("database damaged") << QStringLiteral("databaseDamaged") << true << false;
        QTest::newRow("a hard link in its place") << QStringLiteral("hardLink") << false << false;
        QTest::newRow("a symbolic link in its place") << QStringLiteral("symlink") << false << false;
        QTest::newRow("the same path, another size") << QStringLiteral("otherSize") << false << false;
        QTest::newRow("the same path, another time") << QStringLiteral("otherTime") << false << false;
        QTest::newRow("a file saved later at a deleted download's path")
            << QStringLiteral("savedLater") << false << false;
    }

    void downloadsSurviveBackupsAndLostRecords()
    {
        QFETCH(QString, change);
        QFETCH(bool, playable);
        QFETCH(bool, deletes);
        // Drains notices left from earlier tests, so the check below sees only this start's.
        StartupNotices::take();
        const QString docs = m_home->path() + QStringLiteral("/Documents/zelmora");
        const QByteArray data = randomBytes(5000, 62);
        auto &first = engine();
        QVERIFY(waitOrThrow(first.init()));
        const QString id = enqueue(m_server.url(serve(data)).toString()).id;
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(id), Status::completed, 10000);
        const DownloadTask done = *task(id);
        const QString path = done.filePath;
        // The savedLater row deletes the download, and with it the file and its record, before the
        // engine goes.
        if (change == QLatin1String("savedLater"))
            waitOrThrow(first.deleteTask(id));
        m_repo.reset();

        const QString db = ZelmoraDB::defaultPath();
        // Read before any change, so later rows can reuse the modification time.
        const auto modified = QFileInfo(path).lastModified();
        // What the path should hold when the engine refuses to delete it.
        QByteArray left = data; // what the path holds afterwards
        if (change == QLatin1String("restored")) {
            QVERIFY(restoreWithTimesKept(docs));
        } else if (change == QLatin1String("otherDevice") || change == QLatin1String("noBirthTime")) {
            SqlPeek peek(db);
            // Changes the stored device and inode, or clears the stored birth time, leaving size
            // and modification time as they are.
            QCOMPARE(peek.exec(change == QLatin1String("noBirthTime")
                                   ? QStringLiteral("UPDATE DownloadFile SET birthTime = 0")
                                   : QStringLiteral("UPDATE DownloadFile SET device = device + 1, inode = inode + 1")),
                     QString());
        } else if (change == QLatin1String("databaseGone")) {
            // The database is moved aside with its WAL and shared-memory files, so the next start
            // finds none.
            for (const char *suffix : {"", "-wal", "-shm"})
                QFile::rename(db + QLatin1String(suffix), db + QLatin1String(suffix) + QStringLiteral(".aside"));
        } else if (change == QLatin1String("databaseDamaged")) {
            for (const char *suffix : {"-wal", "-shm"})
                QFile::remove(db + QLatin1String(suffix));
            // The database is overwritten with 8192 bytes that are no SQLite file.
            QVERIFY(writeFile(db, QByteArray(8192, 'x')));
        } else if (change == QLatin1String("hardLink")) {
            // Another file of the same length and time, with a second name in the home.
            left = randomBytes(data.size(), 63);
            // A home file of the same length that, given the same modification time, becomes the
            // download's path through a hard link.
            const QString other = m_home->path() + QStringLiteral("/kept.bin");
            QVERIFY(writeFile(other, left));
            QFile file(other);
            QVERIFY(file.open(QIODevice::ReadWrite) && file.setFileTime(modified, QFileDevice::FileModificationTime));
            file.close();
            QVERIFY(QFile::remove(path));
            // link(2) returns 0 when the second name is made.
            QCOMPARE(::link(QFile::encodeName(other).constData(), QFile::encodeName(path).constData()), 0);
        } else if (change == QLatin1String("symlink")) {
            QVERIFY(QFile::rename(path, path + QStringLiteral(".real")));
            // The original is kept under another name and a symbolic link takes its path.
            QVERIFY(QFile::link(path + QStringLiteral(".real"), path));
        } else if (change == QLatin1String("otherSize")) {
            // One byte longer.
            left = data + "x";
            QVERIFY(writeFile(path, left));
        } else if (change == QLatin1String("otherTime")) {
            QFile file(path);
            // Only the modification time moves, by five seconds.
            QVERIFY(file.open(QIODevice::ReadWrite)
                    && file.setFileTime(modified.addSecs(5), QFileDevice::FileModificationTime));
        } else if (change == QLatin1String("savedLater")) {
            // The user saves another file there, and an old copy of the queue file comes back.
            left = QByteArray("a letter saved later\n");
            // A file of the user's saved at the deleted download's path.
            QVERIFY(writeFile(path, left));
            // The queue file again lists the deleted download.
            seedQueue({done});
        }

        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        QCOMPARE(plays(id), playable);
        QCOMPARE(task(id)->problem, playable ? DownloadTaskProblem::none : DownloadTaskProblem::damagedPath);
        // Only the rows that lose the database are expected to produce the notice checked next.
        const bool lost = change.startsWith(QLatin1String("database"));
        // The start-up notice about the download file records appears exactly when the records
        // were lost.
        QCOMPARE(StartupNotices::take().contains(QString::fromUtf8("سابقه فایل‌های دانلود")), lost);
        // A resume and a delete in every row; `deletes` decides whether the delete may remove the
        // file.
        waitOrThrow(repo.resume(id));
        waitOrThrow(repo.deleteTask(id));
        QVERIFY(!task(id));
        // When deleted, neither a file nor a dangling link is left at the path.
        if (deletes)
            QVERIFY(!QFileInfo::exists(path) && !QFileInfo(path).isSymLink());
        else if (change == QLatin1String("symlink"))
            QVERIFY(QFileInfo(path).isSymLink());
        else
            QCOMPARE(readFile(path), left);
        if (change == QLatin1String("symlink"))
            QCOMPARE(readFile(path + QStringLiteral(".real")), data);
    }

    // A partial download put back by a backup resumes where it was, into the same bytes.
    void partialDownloadRestoredByBackupResumes()
    {
        const QByteArray data = randomBytes(5000, 64);
        const QString served = serve(data, opts("{\"etag\":\"\\\"v1\\\"\"}"));
        const QString id = seedPartial(m_server.url(served).toString(), data.left(1000), QStringLiteral("\"v1\""),
                                       data.size());
        // The whole download folder, partial file included, is put back with new inodes.
        QVERIFY(restoreWithTimesKept(m_home->path() + QStringLiteral("/Documents/zelmora")));
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        // The restored part is still recognized as the engine's own.
        QCOMPARE(task(id)->problem, DownloadTaskProblem::none);
        waitOrThrow(repo.resume(id));
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(id), Status::completed, 10000);
        QCOMPARE(readFile(task(id)->filePath), data);
        // The resume continues from the 1000 bytes restored.
        QCOMPARE(m_server.log().first().toObject().value(QStringLiteral("range")).toString(),
                 QStringLiteral("bytes=1000-"));
        const QString path = task(id)->filePath;
        waitOrThrow(repo.deleteTask(id));
        // The file is the engine's own, so deleting the task removes it.
        QVERIFY(!QFileInfo::exists(path));
    }

    // The transfer thread looks at the file itself just before it acts: what is put in place of the
    // engine's own file after the engine's check (a link, another file, a FIFO) is neither written
    // nor removed, and a FIFO holds nothing up.
    void transferThreadChecksTheFileItself_data()
    {
        QTest::addColumn<QString>("act");
        QTest::addColumn<QString>("swap");
        for (const char *act : {"write", "resume", "delete"}) {
            for (const char *swap : {"link", "file", "fifo"}) {
                // Three acts times three swaps: nine rows.
                QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(QLatin1String(act), QLatin1String(swap))))
                    << QString::fromLatin1(act) << QString::fromLatin1(swap);
            }
        }
    }

    void transferThreadChecksTheFileItself()
    {
        QFETCH(QString, act);
        QFETCH(QString, swap);
        // A home file that the swapped-in link points at; it must stay unchanged.
        const QString victim = m_home->path() + QStringLiteral("/.profile");
        QVERIFY(writeFile(victim, "precious"));
        const QByteArray planted("another file of the user's");
        const QByteArray data = randomBytes(5000, 65);
        const QString url = m_server.url(serve(data, opts("{\"etag\":\"\\\"v1\\\"\"}"))).toString();
        // The hook swaps once: exchange(false) disarms it on its first call, and any later call
        // does nothing.
        std::atomic<bool> armed{false};
        // On the transfer thread, between the engine's check and the act: the engine's file is moved
        // aside and something else put in its place.
        const auto swapFile = [&armed, &victim, &planted, swap](const QString &path) {
            if (!armed.exchange(false))
                return;
            // The engine's file keeps its bytes under the .ours name.
            QFile::rename(path, path + QStringLiteral(".ours"));
            if (swap == QLatin1String("link"))
                QFile::link(victim, path);
            else if (swap == QLatin1String("file"))
                (void)writeFile(path, planted);
            else
                ::mkfifo(QFile::encodeName(path).constData(), 0600);
        };
        // Only the resume row starts from a seeded 1000-byte part with a matching ETag.
        const QString seeded = act == QLatin1String("resume")
                                   ? seedPartial(url, data.left(1000), QStringLiteral("\"v1\""), data.size())
                                   : QString();
        // The hook runs on the transfer thread before each file act.
        auto &repo = engine(2, [&swapFile](DownloadRepository::Options &options) { options.beforeFileAct = swapFile; });
        QVERIFY(waitOrThrow(repo.init()));
        QString id;
        QByteArray ours;
        if (act == QLatin1String("write")) {
            // Armed before enqueue, so the first file act of the new transfer meets the swap.
            armed = true;
            id = enqueue(url).id;
        } else if (act == QLatin1String("resume")) {
            id = seeded;
            ours = data.left(1000);
            armed = true;
            waitOrThrow(repo.resume(id));
        } else {
            id = enqueue(url).id;
            // The delete row first finishes a download, then arms the hook.
            QTRY_COMPARE_WITH_TIMEOUT(statusOf(id), Status::completed, 10000);
            ours = data;
        }
        // Read after the act has started, still naming the task's own path.
        const QString path = task(id)->filePath;
        if (act == QLatin1String("delete")) {
            armed = true;
            waitOrThrow(repo.deleteTask(id));
            // The entry is removed even though its file was swapped.
            QVERIFY(!task(id));
        } else {
            // Writing and resuming stop with an error and mark the path damaged.
            QTRY_COMPARE_WITH_TIMEOUT(statusOf(id), Status::error, 10000);
            QCOMPARE(task(id)->problem, DownloadTaskProblem::damagedPath);
        }
        // Disarmed, so the swap did happen.
        QVERIFY(!armed);
        // The moved-aside file holds what the engine had there: nothing for a new download, the
        // seeded part for a resume, the whole file for a delete.
        QCOMPARE(readFile(path + QStringLiteral(".ours")), ours);
        QCOMPARE(readFile(victim), QByteArray("precious"));
        if (swap == QLatin1String("link"))
            QVERIFY(QFileInfo(path).isSymLink());
        else if (swap == QLatin1String("file"))
            QCOMPARE(readFile(path), planted);
        else
            QVERIFY(!QFileInfo(path).isFile() && QFileInfo::exists(path));
        m_repo.reset(); // before the hook's captures go
    }

    // A record written just before the engine closes is in the database at the next start: the
    // finished download is the engine's own there (deleting it removes its file), not one taken in.
    void recordWrittenOnTheWayOutIsKept()
    {
        const QByteArray data = randomBytes(4000, 66);
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        const QString id = enqueue(m_server.url(serve(data)).toString()).id;
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(id), Status::completed, 10000);
        const QString path = task(id)->filePath;
        // The engine is destroyed right after completion, so the record is written on its way out.
        m_repo.reset();
        {
            SqlPeek peek(ZelmoraDB::defaultPath());
            const QList<QVariantList> rows =
                peek.rows(QStringLiteral("SELECT complete, size, adopted FROM DownloadFile WHERE taskId = '%1'").arg(id));
            QCOMPARE(rows.size(), 1);
            QCOMPARE(rows.first().at(0).toInt(), 1);
            QCOMPARE(rows.first().at(1).toLongLong(), qint64(data.size()));
            QCOMPARE(rows.first().at(2).toInt(), 0);
        }
        auto &next = engine();
        QVERIFY(waitOrThrow(next.init()));
        QVERIFY(plays(id));
        waitOrThrow(next.deleteTask(id));
        // Deleting removes the file, as for any download of the engine's own.
        QVERIFY(!QFileInfo::exists(path));
    }

    // Tasks keep the folder they were made in when the user picks another one.
    void tasksOfAnEarlierFolderStayUsable()
    {
        const QByteArray data = randomBytes(1500, 41);
        const QString served = serve(data);
        auto &repo = engine();
        const QString first = m_home->path() + QStringLiteral("/first");
        // Set before start-up; the folder is made here.
        waitOrThrow(repo.setDownloadsDirectory(first));
        QVERIFY(waitOrThrow(repo.init()));
        const auto t = enqueue(m_server.url(served).toString());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(t.id), Status::completed, 10000);
        // The folder is changed after the download is done.
        waitOrThrow(repo.setDownloadsDirectory(m_home->path() + QStringLiteral("/second")));
        QVERIFY(repo.flushQueueFile());
        m_repo.reset();

        // Next run: the first folder is remembered as an earlier one.
        auto &next = engine();
        QVERIFY(waitOrThrow(next.init()));
        // The first folder is remembered as an earlier one, so its file is not damaged.
        QCOMPARE(task(t.id)->problem, DownloadTaskProblem::none);
        waitOrThrow(next.deleteTask(t.id));
        // As the engine's own file, it is deleted with the task.
        QVERIFY(!QFile::exists(t.filePath));
    }

    // The download folder is made by the first download that needs it, not by start-up.
    void downloadFolderMadeOnlyWhenNeeded()
    {
        const QString docs = QDir(m_home->path()).filePath(QStringLiteral("Documents/zelmora"));
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        // Asking for the folder does not create it.
        QVERIFY(waitOrThrow(repo.getDownloadsDirectoryPath()).endsWith(QStringLiteral("/Documents/zelmora")));
        QVERIFY(!QFileInfo::exists(docs));
        runLaterDownload();
        // The first download creates it.
        QVERIFY(QFileInfo(docs).isDir());
    }

    // A completed task whose file is removed shows the file as missing, and one put back by hand is not
    // the engine's; it can still be deleted.
    void removedFileShowsAsMissing()
    {
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        const QString served = serve(randomBytes(700, 42));
        const auto t = enqueue(m_server.url(served).toString());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(t.id), Status::completed, 10000);
        QCOMPARE(task(t.id)->problem, DownloadTaskProblem::none);
        // The file is removed behind the engine's back.
        QVERIFY(QFile::remove(task(t.id)->filePath));
        // The problem is picked up within the timeout while the status stays completed.
        QTRY_COMPARE_WITH_TIMEOUT(task(t.id)->problem, DownloadTaskProblem::fileMissing, 10000);
        QCOMPARE(statusOf(t.id), Status::completed);
        // A file put back by hand at the path is not the engine's and shows as damaged.
        QVERIFY(writeFile(task(t.id)->filePath, "back"));
        QTRY_COMPARE_WITH_TIMEOUT(task(t.id)->problem, DownloadTaskProblem::damagedPath, 10000);
        QVERIFY(QFile::remove(task(t.id)->filePath));
        QTRY_COMPARE_WITH_TIMEOUT(task(t.id)->problem, DownloadTaskProblem::fileMissing, 10000);
        // The task can still be deleted when its file is missing.
        waitOrThrow(repo.deleteTask(t.id));
        QVERIFY(!task(t.id));
    }

    void diskFullIsAnError()
    {
        QTemporaryDir mountPoint;
        // Mounting needs privileges the test may lack, in which case the test is skipped. The
        // tmpfs holds 1 MiB.
        if (::mount("tmpfs", mountPoint.path().toLocal8Bit().constData(), "tmpfs", 0, "size=1m") != 0)
            QSKIP("Mounting a small tmpfs is not permitted here; the disk-full case runs in bench/downloads.");
        // Detaches the mount on every way out of the test, including a failed check.
        const auto unmount = qScopeGuard([&] { ::umount2(mountPoint.path().toLocal8Bit().constData(), MNT_DETACH); });
        // Three times what the tmpfs can hold.
        const QString path = serve(randomBytes(3 * 1024 * 1024, 19));
        auto &repo = engine();
        // Downloads go to the small mount.
        waitOrThrow(repo.setDownloadsDirectory(mountPoint.path()));
        QVERIFY(waitOrThrow(repo.init()));
        const auto t = enqueue(m_server.url(path).toString());
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(t.id), Status::error, 15000);
        // Fewer bytes than the file has were kept.
        QVERIFY(task(t.id)->receivedBytes < 3 * 1024 * 1024);
        QCOMPARE(task(t.id)->problem, DownloadTaskProblem::diskFull);
    }

    // Ids come from a clock that may not move between enqueues (or may have been set back below
    // ids already in the file); each new task must still get its own.
    void newIdsStayUniqueWithinOneClockTick_data()
    {
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<int>("enqueues");
        QTest::addColumn<qint64>("firstOffset");
        QTest::newRow("empty queue") << QStringList() << 1000 << qint64(0);
        QTest::newRow("file holds ids at and above the clock")
            << QStringList({QStringLiteral("+0"), QStringLiteral("+3"), QStringLiteral("-10"), QStringLiteral("x")})
            << 200 << qint64(4);
    }
    void newIdsStayUniqueWithinOneClockTick()
    {
        QFETCH(QStringList, stored);
        QFETCH(int, enqueues);
        QFETCH(qint64, firstOffset);
        // A fixed clock value; every enqueue below reads the same tick.
        const qint64 tick = Q_INT64_C(1700000000123456);
        QList<DownloadTask> seeded;
        for (const auto &offset : stored) {
            bool numeric = false;
            const qint64 delta = offset.toLongLong(&numeric);
            // Numeric offsets become ids around the tick; other strings are stored as they are.
            seeded << storedTask(numeric ? QString::number(tick + delta) : offset, Status::completed);
        }
        seedQueue(seeded);
        // One slow transfer holds the only slot, so the new tasks stay queued.
        const QString slow = serve(randomBytes(200000, 21), opts("{\"rate\":2000}"));
        // The clock always returns the same tick.
        auto &repo = engine(1, [&](DownloadRepository::Options &o) { o.clockMicros = [tick] { return tick; }; });
        QVERIFY(waitOrThrow(repo.init()));
        // The offset strings go in too; only the real ids can clash with new ones.
        QSet<QString> ids(stored.cbegin(), stored.cend());
        for (const auto &t : seeded)
            ids.insert(t.id);
        for (int i = 0; i < enqueues; ++i) {
            // Every address after the first names a path that is never served; those tasks stay
            // queued anyway.
            const QString url = i == 0 ? m_server.url(slow).toString()
                                       : m_server.url(QStringLiteral("/never/%1.bin").arg(i)).toString();
            const auto t = enqueue(url);
            if (i == 0)
                QCOMPARE(t.id, QString::number(tick + firstOffset));
            QVERIFY2(!ids.contains(t.id), qPrintable(t.id));
            ids.insert(t.id);
            bool numeric = false;
            // The id is a number in canonical decimal form: it converts back to the same string.
            QCOMPARE(QString::number(t.id.toLongLong(&numeric)), t.id);
            QVERIFY(numeric);
            // The creation time is the clock's, whatever number the id became.
            QCOMPARE(t.createdAt, QDateTime::fromMSecsSinceEpoch(tick / 1000));
            // The microseconds below the millisecond, tick % 1000.
            QCOMPARE(t.createdAtMicros, int(tick % 1000));
        }
        QCOMPARE(repo.tasks().size(), seeded.size() + enqueues);
        QVERIFY(repo.flushQueueFile());
        const auto read = DownloadQueueFile::read(repo.queueFilePath());
        // The file has ids and order equal to the engine's list, and reads back undamaged.
        QVERIFY(!read.damaged);
        QCOMPARE(idsOf(read.tasks), idsOf(repo.tasks()));
    }

    void queueFileIsWrittenOncePerBurstOffTheUiThread()
    {
        QList<DownloadTask> seeded;
        // Ids 1 to 20 paused, 21 to 30 completed.
        for (int i = 1; i <= 30; ++i)
            seeded << storedTask(QString::number(i), i <= 20 ? Status::paused : Status::completed);
        seedQueue(seeded);
        WriteLog log;
        auto &repo = engine(2, [&](DownloadRepository::Options &o) { o.queueFileWriter = log.writer(); });
        // The signal's argument tells whether the write succeeded.
        QSignalSpy written(&repo, &DownloadRepository::queueFileWritten);
        QVERIFY(waitOrThrow(repo.init()));
        QVERIFY(written.wait(10000)); // start-up stores the list once
        QCOMPARE(log.count(), 1);

        for (int burst = 1; burst <= 2; ++burst) {
            // Each call finishes without a wait: the whole burst happens within one pass of the loop.
            for (int i = 0; i < 5; ++i) {
                // The first burst deletes ids 1 to 5, the second 6 to 10.
                const QString id = QString::number((burst - 1) * 5 + i + 1);
                [[maybe_unused]] auto deleting = repo.deleteTask(id);
                // Ids 15 to 19 are paused already; pausing them changes nothing.
                [[maybe_unused]] auto pausing = repo.pause(QString::number(15 + i)); // already paused
                // Reuses the address of a stored completed task (21 to 25, then 26 to 30), so no
                // task is added; only its post id changes.
                [[maybe_unused]] auto adding = repo.enqueue(
                    {storedTask(QString::number(20 + (burst - 1) * 5 + i + 1), Status::completed).url,
                     QStringLiteral("t"), 100 + i, QStringLiteral("poster"), {}, {}});
            }
            // Five deletions per burst: 25 tasks after the first, 20 after the second.
            QCOMPARE(repo.tasks().size(), 30 - burst * 5);
            QVERIFY(written.wait(10000));
            // One write per burst, however many changes it held.
            QCOMPARE(log.count(), 1 + burst);
            QCOMPARE(written.last().first().toBool(), true);
            QCOMPARE(idsOf(log.last()), idsOf(repo.tasks()));
            const auto stored = DownloadQueueFile::read(repo.queueFilePath()).tasks;
            QCOMPARE(idsOf(stored), idsOf(repo.tasks()));
            // The post ids set by the enqueues reached the file.
            for (int i = 0; i < stored.size(); ++i)
                QCOMPARE(stored.at(i).postId, repo.tasks().at(i).postId);
            // Nothing left over: flushing writes nothing more.
            QVERIFY(repo.flushQueueFile());
            QCOMPARE(log.count(), 1 + burst);
        }
        // No write ran on the test's own thread.
        QVERIFY(!log.threads.contains(QThread::currentThread()));
    }

    void changesDuringAWriteLeadToOneMoreWrite()
    {
        QList<DownloadTask> seeded;
        for (int i = 1; i <= 12; ++i)
            seeded << storedTask(QString::number(i), Status::paused);
        seedQueue(seeded);
        WriteLog log;
        auto &repo = engine(2, [&](DownloadRepository::Options &o) {
            o.queueFileWriter = log.writer();
            // No delay, so a write starts as soon as the first change is made.
            o.queueWriteDelayMs = 0;
        });
        QVERIFY(waitOrThrow(repo.init()));
        // Writes whatever start-up left, so that base counts the writes from here on.
        QVERIFY(repo.flushQueueFile());
        const int base = log.count();

        // Takes every permit: the next write stops at the gate.
        QVERIFY(log.gate.tryAcquire(1000000)); // writes wait at the gate
        [[maybe_unused]] auto first = repo.deleteTask(QStringLiteral("1"));
        // The write for the first deletion has started and is held.
        QTRY_COMPARE_WITH_TIMEOUT(log.entered.load(), base + 1, 10000);
        // These two deletions happen while that write is held.
        [[maybe_unused]] auto second = repo.deleteTask(QStringLiteral("2"));
        [[maybe_unused]] auto third = repo.deleteTask(QStringLiteral("3"));
        log.gate.release(1000000);
        // Exactly one more write follows the held one.
        QTRY_COMPARE_WITH_TIMEOUT(log.count(), base + 2, 10000);
        // The held write has the 11 tasks of its moment; the next one has the current 9.
        QCOMPARE(log.lists.at(base).size(), 11);
        QCOMPARE(idsOf(log.last()), idsOf(repo.tasks()));
        QVERIFY(repo.flushQueueFile());
        QCOMPARE(log.count(), base + 2);
        QCOMPARE(idsOf(DownloadQueueFile::read(queueFile()).tasks), idsOf(repo.tasks()));
    }

    // What is still pending when the engine goes (flushed by the application on its way out, or
    // the engine destroyed) reaches the file, also when the write before it failed.
    void pendingChangesAreWrittenOnTheWayOut_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::addColumn<bool>("failFirst");
        QTest::newRow("flushed") << false << false;
        QTest::newRow("destroyed") << true << false;
        QTest::newRow("flushed after a failed write") << false << true;
    }
    void pendingChangesAreWrittenOnTheWayOut()
    {
        QFETCH(bool, destroy);
        QFETCH(bool, failFirst);
        QList<DownloadTask> seeded;
        for (int i = 1; i <= 12; ++i)
            seeded << storedTask(QString::number(i), Status::paused);
        seedQueue(seeded);
        WriteLog log;
        auto &repo = engine(2, [&](DownloadRepository::Options &o) {
            o.queueFileWriter = log.writer();
            // An hour's delay, so no scheduled write runs during the test.
            o.queueWriteDelayMs = 60 * 60 * 1000; // only the way out writes
        });
        QVERIFY(waitOrThrow(repo.init()));
        QVERIFY(repo.flushQueueFile());
        // Three deletions left unwritten.
        for (const char *id : {"1", "2", "3"})
            [[maybe_unused]] auto deleting = repo.deleteTask(QString::fromLatin1(id));
        const QStringList expected = idsOf(repo.tasks());
        QCOMPARE(expected.size(), 9);
        if (failFirst) {
            // The next write fails, so the flush reports failure and the file keeps all 12 tasks.
            log.failuresLeft = 1;
            QVERIFY(!repo.flushQueueFile());
            QCOMPARE(DownloadQueueFile::read(queueFile()).tasks.size(), 12);
        }
        // Destroying the engine or flushing it must store the nine remaining tasks, also after the
        // failed write.
        if (destroy)
            m_repo.reset();
        else
            QVERIFY(repo.flushQueueFile());
        QCOMPARE(idsOf(DownloadQueueFile::read(queueFile()).tasks), expected);
    }

    // Killed while it keeps writing: the file is always one whole list, never older than the last
    // one the process saw stored.
    void killedProcessKeepsTheLastWrittenList()
    {
        QList<DownloadTask> seeded;
        // 3000 tasks: enough for the child to keep writing while it is killed.
        for (int i = 1; i <= 3000; ++i)
            seeded << storedTask(QString::number(i), Status::paused);
        seedQueue(seeded);
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(), {QString::fromLatin1(kWriterChildFlag)});
        QVERIFY(child.waitForStarted());
        int reports = 0;
        qint64 lastStored = -1;
        // Waits for five reported writes before killing.
        while (reports < 5) {
            if (!child.canReadLine())
                QVERIFY2(child.waitForReadyRead(60000), "the child stopped reporting");
            while (child.canReadLine()) {
                const QByteArray line = child.readLine().trimmed();
                // Every line must be a report of a stored list.
                QVERIFY2(line.startsWith("stored "), line.constData());
                // The number after "stored ".
                lastStored = line.mid(7).toLongLong();
                ++reports;
            }
        }
        ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
        QVERIFY(child.waitForFinished(60000));
        // Lines written before the kill but not yet read only make the file newer.
        while (child.canReadLine())
            lastStored = child.readLine().trimmed().mid(7).toLongLong();
        const auto read = DownloadQueueFile::read(queueFile());
        QVERIFY(!read.damaged);
        // Tasks only go, so a newer file has fewer tasks: the file may be newer than the last
        // report but never older.
        QVERIFY2(read.tasks.size() <= lastStored,
                 qPrintable(QStringLiteral("%1 > %2").arg(read.tasks.size()).arg(lastStored)));
        // Tasks went from the front one at a time: what is left is the tail of the seeded list.
        QCOMPARE(idsOf(read.tasks), idsOf(seeded.mid(seeded.size() - read.tasks.size())));
    }

    void revealAsksTheFileManager()
    {
        QDBusConnection bus = QDBusConnection::sessionBus();
        // Without a session bus there is nothing to call.
        if (!bus.isConnected())
            QSKIP("No D-Bus session bus");
        // A second connection to the session bus, named "fm", owns the fake file manager, so the
        // engine's call over the default connection reaches it.
        QDBusConnection serviceBus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fm"));
        FakeFileManager fake;
        QVERIFY(serviceBus.registerObject(QStringLiteral("/org/freedesktop/FileManager1"), &fake,
                                          QDBusConnection::ExportAllSlots));
        QVERIFY(serviceBus.registerService(QStringLiteral("org.freedesktop.FileManager1")));
        // Releases the name and object and closes the second connection on every way out.
        const auto unregister = qScopeGuard([&] {
            serviceBus.unregisterService(QStringLiteral("org.freedesktop.FileManager1"));
            serviceBus.unregisterObject(QStringLiteral("/org/freedesktop/FileManager1"));
            QDBusConnection::disconnectFromBus(QStringLiteral("fm"));
        });
        auto &repo = engine();
        QVERIFY(waitOrThrow(repo.init()));
        // The encoded name gives the file "a b.mkv".
        const QString served = serve(randomBytes(500, 43), {}, QStringLiteral("a%20b.mkv"));
        const auto t = enqueue(m_server.url(QString()).toString() + served);
        QTRY_COMPARE_WITH_TIMEOUT(statusOf(t.id), Status::completed, 10000);
        const QString docs = QDir(m_home->path()).filePath(QStringLiteral("Documents/zelmora"));
        const QString file = docs + QStringLiteral("/a b.mkv");
        QCOMPARE(task(t.id)->filePath, file);
        // A file outside the download folders, or one in them that the engine did not make, is never shown.
        const QString outside = m_home->path() + QStringLiteral("/elsewhere.mkv");
        QVERIFY(writeFile(outside, "x"));
        QVERIFY(writeFile(docs + QStringLiteral("/mine.mkv"), "x"));
        // A file outside the download folders and a user's file inside them are both refused.
        waitOrThrow(repo.revealInFileManager(outside));
        waitOrThrow(repo.revealInFileManager(docs + QStringLiteral("/mine.mkv")));
        waitOrThrow(repo.revealInFileManager(file));
        // The call arrives asynchronously, so the test waits for it; the engine's own file is
        // shown as a fully encoded file URL.
        QTRY_COMPARE(fake.shown, QStringList{QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)});
        waitOrThrow(repo.revealInFileManager(m_home->path() + QStringLiteral("/missing.mkv")));
        waitOrThrow(repo.revealInFileManager(QString()));
        // A missing path and an empty one show nothing more.
        QCOMPARE(fake.shown.size(), 1);
    }
};

// The whole suite runs once per transport.
int main(int argc, char **argv)
{
    // Checked before this QCoreApplication is built, since the writer child makes its own.
    if (argc > 1 && qstrcmp(argv[1], kWriterChildFlag) == 0)
        return runQueueWriterChild(argc, argv);
    QCoreApplication app(argc, argv);
    // The download child needs exactly the flag, an address and a transport name.
    if (argc == 4 && qstrcmp(argv[1], kDownloadChildFlag) == 0)
        return runDownloadChild(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    int status = 0;
    // curl first, then qt, with the same arguments each time.
    for (const auto transport : {DownloadWorker::Transport::curl, DownloadWorker::Transport::qt}) {
        TestDownloadRepository test(transport);
        // Any failing run makes the exit status non-zero.
        status |= QTest::qExec(&test, argc, argv);
    }
    return status;
}
#include "tst_download_repository.moc"
