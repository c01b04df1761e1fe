#include "data/local/database/watch_dao.h"
#include "data/local/database/watched_episode_dao.h"
#include "data/local/database/zelmora_db.h"
#include "db_test_support.h"
#include "support/child_output.h"

#include <QCoro/QCoroTask>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <vector>

// A child process (this executable, started with kWriterFlag) rewrites every row generation after
// generation and prints each generation number once all its writes are in. The test kills it at
// some point of a burst and checks that the file is sound and every row is one whole generation:
// the last one printed or the one being written.

namespace {

constexpr char kWriterFlag[] = "--progress-writer";
constexpr int kRows = 40;

WatchData generationRow(int row, qint64 generation)
{
    WatchData data(row + 1, 1000 + row, QStringLiteral("dubbed"),
                   QStringLiteral("q%1").arg(generation), QString::number(generation * 7),
                   generation * 1000 + row, generation * 2000 + row, row % 3, generation % 11,
                   generation % 5, generation % 7, generation);
    data.isSavedRemotely = generation % 2 == 1;
    return data;
}

int runWriter(const QString &path)
{
    auto built = QCoro::waitFor(ZelmoraDB::databaseBuilder(path).build());
    if (!built.ok())
        return 2;
    auto watch = built.value()->watchDao();
    auto watched = built.value()->watchedEpisodeDao();
    if (!QCoro::waitFor(watched->deleteAll()).ok())
        return 2;
    for (qint64 generation = 1;; ++generation) {
        // The whole generation is in flight at once, as progress saves pile up in the app.
        std::vector<QCoro::Task<DbResult<void>>> writes;
        for (int row = 0; row < kRows; ++row) {
            const WatchData data = generationRow(row, generation);
            writes.push_back(row % 2 ? watch->update(data) : watch->saveOrUpdate(data));
        }
        writes.push_back(watched->insertWatchedEpisode(
            WatchedEpisode(std::nullopt, generation, 0, 0, QStringLiteral("subtitle"), generation)));
        for (auto &write : writes) {
            if (!QCoro::waitFor(write).ok())
                return 3;
        }
        std::printf("%lld\n", static_cast<long long>(generation));
        std::fflush(stdout);
    }
}

} // namespace

class TestKillMidWrite : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void killedWriterLeavesOldOrNewRows()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("zelmora.db"));
        {
            auto built = QCoro::waitFor(ZelmoraDB::databaseBuilder(path).build());
            QVERIFY(built.ok());
            auto dao = built.value()->watchDao();
            for (int row = 0; row < kRows; ++row)
                QVERIFY(QCoro::waitFor(dao->saveOrUpdate(generationRow(row, 0))).ok());
        }

        // Kill at different depths: right after start-up, and after many checkpoints.
        for (const qint64 killAfter : {1, 7, 40, 150, 400}) {
            QProcess writer;
            writer.setProgram(QCoreApplication::applicationFilePath());
            writer.setArguments({QString::fromLatin1(kWriterFlag), path});
            writer.start();
            QVERIFY(writer.waitForStarted());
            QByteArray output;
            const QDeadlineTimer deadline(60000);
            while (lastReportedNumber(output) < killAfter) {
                QVERIFY2(!deadline.hasExpired(), "writer made no progress");
                QVERIFY2(writer.state() == QProcess::Running,
                         qPrintable(QStringLiteral("writer stopped, code %1").arg(writer.exitCode())));
                writer.waitForReadyRead(1000);
                output += writer.readAllStandardOutput();
            }
            writer.kill(); // SIGKILL: no chance to finish the burst
            QVERIFY(writer.waitForFinished(10000));
            QCOMPARE(writer.exitStatus(), QProcess::CrashExit);
            output += writer.readAllStandardOutput();
            const qint64 last = lastReportedNumber(output);
            QVERIFY(last >= killAfter);

            {
                SqlPeek peek(path);
                QVERIFY(peek.isOpen());
                QCOMPARE(peek.value(QStringLiteral("PRAGMA integrity_check")).toString(),
                         QStringLiteral("ok"));
                const QMap<qint64, WatchData> rows = peek.watchRows();
                QCOMPARE(rows.size(), kRows);
                for (int row = 0; row < kRows; ++row) {
                    const WatchData stored = rows.value(row + 1);
                    const qint64 generation = stored.updatedAt;
                    QVERIFY2(generation == last || generation == last + 1,
                             qPrintable(QStringLiteral("row %1 at generation %2, last done %3")
                                            .arg(row)
                                            .arg(generation)
                                            .arg(last)));
                    QCOMPARE(stored, generationRow(row, generation));
                }
                int ahead = 0;
                for (const WatchData &stored : rows)
                    ahead += stored.updatedAt == last + 1;
                // How often the kill landed inside a generation (informative; timing varies).
                qInfo("killed after generation %lld with %d of %d rows already in the next",
                      static_cast<long long>(last), ahead, kRows);
                const qint64 marks =
                    peek.value(QStringLiteral("SELECT count(*) FROM WatchedEpisode")).toLongLong();
                QVERIFY(marks == last || marks == last + 1);
            }

            // The application itself reopens the file after the crash and reads it.
            auto reopened = QCoro::waitFor(ZelmoraDB::databaseBuilder(path).build());
            QVERIFY(reopened.ok());
            const auto unsent = QCoro::waitFor(reopened.value()->watchDao()->getUnsavedRemotelyData());
            QVERIFY(unsent.ok());
        }
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], kWriterFlag) == 0)
        return runWriter(QString::fromLocal8Bit(argv[2]));
    TestKillMidWrite test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_kill_mid_write.moc"
