/*
 * Tests DownloadTaskModel through its apply(), reset() and setSelectedIds() entry points, checking
 * which dataChanged, rowsInserted, rowsRemoved and countsChanged signals each call emits. Each
 * model is watched by a QAbstractItemModelTester in QtTest mode, so any inconsistent signal fails
 * the test. A DownloadTaskFilterModel sits on the source model and must follow it. The last test
 * drives the model through DownloadManagerBloc and DownloadRepository against a local MediaServer,
 * then compares it row by row with the repository's list.
 */
#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "repository/download_repository.h"
#include "screen/download_manager/bloc/download_manager_bloc.h"
#include "screen/download_manager/bloc/download_task_model.h"
#include "support/media_server.h"
#include "support/run_handler.h"
#include "support/test_home.h"
#include "repository/download/download_completion_notifier.h"

#include <QAbstractItemModelTester>
#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

using Status = DownloadTaskStatus;
using Role = DownloadTaskModel::Role;
using Kind = DownloadTaskChange::Kind;

namespace {

// Builds a task with only the given fields set; createdAt is fixed, so two tasks built with the
// same arguments compare equal and a change touches only the fields that differ.
DownloadTask task(const QString &id, Status status, qint64 received = 0, qint64 total = 0, double speed = 0)
{
    DownloadTask t;
    t.id = id;
    t.url = QStringLiteral("http://127.0.0.1:9/") + id;
    t.title = id;
    t.status = status;
    t.receivedBytes = received;
    t.totalBytes = total;
    t.speedBytesPerSec = speed;
    t.createdAt = QDateTime::fromMSecsSinceEpoch(1700000000000);
    return t;
}

// The order of roles in a dataChanged signal is not fixed, so both sides are sorted before
// comparing.
QList<int> sorted(QList<int> roles)
{
    std::sort(roles.begin(), roles.end());
    return roles;
}

// Reads the ids row by row through IdRole, so it works on the source model and on a filter proxy
// alike.
QStringList listed(const QAbstractItemModel &model)
{
    QStringList out;
    for (int row = 0; row < model.rowCount(); ++row)
        out << model.index(row, 0).data(Role::IdRole).toString();
    return out;
}

} // namespace

class TestDownloadTaskModel : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // What one change of a task does to the model: which row and roles it names, and whether the
    // counts move. The row hint may be stale; the id decides.
    void changeNamesOneRowAndItsRoles_data()
    {
        QTest::addColumn<DownloadTask>("after");
        QTest::addColumn<int>("hint");
        QTest::addColumn<QList<int>>("roles");
        QTest::addColumn<bool>("countsMove");
        // Matches row "c" as loaded at reset below, so "same record" applies no difference at all.
        const DownloadTask before = task(QStringLiteral("c"), Status::active, 1000, 10000, 500);
        QTest::newRow("progress tick") << task(QStringLiteral("c"), Status::active, 2000, 10000, 700) << 2
                                       << QList<int>{Role::ReceivedBytesRole, Role::SpeedRole, Role::ProgressRole,
                                                     Role::ProgressPercentRole, Role::RemainingSecondsRole}
                                       << false;
        // 1000 to 1001 of 10000 leaves the whole percent at 10 and the remaining time within a
        // second, so only the two raw roles are expected.
        QTest::newRow("tick within one percent and second")
            << task(QStringLiteral("c"), Status::active, 1001, 10000, 500) << 2
            << QList<int>{Role::ReceivedBytesRole, Role::ProgressRole} << false;
        // Hint 0 points at row "a", yet the checks below still expect row 2, so the model must
        // find "c" by id.
        QTest::newRow("stale row hint") << task(QStringLiteral("c"), Status::active, 2000, 10000, 700) << 0
                                        << QList<int>{Role::ReceivedBytesRole, Role::SpeedRole, Role::ProgressRole,
                                                      Role::ProgressPercentRole, Role::RemainingSecondsRole}
                                        << false;
        // Only the total moves (10000 to 20000), halving progress from 10% to 5%; speed and
        // received stay put.
        QTest::newRow("size learnt") << task(QStringLiteral("c"), Status::active, 1000, 20000, 500) << 2
                                     << QList<int>{Role::TotalBytesRole, Role::ProgressRole, Role::ProgressPercentRole,
                                                   Role::RemainingSecondsRole}
                                     << false;
        // The status leaves active for completed, so countsChanged fires and the active filter
        // drops "c".
        QTest::newRow("completed") << task(QStringLiteral("c"), Status::completed, 10000, 10000, 0) << 2
                                   << QList<int>{Role::StatusRole, Role::ReceivedBytesRole, Role::SpeedRole,
                                                 Role::ProgressRole, Role::ProgressPercentRole,
                                                 Role::RemainingSecondsRole}
                                   << true;
        // Copies the stored record and changes only postId and posterUrl, so exactly those two
        // roles should be named.
        DownloadTask poster = before;
        poster.postId = 42;
        poster.posterUrl = QStringLiteral("https://img/p.jpg");
        QTest::newRow("title page learnt") << poster << 2 << QList<int>{Role::PostIdRole, Role::PosterUrlRole} << false;
        QTest::newRow("same record") << before << 2 << QList<int>{} << false;
    }
    void changeNamesOneRowAndItsRoles()
    {
        QFETCH(DownloadTask, after);
        QFETCH(int, hint);
        QFETCH(QList<int>, roles);
        QFETCH(bool, countsMove);
        DownloadTaskModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        DownloadTaskFilterModel active;
        active.setSourceModel(&model);
        active.setFilter(DownloadFilter::active);
        QAbstractItemModelTester activeTester(&active, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Rows a to e. The expectations count a, c and the queued d as active (3), and e as
        // completed (1).
        model.reset({task(QStringLiteral("a"), Status::active, 5, 10, 1), task(QStringLiteral("b"), Status::paused),
                     task(QStringLiteral("c"), Status::active, 1000, 10000, 500),
                     task(QStringLiteral("d"), Status::queued), task(QStringLiteral("e"), Status::completed)});
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy counts(&model, &DownloadTaskModel::countsChanged);

        model.apply({Kind::changed, hint, after});

        if (roles.isEmpty()) {
            QCOMPARE(changed.count(), 0);
        } else {
            QCOMPARE(changed.count(), 1);
            // The signal's top-left and bottom-right corners are both row 2: a single cell range,
            // never a block of rows.
            QCOMPARE(changed.first().at(0).toModelIndex(), model.index(2));
            QCOMPARE(changed.first().at(1).toModelIndex(), model.index(2));
            QCOMPARE(sorted(changed.first().at(2).value<QList<int>>()), sorted(roles));
        }
        QCOMPARE(counts.count(), countsMove ? 1 : 0);
        QCOMPARE(model.index(2).data(Role::ReceivedBytesRole).toLongLong(), after.receivedBytes);
        QCOMPARE(model.index(2).data(Role::ProgressPercentRole).toInt(), after.progressPercent());
        // When "c" completes, active drops from 3 to 2 and completed rises from 1 to 2; otherwise
        // they stay 3 and 1.
        QCOMPARE(model.activeCount(), countsMove ? 2 : 3);
        QCOMPARE(model.completedCount(), countsMove ? 2 : 1);
        QCOMPARE(listed(active).contains(QStringLiteral("c")), !countsMove);
    }

    void followsInsertsRemovalsAndSelection()
    {
        DownloadTaskModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        DownloadTaskFilterModel paused;
        paused.setSourceModel(&model);
        paused.setFilter(DownloadFilter::paused);
        QAbstractItemModelTester pausedTester(&paused, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Starts as a (paused), b (error), c (paused); the paused proxy shows a and c.
        model.reset({task(QStringLiteral("a"), Status::paused), task(QStringLiteral("b"), Status::error),
                     task(QStringLiteral("c"), Status::paused)});
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

        // Inserting the queued "n" at row 0 shifts the others to n, a, b, c; queued counts as
        // active, giving 1.
        model.apply({Kind::inserted, 0, task(QStringLiteral("n"), Status::queued)});
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.first().at(1).toInt(), 0);
        QCOMPARE(listed(model), QStringList({QStringLiteral("n"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}));
        QCOMPARE(model.activeCount(), 1);

        // After the insert, "b" sits at row 2; removing it empties the error count.
        model.apply({Kind::removed, 2, task(QStringLiteral("b"), Status::error)});
        QCOMPARE(removed.count(), 1);
        QCOMPARE(removed.first().at(1).toInt(), 2);
        QCOMPARE(listed(model), QStringList({QStringLiteral("n"), QStringLiteral("a"), QStringLiteral("c")}));
        QCOMPARE(model.errorCount(), 0);
        QCOMPARE(model.allCount(), 3);
        // The id is unknown, so no row is removed and the row hint 0 is ignored.
        model.apply({Kind::removed, 0, task(QStringLiteral("gone"), Status::error)}); // unknown: nothing
        QCOMPARE(removed.count(), 1);
        QCOMPARE(listed(paused), QStringList({QStringLiteral("a"), QStringLiteral("c")}));
        // "n" turns from queued to paused; the proxy adds it first, following the source order.
        model.apply({Kind::changed, 0, task(QStringLiteral("n"), Status::paused)});
        QCOMPARE(listed(paused), QStringList({QStringLiteral("n"), QStringLiteral("a"), QStringLiteral("c")}));

        // Selection names the rows that flipped, and only their selected role.
        changed.clear();
        // Selecting a and c flips rows 1 and 2: two signals.
        model.setSelectedIds({QStringLiteral("a"), QStringLiteral("c")});
        // Rows are n, a, c. "a" is deselected (row 1) and "n" is selected (row 0), while "c" stays
        // selected and emits nothing, so there are four signals in total on rows 0, 1, 1 and 2.
        model.setSelectedIds({QStringLiteral("c"), QStringLiteral("n")});
        QCOMPARE(changed.count(), 4);
        QList<int> rows;
        for (const auto &signal : changed) {
            QCOMPARE(signal.at(0).toModelIndex(), signal.at(1).toModelIndex());
            QCOMPARE(signal.at(2).value<QList<int>>(), QList<int>{Role::SelectedRole});
            rows << signal.at(0).toModelIndex().row();
        }
        QCOMPARE(sorted(rows), QList<int>({0, 1, 1, 2}));
        QCOMPARE(model.index(0).data(Role::SelectedRole).toBool(), true);
        QCOMPARE(model.index(1).data(Role::SelectedRole).toBool(), false);
        // A removed row leaves the selection.
        model.apply({Kind::removed, 2, task(QStringLiteral("c"), Status::paused)});
        // The same id coming back after removal starts unselected, so removal cleared it from the
        // selection.
        model.apply({Kind::inserted, 0, task(QStringLiteral("c"), Status::paused)});
        QCOMPARE(model.index(0).data(Role::SelectedRole).toBool(), false);
    }

    // The bloc's model against the real engine: transfers tick while tasks are added, and every
    // change names a single row; the model ends equal to the engine's list.
    void followsTheEngineRowByRow()
    {
        MediaServer server;
        QVERIFY2(server.start(), qPrintable(server.errorString()));
        TestHome home;
        QTemporaryDir served;
        // The repository reads its stored queue from this directory under the test home.
        const QString support = QDir(home.path()).filePath(QStringLiteral("data/zelmora"));
        QDir().mkpath(support);
        QList<DownloadTask> stored;
        // 200 stored tasks alternate paused (even index) and completed (odd index): 100 of each.
        for (int i = 0; i < 200; ++i)
            stored << task(QStringLiteral("s%1").arg(i), i % 2 ? Status::completed : Status::paused);
        QVERIFY(DownloadQueueFile::write(support + QStringLiteral("/download_queue.json"), stored));
        QStringList urls;
        // Five served files of 120000 bytes each, routed with a rate option; the test later
        // requires at least five progress ticks.
        for (int i = 0; i < 5; ++i) {
            const QString file = served.filePath(QStringLiteral("f%1").arg(i));
            QFile f(file);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(120000, char('a' + i)));
            f.close();
            const QString path = QStringLiteral("/m/f%1.bin").arg(i);
            server.route(path, file, QJsonObject{{QStringLiteral("rate"), 200000}});
            urls << server.url(path).toString();
        }
        auto store = std::make_shared<PreferencesStore>(home.path() + QStringLiteral("/prefs.json"));
        store->load();
        auto prefs = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<MemorySecureStore>());
        // Allows three transfers at once, so of the five enqueued tasks some wait queued.
        QCoro::waitFor(prefs->setMaxConcurrentDownloads(3));
        DownloadRepository repo(prefs);
        DownloadCompletionNotifier notifier(QStringLiteral("none"), [] {}); // no real sound in tests
        DownloadManagerBloc bloc(&repo, &notifier);
        runHandler(bloc, DownloadManagerStarted{});
        DownloadTaskModel &model = *bloc.tasksModel();
        QCOMPARE(model.rowCount(), 200);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        // Switches the bloc's filter to active before enqueueing, so the proxy is tested while
        // rows arrive.
        runHandler(bloc, DownloadFilterChanged{DownloadFilter::active});
        QAbstractItemModelTester activeTester(bloc.filteredTasksModel(),
                                              QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        for (const auto &url : std::as_const(urls))
            runHandler(bloc, DownloadEnqueued{url, QStringLiteral("t"), 0, {}, {}, {}});
        // Only the five new tasks show in the active filter; the stored ones are all paused or
        // completed.
        QCOMPARE(bloc.filteredTasksModel()->rowCount(), 5);
        // 100 stored completed tasks plus the 5 new ones make 105; waits up to 20 s for the
        // transfers.
        QTRY_COMPARE_WITH_TIMEOUT(model.completedCount(), 105, 20000);
        QCOMPARE(bloc.filteredTasksModel()->rowCount(), 0);

        // Five single-row inserts and no reset show the model followed the engine incrementally.
        QCOMPARE(inserted.count(), 5);
        QCOMPARE(reset.count(), 0);
        int ticks = 0;
        for (const auto &signal : std::as_const(changed)) {
            const QModelIndex from = signal.at(0).toModelIndex();
            QCOMPARE(from, signal.at(1).toModelIndex());
            // The new tasks occupy rows 0 to 4, so no stored row ever changed.
            QVERIFY(from.row() < 5); // only the new tasks moved
            const auto roles = signal.at(2).value<QList<int>>();
            QVERIFY(!roles.isEmpty());
            // Id and title never change after insertion, so they must never be named.
            QVERIFY(!roles.contains(Role::TitleRole) && !roles.contains(Role::IdRole));
            // A received-bytes change without a status change counts as a progress tick rather
            // than a state transition.
            if (roles.contains(Role::ReceivedBytesRole) && !roles.contains(Role::StatusRole))
                ++ticks;
        }
        QVERIFY2(ticks >= 5, qPrintable(QString::number(ticks))); // progress was seen while running
        // The model must end with the same order, status and bytes as the repository.
        const auto engine = repo.tasks();
        QCOMPARE(model.tasks().size(), engine.size());
        for (int i = 0; i < engine.size(); ++i) {
            QCOMPARE(model.tasks().at(i).id, engine.at(i).id);
            QCOMPARE(model.tasks().at(i).status, engine.at(i).status);
            QCOMPARE(model.tasks().at(i).receivedBytes, engine.at(i).receivedBytes);
        }
    }
};

// The model, the bloc and the network run without a GUI, so a core application is enough.
QTEST_GUILESS_MAIN(TestDownloadTaskModel)
#include "tst_download_task_model.moc"
