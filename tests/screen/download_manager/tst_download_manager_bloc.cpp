/*
 * Exercises the download-manager bloc against a real repository rooted in a throwaway home
 * directory. Each test seeds the on-disk queue file with seed() and builds preferences,
 * repository, completion notifier and bloc through bloc(). It then drives the bloc with events via
 * runHandler and checks its state, task lists and models. Completion notices go to FakeNotices,
 * exported by OwnedNotices on a private session-bus connection so announcements can be counted. A
 * loopback media server, started once, serves the bytes that real transfers fetch.
 */
#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "repository/download_repository.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/download_manager/play_downloaded_task.h"
#include "screen/player/player_args.h"
#include "support/download_records.h"
#include "support/media_server.h"
#include "support/run_handler.h"
#include "support/test_home.h"
#include "repository/download/download_completion_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using Status = DownloadTaskStatus;

namespace {

// Builds a queue entry with only id, status and an optional path set. The id doubles as the title
// and as the last URL segment, so every seeded task has its own URL.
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

} // namespace

// Stands in for the desktop's notification service on a second bus connection.
class FakeNotices : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")

public:
    // Each notice's x-notification-id hint and its body are kept in arrival order. The tests
    // compare whole lists, which checks both what was announced and that it was announced exactly
    // once.
    QStringList ids;
    QStringList bodies;

public Q_SLOTS:
    // Exported as a D-Bus method because the object is registered with ExportAllSlots. It returns
    // the list size after appending, so the first notice gets id 1 and the second gets 2, each
    // distinct and nonzero.
    uint Notify(const QString &app, uint replacesId, const QString &icon, const QString &summary,
                const QString &body, const QStringList &actions, const QVariantMap &hints, int timeout)
    {
        Q_UNUSED(app) Q_UNUSED(replacesId) Q_UNUSED(icon) Q_UNUSED(summary) Q_UNUSED(actions) Q_UNUSED(timeout)
        ids.append(hints.value(QStringLiteral("x-notification-id")).toString());
        bodies.append(body);
        return static_cast<uint>(ids.size());
    }
    // The four values are the reply's out-arguments. The tests call it only as a round-trip probe
    // after the events under test, never for the values themselves.
    QString GetServerInformation(QString &vendor, QString &version, QString &specVersion)
    {
        vendor = QStringLiteral("test");
        version = QStringLiteral("1");
        specVersion = QStringLiteral("1.2");
        return QStringLiteral("fake");
    }
};

// The notification service on a connection of its own to the session bus, while this lives.
class OwnedNotices
{
public:
    // Uses a connection named "notices", separate from the default session connection, so the
    // notifier reaches the fake through the bus daemon as it would a real service. m_owned is true
    // only if the bus is connected, the object is exported at the standard path, and the
    // well-known name is acquired. The && chain skips the later steps once one fails, for example
    // when another process already owns the name.
    explicit OwnedNotices(FakeNotices *fake)
        : m_bus(QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("notices")))
    {
        m_owned = m_bus.isConnected()
                  && m_bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), fake,
                                          QDBusConnection::ExportAllSlots)
                  && m_bus.registerService(QStringLiteral("org.freedesktop.Notifications"));
    }
    // Undoes the registration in reverse order and drops the named connection, so the next test
    // can claim the same name again. Each test declares this after the fake, so it is destroyed
    // before the object it exported.
    ~OwnedNotices()
    {
        m_bus.unregisterService(QStringLiteral("org.freedesktop.Notifications"));
        m_bus.unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
        QDBusConnection::disconnectFromBus(QStringLiteral("notices"));
    }
    // A copy's destructor would unregister the service and close the shared named connection under
    // the original.
    OwnedNotices(const OwnedNotices &) = delete;
    OwnedNotices &operator=(const OwnedNotices &) = delete;

    // Lets a test tell "no session bus at all" (skipped) apart from "bus present but name not
    // owned" (a failure).
    bool connected() const { return m_bus.isConnected(); }
    bool owned() const { return m_owned; }

private:
    QDBusConnection m_bus;
    bool m_owned = false;
};

// m_server lives for the whole run and is started once. Home, preferences, repository, notifier
// and bloc are rebuilt for every test function and data row.
class TestDownloadManagerBloc : public QObject
{
    Q_OBJECT

    MediaServer m_server;
    std::unique_ptr<TestHome> m_home;
    std::shared_ptr<SharedPreferenceHelper> m_prefs;
    std::unique_ptr<DownloadRepository> m_repo;
    std::unique_ptr<DownloadCompletionNotifier> m_notifier;
    std::unique_ptr<DownloadManagerBloc> m_bloc;
    // Incremented by the notifier's sound callback built in bloc(); reset in init().
    int m_sounds = 0; // completion sounds asked for

    // `notices`: the bus connection of the notifier; "none" makes every notice fail quietly.
    DownloadManagerBloc &bloc(const QString &notices = QStringLiteral("none"))
    {
        // Builds the chain in dependency order: preferences over a JSON store in the per-test
        // home, then the repository over them. The bloc receives raw pointers to the repository
        // and notifier owned by this fixture. It is called once per test, after seed(), so the
        // repository finds the queue file that seed() wrote.
        auto store = std::make_shared<PreferencesStore>(m_home->path() + QStringLiteral("/prefs.json"));
        store->load();
        // Secure values are held in memory only, so nothing is written outside the temporary home.
        m_prefs = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<MemorySecureStore>());
        m_repo = std::make_unique<DownloadRepository>(m_prefs);
        // A connection that does not exist: notices fail quietly. The sound is only counted.
        m_notifier = std::make_unique<DownloadCompletionNotifier>(notices, [this] { ++m_sounds; });
        // The bloc borrows both pointers; cleanup() destroys it before either of them.
        m_bloc = std::make_unique<DownloadManagerBloc>(m_repo.get(), m_notifier.get());
        return *m_bloc;
    }

    // The application-support folder under the test home, where seed() places download_queue.json.
    // failedStartUpIsFollowedOnceTheEngineRuns points XDG_DATA_HOME at home/data so that this same
    // folder is used.
    QString supportDir() const { return QDir(m_home->path()).filePath(QStringLiteral("data/zelmora")); }

    void seed(const QList<DownloadTask> &tasks)
    {
        // A fresh home lacks the folder, and the queue write needs it to exist.
        QDir().mkpath(supportDir());
        QVERIFY(DownloadQueueFile::write(supportDir() + QStringLiteral("/download_queue.json"), tasks));
    }

    // Keeps list order, so a QCOMPARE against the result checks ordering as well as membership.
    QStringList ids(const QList<DownloadTask> &tasks) const
    {
        QStringList out;
        for (const auto &t : tasks)
            out << t.id;
        return out;
    }

    // Reads IdRole from column 0 of each row, so it works on the task model and on the filter
    // proxy alike.
    static QStringList listed(const QAbstractItemModel &model)
    {
        QStringList out;
        for (int row = 0; row < model.rowCount(); ++row)
            out << model.index(row, 0).data(DownloadTaskModel::IdRole).toString();
        return out;
    }

private Q_SLOTS:
    // A server that cannot start fails the whole run and reports its own error string.
    void initTestCase() { QVERIFY2(m_server.start(), qPrintable(m_server.errorString())); }
    void init()
    {
        // A new home per test keeps queue files and downloaded files from leaking between tests.
        // m_sounds is cleared because the callback only ever adds to it.
        m_home = std::make_unique<TestHome>();
        m_sounds = 0;
    }
    void cleanup()
    {
        // Tears down in reverse order of construction: the bloc goes before the notifier and
        // repository it points at, and the home goes last so nothing writes into a removed
        // directory.
        m_bloc.reset();
        m_notifier.reset();
        m_repo.reset();
        m_prefs.reset();
        m_home.reset();
    }

    // The queue order is q, c, p, e, c2. The expected counts are all 5, completed 2 (c, c2),
    // paused 2 (p plus q, which is restored as paused), error 1 and active 0. Filters keep that
    // order, so paused lists q before p.
    void startedLoadsQueueCountsAndFilters()
    {
        seed({seeded(QStringLiteral("q"), Status::queued), seeded(QStringLiteral("c"), Status::completed),
              seeded(QStringLiteral("p"), Status::paused), seeded(QStringLiteral("e"), Status::error),
              seeded(QStringLiteral("c2"), Status::completed)});
        auto &b = bloc();
        // Construction loads nothing; only the Started event loads the queue, and it also primes
        // the notifier.
        QVERIFY(!b.state().initialized);
        runHandler(b, DownloadManagerStarted{});
        QVERIFY(b.state().initialized);
        QVERIFY(m_notifier->isPrimed());
        QCOMPARE(ids(b.tasks()), QStringList({QStringLiteral("q"), QStringLiteral("c"), QStringLiteral("p"), QStringLiteral("e"), QStringLiteral("c2")}));
        const DownloadTaskModel &m = *b.tasksModel();
        QCOMPARE(m.allCount(), 5);
        QCOMPARE(m.activeCount(), 0); // a queued task comes back paused after a restart
        QCOMPARE(m.completedCount(), 2);
        QCOMPARE(m.pausedCount(), 2);
        QCOMPARE(m.errorCount(), 1);
        runHandler(b, DownloadFilterChanged{DownloadFilter::completed});
        QCOMPARE(ids(b.filteredTasks()), QStringList({QStringLiteral("c"), QStringLiteral("c2")}));
        QCOMPARE(listed(*b.filteredTasksModel()), QStringList({QStringLiteral("c"), QStringLiteral("c2")}));
        runHandler(b, DownloadFilterChanged{DownloadFilter::paused});
        QCOMPARE(ids(b.filteredTasks()), QStringList({QStringLiteral("q"), QStringLiteral("p")}));
        QCOMPARE(listed(*b.filteredTasksModel()), QStringList({QStringLiteral("q"), QStringLiteral("p")}));
    }

    // Uses a bare model with no bloc. The active filter and activeCount both include queued tasks,
    // so a and q pass, p does not, and the count is 2.
    void activeFilterListsQueuedTasks()
    {
        DownloadTaskModel m;
        m.reset({seeded(QStringLiteral("a"), Status::active), seeded(QStringLiteral("q"), Status::queued),
                 seeded(QStringLiteral("p"), Status::paused)});
        QCOMPARE(ids(m.filteredTasks(DownloadFilter::active)), QStringList({QStringLiteral("a"), QStringLiteral("q")}));
        // The proxy must list exactly what the model's own filteredTasks returns for the same
        // filter.
        DownloadTaskFilterModel filtered;
        filtered.setSourceModel(&m);
        filtered.setFilter(DownloadFilter::active);
        QCOMPARE(listed(filtered), QStringList({QStringLiteral("a"), QStringLiteral("q")}));
        QCOMPARE(m.activeCount(), 2);
    }

    // Toggling b twice removes it again, leaving only a. Turning selection mode off also empties
    // the selection.
    void selectionEvents()
    {
        seed({seeded(QStringLiteral("a"), Status::error), seeded(QStringLiteral("b"), Status::paused),
              seeded(QStringLiteral("c"), Status::completed)});
        auto &b = bloc();
        runHandler(b, DownloadManagerStarted{});
        runHandler(b, DownloadSelectionModeToggled{});
        QVERIFY(b.state().selectionMode);
        runHandler(b, DownloadItemSelectionToggled{QStringLiteral("a")});
        runHandler(b, DownloadItemSelectionToggled{QStringLiteral("b")});
        runHandler(b, DownloadItemSelectionToggled{QStringLiteral("b")});
        QCOMPARE(b.state().selectedIds, QSet<QString>{QStringLiteral("a")});
        runHandler(b, DownloadSelectionModeToggled{});
        QVERIFY(!b.state().selectionMode);
        QVERIFY(b.state().selectedIds.isEmpty());
        // Selecting an item turns selection mode on.
        runHandler(b, DownloadItemSelectionToggled{QStringLiteral("c")});
        QVERIFY(b.state().selectionMode);
        runHandler(b, DownloadSelectionCleared{});
        QVERIFY(!b.state().selectionMode);
        QVERIFY(b.state().selectedIds.isEmpty());

        // A deleted task leaves the selection with the next list.
        runHandler(b, DownloadItemSelectionToggled{QStringLiteral("a")});
        runHandler(b, DownloadItemSelectionToggled{QStringLiteral("b")});
        // Deleting a also removes it from selectedIds, so only b stays selected while the list
        // keeps b before c.
        runHandler(b, DownloadDeleted{QStringLiteral("a")});
        QCOMPARE(b.state().selectedIds, QSet<QString>{QStringLiteral("b")});
        QCOMPARE(ids(b.tasks()), QStringList({QStringLiteral("b"), QStringLiteral("c")}));
        // Removes b, the one selected task, and leaves selection mode.
        runHandler(b, DownloadDeleteSelected{});
        QCOMPARE(ids(b.tasks()), QStringList({QStringLiteral("c")}));
        QVERIFY(!b.state().selectionMode);
        QVERIFY(b.state().selectedIds.isEmpty());
        // Nothing selected: nothing deleted.
        runHandler(b, DownloadDeleteSelected{});
        QCOMPARE(ids(b.tasks()), QStringList({QStringLiteral("c")}));
    }

    // The completed filter is active, yet select-all-and-delete also takes the error task a. It
    // removes c's file because that file sits in the download folder and is recorded for c. The
    // filter itself is kept.
    void selectAllAndDeleteIgnoresFilter()
    {
        // In the download folder: a file elsewhere is never deleted on the strength of a stored path.
        const QString folder = QDir(m_home->path()).filePath(QStringLiteral("Documents/zelmora"));
        QVERIFY(QDir().mkpath(folder));
        const QString done = folder + QStringLiteral("/done.mkv");
        QFile f(done);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // The file is both recorded for c and stored as c's filePath in the seeded queue.
        QVERIFY(recordDownloadFile(QStringLiteral("c"), done));
        seed({seeded(QStringLiteral("a"), Status::error), seeded(QStringLiteral("c"), Status::completed, done)});
        auto &b = bloc();
        runHandler(b, DownloadManagerStarted{});
        runHandler(b, DownloadFilterChanged{DownloadFilter::completed});
        runHandler(b, DownloadSelectionModeToggled{});
        runHandler(b, DownloadSelectAllAndDelete{});
        QVERIFY(b.tasks().isEmpty());
        QVERIFY(!b.state().selectionMode);
        QVERIFY(!QFile::exists(done));
        QCOMPARE(b.state().filter, DownloadFilter::completed);
        // An id that is not in the list is handled without effect.
        runHandler(b, DownloadOpenCompleted{QStringLiteral("gone")}); // does nothing
    }

    // Two enqueues of one URL start before either is awaited. Both count toward enqueueTick (2),
    // but the list holds one task. A third enqueue of the same URL, without quality or post id,
    // still raises the tick to 3.
    void enqueueCountsEveryHandledRequest()
    {
        QTemporaryDir served;
        QFile f(served.filePath(QStringLiteral("a")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(2000, 'x'));
        f.close();
        // A 2000-byte file served at /e/a.mp4, so a real transfer runs to completion.
        m_server.route(QStringLiteral("/e/a.mp4"), f.fileName());
        const QString url = m_server.url(QStringLiteral("/e/a.mp4")).toString();
        auto &b = bloc();
        // Not started: the first enqueue loads the queue itself.
        auto one = b.on(DownloadEnqueued{url, QStringLiteral("A"), 5, QStringLiteral("p"), QStringLiteral("720p"), {}});
        auto two = b.on(DownloadEnqueued{url, QStringLiteral("A"), 5, QStringLiteral("p"), QStringLiteral("720p"), {}});
        // Each coroutine is awaited in the order it started; an exception in either fails the
        // test.
        waitOrThrow(std::move(one));
        waitOrThrow(std::move(two));
        QVERIFY(b.state().initialized);
        QCOMPARE(b.state().enqueueTick, 2);
        QCOMPARE(b.tasks().size(), 1);
        // Polls for up to 10 s while the event loop drives the transfer.
        QTRY_COMPARE_WITH_TIMEOUT(b.tasks().first().status, Status::completed, 10000);
        runHandler(b, DownloadEnqueued{url, QStringLiteral("A"), 5, {}, {}, {}});
        QCOMPARE(b.state().enqueueTick, 3);
    }

    // The engine could not start at launch (no application-support folder); a later enqueue starts
    // it, whether it comes to the bloc or, as from the title page, straight to the engine. From then
    // on the list follows the engine and what completes is announced, once.
    void failedStartUpIsFollowedOnceTheEngineRuns_data()
    {
        // One row enqueues through the bloc, the other through the repository directly.
        QTest::addColumn<bool>("straightToEngine");
        QTest::newRow("DownloadEnqueued") << false;
        QTest::newRow("enqueued into the engine") << true;
    }
    void failedStartUpIsFollowedOnceTheEngineRuns()
    {
        QFETCH(bool, straightToEngine);
        FakeNotices fake;
        OwnedNotices notices(&fake);
        // Without a session bus the test is skipped; with one, owning the service name is
        // required.
        if (!notices.connected())
            QSKIP("No D-Bus session bus");
        QVERIFY(notices.owned());
        // The application-support folder cannot be made: where its parent should be is a file.
        const QString blocker = m_home->path() + QStringLiteral("/blocker");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // XDG_DATA_HOME names a regular file, so no folder can be created beneath it. Started
        // leaves the bloc uninitialized, and a later unrelated event (pausing an unknown id) does
        // not change that.
        qputenv("XDG_DATA_HOME", blocker.toUtf8());
        auto &b = bloc(QString()); // the session bus, where the fake service is
        runHandler(b, DownloadManagerStarted{});
        QVERIFY(!b.state().initialized);
        runHandler(b, DownloadPaused{QStringLiteral("none")});
        QVERIFY(!b.state().initialized);

        // The folder can be made now; an earlier run left a completed download in the queue.
        qputenv("XDG_DATA_HOME", (m_home->path() + QStringLiteral("/data")).toUtf8());
        // The seed goes into home/data's support folder, now reachable through XDG_DATA_HOME.
        seed({seeded(QStringLiteral("old"), Status::completed)});
        QTemporaryDir served;
        QFile body(served.filePath(QStringLiteral("r")));
        QVERIFY(body.open(QIODevice::WriteOnly));
        body.write(QByteArray(2500, 'r'));
        body.close();
        m_server.route(QStringLiteral("/r/film.mp4"), body.fileName());
        const QString url = m_server.url(QStringLiteral("/r/film.mp4")).toString();
        // Going straight to the repository, the bloc learns of the task only through the
        // repository's updates. Through the bloc, the enqueue also raises enqueueTick to 1.
        if (straightToEngine) {
            const auto task = waitOrThrow(m_repo->enqueue(
                DownloadRequest{url, QStringLiteral("Film"), 5, {}, QStringLiteral("720p"), {}}));
            QVERIFY(task);
        } else {
            runHandler(b, DownloadEnqueued{url, QStringLiteral("Film"), 5, {}, QStringLiteral("720p"), {}});
            QCOMPARE(b.state().enqueueTick, 1);
        }
        // Either path leaves the bloc initialized with both tasks: the new one first, then "old"
        // from the seeded queue.
        QVERIFY(b.state().initialized);
        QCOMPARE(b.tasks().size(), 2);
        const QString id = b.tasks().first().id;
        QCOMPARE(b.tasks().first().url, url);
        QCOMPARE(b.tasks().last().id, QStringLiteral("old"));

        // The transfer's changes reach the list, and its completion is announced once.
        QTRY_COMPARE_WITH_TIMEOUT(b.tasksModel()->completedCount(), 2, 10000);
        // The received bytes equal the 2500-byte body served.
        QCOMPARE(b.tasks().first().receivedBytes, 2500);
        // Only the new task is announced, with an id of "download-done-" plus the task id. "old"
        // was already completed when the queue loaded and produces no notice.
        QTRY_COMPARE_WITH_TIMEOUT(fake.ids, QStringList{QStringLiteral("download-done-") + id}, 10000);
        QCOMPARE(fake.bodies, QStringList{QString::fromUtf8("«Film» (720p) با موفقیت دانلود شد")});
        // One completion sound accompanies the one announced completion.
        QCOMPARE(m_sounds, 1);
        // A call after them on the same connection: once answered, any notice sent before has arrived.
        QDBusPendingCallWatcher roundTrip(QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation"))));
        QTRY_VERIFY_WITH_TIMEOUT(roundTrip.isFinished(), 10000);
        // After the round trip there is still one notice and one sound, so later updates to the
        // finished task announce nothing again.
        QCOMPARE(fake.ids.size(), 1);
        QCOMPARE(m_sounds, 1);
    }

    // The queue is c1 and c2 completed with p paused between them, and p's URL serves a 3000-byte
    // body. The notifier is readied before the bloc starts, resuming p brings completedCount to 3,
    // and only p is announced.
    void completionsDuringTheRunAreAnnouncedOnce()
    {
        FakeNotices fake;
        OwnedNotices notices(&fake);
        if (!notices.connected())
            QSKIP("No D-Bus session bus");
        QVERIFY(notices.owned());
        QTemporaryDir served;
        QFile f(served.filePath(QStringLiteral("p")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(3000, 'p'));
        f.close();
        m_server.route(QStringLiteral("/n/p.mp4"), f.fileName());
        DownloadTask pending = seeded(QStringLiteral("p"), Status::paused);
        pending.url = m_server.url(QStringLiteral("/n/p.mp4")).toString();
        pending.title = QStringLiteral("Film");
        pending.quality = QStringLiteral("720p");
        seed({seeded(QStringLiteral("c1"), Status::completed), pending, seeded(QStringLiteral("c2"), Status::completed)});

        auto &b = bloc(QString()); // the session bus, where the fake service is
        // Blocks in a nested event loop until init finishes, so the notifier is ready before any
        // completion can occur.
        QCoro::waitFor(m_notifier->init());
        QVERIFY(m_notifier->isReady());
        runHandler(b, DownloadManagerStarted{});
        runHandler(b, DownloadResumed{QStringLiteral("p")});
        QTRY_COMPARE_WITH_TIMEOUT(b.tasksModel()->completedCount(), 3, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(fake.ids, QStringList{QStringLiteral("download-done-p")}, 10000);
        QCOMPARE(fake.bodies, QStringList{QString::fromUtf8("«Film» (720p) با موفقیت دانلود شد")});
        // Deleting a completed task announces nothing; the same completed task seen again neither.
        runHandler(b, DownloadDeleted{QStringLiteral("c1")});
        // Same URL as the now-completed p, with another post id; the test expects no second
        // notice.
        runHandler(b, DownloadEnqueued{pending.url, QStringLiteral("Film"), 9, {}, {}, {}});
        // A call after them on the same connection: once answered, any notice sent before has arrived.
        QDBusPendingCallWatcher roundTrip(QDBusConnection::sessionBus().asyncCall(QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("GetServerInformation"))));
        QTRY_VERIFY_WITH_TIMEOUT(roundTrip.isFinished(), 10000);
        QCOMPARE(fake.ids.size(), 1);
    }

    // What playing asks of the view: the player on the file, or the bar saying the file is gone;
    // nothing for a task that does not play.
    void playDownloadedTask_data()
    {
        // QTest data columns need a registered type, so the status travels as int and is cast back
        // with Status(status).
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("fileExists");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("snack");
        QTest::newRow("completed") << int(Status::completed) << true << true << false;
        QTest::newRow("file removed") << int(Status::completed) << false << false << true;
        QTest::newRow("paused") << int(Status::paused) << true << false << false;
        QTest::newRow("error, no file") << int(Status::error) << false << false << false;
    }
    // Each row sets the status and whether the file exists. opens expects a Navigate effect to the
    // player, snack expects a Message effect, and neither means no effect at all.
    void playDownloadedTask()
    {
        QFETCH(int, status);
        QFETCH(bool, fileExists);
        QFETCH(bool, opens);
        QFETCH(bool, snack);
        QTemporaryDir dir;
        // The file is created only for rows with fileExists; QFile closes it when the if block
        // ends.
        const QString path = dir.filePath(QStringLiteral("film.mkv"));
        if (fileExists) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        DownloadTask t = seeded(QStringLiteral("x"), Status(status), path);
        t.posterUrl = QStringLiteral("poster");
        t.title = QStringLiteral("Film");
        // The global-scope qualifier reaches the free function that this test method shares its
        // name with.
        const std::optional<BlocEffect> play = ::playDownloadedTask(t);
        // An effect exists exactly when the row expects the player or the message. A paused task
        // with its file and an errored task without one both yield nothing.
        QCOMPARE(play.has_value(), opens || snack);
        if (opens) {
            QCOMPARE(play->kind, BlocEffectKinds::Navigate);
            QCOMPARE(play->route, QStringLiteral("/player"));
            const PlayerArgs args = play->extra.value<PlayerArgs>();
            QCOMPARE(args.filePath, std::optional<QString>(path));
            QCOMPARE(args.post.bgThumbnail, QStringLiteral("poster"));
            QCOMPARE(args.post.title, QStringLiteral("Film"));
        }
        if (snack) {
            QCOMPARE(play->kind, BlocEffectKinds::Message);
            QCOMPARE(play->text, QString::fromUtf8("فایل دانلود شده پیدا نشد"));
            // Also pins the message's display time to 4000 ms.
            QCOMPARE(kDownloadedFileMissingMs, 4000);
        }
        // An empty path is never played.
        QVERIFY(!::playDownloadedTask(t.copyWith({.filePath = QString()})));
    }
};

// The bloc needs no GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestDownloadManagerBloc)
#include "tst_download_manager_bloc.moc"
