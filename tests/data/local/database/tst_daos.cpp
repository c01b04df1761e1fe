/*
 * Tests the watch-history DAOs of the application database against a fresh database file per test
 * and data row. Each test writes through the DAO, awaits every call synchronously with
 * QCoro::waitFor, and then checks either the DAO's result or the table contents read through
 * SqlPeek, a separate connection. Eight seed rows cover ties on updatedAt, rows with time 0 and
 * rows already sent, which lets each query and delete be predicted by key.
 */
#include "data/local/database/watch_dao.h"
#include "data/local/database/watched_episode_dao.h"
#include "data/local/database/watched_movie_dao.h"
#include "data/local/database/watching_episode_dao.h"
#include "data/local/database/zelmora_db.h"
#include "db_test_support.h"
#include "support/keys.h"

#include <QCoro/QCoroTask>

#include <QTemporaryDir>
#include <QTest>


// Needed so that WatchData can be a column type in QTest data tables and be fetched with QFETCH.
Q_DECLARE_METATYPE(WatchData)

namespace {


// Builds a seed row with fixed type, quality, 5400000 duration and tracks 1 and 2; the arguments
// come in a different order from WatchData's constructor, which puts time before season and
// episode.
WatchData row(std::optional<qint64> pk, qint64 id, qint64 season, qint64 episode, qint64 time,
              qint64 updatedAt, bool saved)
{
    WatchData data(pk, id, QStringLiteral("subtitle"), QStringLiteral("1080p"),
                   QStringLiteral("fhd"), time, 5400000, season, episode, 1, 2, updatedAt);
    data.isSavedRemotely = saved;
    return data;
}

// pk 1-4: a film (id 10); 5-7: two episodes of a series (id 20); 8: a title never really played.
QList<WatchData> seedRows()
{
    return {
        row(1, 10, -1, -1, 5000, 100, false),
        row(2, 10, -1, -1, 0, 300, false), // newest, but at position 0
        row(3, 10, -1, -1, 7000, 200, true),
        row(4, 10, -1, -1, 8000, 200, false), // same time as pk 3, larger key
        row(5, 20, 0, 1, 1000, 50, false),
        row(6, 20, 0, 1, 2000, 50, true),
        row(7, 20, 0, 2, 3000, 10, true),
        row(8, 30, 0, 0, 0, 999, false),
    };
}

// Turns each row into its key, with -1 for a row without one, so the result can be compared with a
// Keys column.
Keys pksOf(const QList<WatchData> &rows)
{
    return sorted(keysOf(rows, [](const WatchData &data) { return data.pk.value_or(-1); }));
}

} // namespace

class TestDaos : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_path;
    std::shared_ptr<ZelmoraDB> m_db;

private Q_SLOTS:
    void init()
    {
        // Naming the file after the test function and data tag gives every row its own database,
        // and removing any file already there starts from an empty schema.
        m_path = m_dir.filePath(QStringLiteral("%1.db").arg(QString::fromLatin1(QTest::currentTestFunction())
                                                              + QString::fromLatin1(QTest::currentDataTag())));
        QFile::remove(m_path);
        // The build coroutine is awaited synchronously; a failed build stops the test before any
        // DAO is used.
        auto built = QCoro::waitFor(ZelmoraDB::databaseBuilder(m_path).build());
        QVERIFY(built.ok());
        m_db = built.value();
    }

    void cleanup() { m_db.reset(); }

    void watchDaoStatements_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<Keys>("args");
        QTest::addColumn<Keys>("result");
        QTest::addColumn<Keys>("remaining");

        const Keys all = {1, 2, 3, 4, 5, 6, 7, 8};
        // Title 10 has rows 1, 3 and 4 with time set. Rows 3 and 4 share the newest updatedAt of
        // 200, and the larger key 4 wins.
        QTest::newRow("latest skips time 0, ties go to the larger key")
            << QStringLiteral("latest") << Keys{10} << Keys{4} << all;
        // Rows 5 and 6 share updatedAt 50 across episodes, so key 6 wins over row 7, whose
        // updatedAt is 10.
        QTest::newRow("latest across episodes of a series") << QStringLiteral("latest") << Keys{20} << Keys{6} << all;
        QTest::newRow("latest with only time-0 rows") << QStringLiteral("latest") << Keys{30} << Keys{} << all;
        QTest::newRow("latest of an unknown title") << QStringLiteral("latest") << Keys{99} << Keys{} << all;
        // Unlike latest, data also considers row 2, whose time is 0, because its updatedAt of 300
        // is the newest.
        QTest::newRow("data takes the newest row, time 0 included")
            << QStringLiteral("data") << Keys{10, -1, -1} << Keys{2} << all;
        QTest::newRow("data tie on updatedAt") << QStringLiteral("data") << Keys{20, 0, 1} << Keys{6} << all;
        QTest::newRow("data for a key without rows") << QStringLiteral("data") << Keys{20, 0, 3} << Keys{} << all;
        // The rows not yet sent are those with isSavedRemotely false: keys 1, 2, 4, 5 and 8.
        QTest::newRow("unsent rows of every title")
            << QStringLiteral("unsent") << Keys{} << Keys{1, 2, 4, 5, 8} << all;
        // Deletes the other rows of title 10 with season and episode -1 (keys 1, 2 and 4) and
        // keeps key 3.
        QTest::newRow("duplicates except the kept row")
            << QStringLiteral("dedupe") << Keys{10, -1, -1, 3} << Keys{} << Keys{3, 5, 6, 7, 8};
        // Key 99 matches no row, so every row for id 20, season 0, episode 1 goes (keys 5 and 6)
        // while episode 2, key 7, stays.
        QTest::newRow("duplicates except an absent key")
            << QStringLiteral("dedupe") << Keys{20, 0, 1, 99} << Keys{} << Keys{1, 2, 3, 4, 7, 8};
        QTest::newRow("delete one title") << QStringLiteral("deleteId") << Keys{20} << Keys{} << Keys{1, 2, 3, 4, 8};
        QTest::newRow("delete an unknown title") << QStringLiteral("deleteId") << Keys{99} << Keys{} << all;
        QTest::newRow("delete all") << QStringLiteral("deleteAll") << Keys{} << Keys{} << Keys{};
    }

    void watchDaoStatements()
    {
        QFETCH(QString, op);
        QFETCH(Keys, args);
        QFETCH(Keys, result);
        QFETCH(Keys, remaining);

        auto dao = m_db->watchDao();
        // Rows are seeded through the DAO itself, so each save must succeed before the operation
        // under test can be judged.
        for (const WatchData &seed : seedRows())
            QVERIFY(QCoro::waitFor(dao->saveOrUpdate(seed)).ok());

        if (op == QLatin1String("latest") || op == QLatin1String("data")) {
            // args holds the id for latest, and the id, season and episode for data.
            const auto found = op == QLatin1String("latest")
                                   ? QCoro::waitFor(dao->getLatestById(args[0]))
                                   : QCoro::waitFor(dao->getData(args[0], args[1], args[2]));
            QVERIFY2(found.ok(), qPrintable(found.error().message));
            QCOMPARE(found.value() ? Keys{int(*found.value()->pk)} : Keys{}, result);
            // Key n is the n-th seed row, so a found record must equal seedRows at index n - 1 in
            // every field.
            if (found.value())
                QCOMPARE(*found.value(), seedRows()[int(*found.value()->pk) - 1]);
        } else if (op == QLatin1String("unsent")) {
            const auto rows = QCoro::waitFor(dao->getUnsavedRemotelyData());
            QVERIFY(rows.ok());
            QCOMPARE(pksOf(rows.value()), result);
        } else {
            DbResult<void> done;
            if (op == QLatin1String("dedupe"))
                done = QCoro::waitFor(dao->deleteDuplicatesExcept(args[0], args[1], args[2], args[3]));
            else if (op == QLatin1String("deleteId"))
                done = QCoro::waitFor(dao->deleteWithId(args[0]));
            else
                done = QCoro::waitFor(dao->deleteAll());
            QVERIFY2(done.ok(), qPrintable(done.error().message));
        }

        // remaining lists every key still in the table, checked through a separate connection
        // after the DAO has finished.
        SqlPeek peek(m_path);
        QCOMPARE(keysOf(peek.watchRows().keys(), [](qint64 pk) { return pk; }), remaining);
    }

    void watchDaoWrites_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<WatchData>("record");
        QTest::addColumn<qint64>("storedAs"); // the key the record must be found under, or 0
        QTest::addColumn<int>("count");

        // Outside text goes in bound, so quotes and Persian text come back unchanged.
        WatchData fresh(std::nullopt, 7, QStringLiteral("native_"),
                        QStringLiteral("۱۰۸۰p «ویژه»'); DROP TABLE WatchData; --"),
                        QString::fromUtf8("\xe2\x80\x8c" "q"), qint64(1) << 40, (qint64(1) << 41) + 1,
                        3, 12, -1, 4, 1765700000000);
        fresh.isSavedRemotely = true;
        auto withKey = [&](qint64 pk) {
            WatchData copy = fresh;
            copy.pk = pk;
            return copy;
        };
        WatchData keyless = fresh;

        // The seeds use keys 1 to 8, so a record saved without a key is expected under key 9 and
        // the table grows to 9 rows.
        QTest::newRow("insert without key gets a new one") << QStringLiteral("save") << keyless << qint64(9) << 9;
        // Saving with an existing key replaces that row, so the count stays at 8.
        QTest::newRow("insert with a stored key replaces it") << QStringLiteral("save") << withKey(3) << qint64(3) << 8;
        QTest::newRow("insert with an unused key") << QStringLiteral("save") << withKey(42) << qint64(42) << 9;
        QTest::newRow("update rewrites every column") << QStringLiteral("update") << withKey(4) << qint64(4) << 8;
        // storedAs 0 means no row may hold the record; all eight seeds must stay unchanged.
        QTest::newRow("update without key changes nothing") << QStringLiteral("update") << keyless << qint64(0) << 8;
        QTest::newRow("update of an unknown key changes nothing")
            << QStringLiteral("update") << withKey(42) << qint64(0) << 8;
    }

    void watchDaoWrites()
    {
        QFETCH(QString, op);
        QFETCH(WatchData, record);
        QFETCH(qint64, storedAs);
        QFETCH(int, count);

        auto dao = m_db->watchDao();
        for (const WatchData &seed : seedRows())
            QVERIFY(QCoro::waitFor(dao->saveOrUpdate(seed)).ok());
        const auto done = op == QLatin1String("save") ? QCoro::waitFor(dao->saveOrUpdate(record))
                                                      : QCoro::waitFor(dao->update(record));
        QVERIFY2(done.ok(), qPrintable(done.error().message));

        SqlPeek peek(m_path);
        const QMap<qint64, WatchData> rows = peek.watchRows();
        QCOMPARE(rows.size(), count);
        for (const WatchData &seed : seedRows()) {
            // Every seed row except the one replaced must come back exactly as seeded.
            if (*seed.pk != storedAs)
                QCOMPARE(rows.value(*seed.pk), seed);
        }
        if (storedAs) {
            WatchData expected = record;
            expected.pk = storedAs;
            QCOMPARE(rows.value(storedAs), expected);
            // The application's own reader gives back the same record.
            const auto read = QCoro::waitFor(dao->getData(record.id, record.season, record.episode));
            QVERIFY(read.ok());
            QVERIFY(read.value().has_value());
            QCOMPARE(*read.value(), expected);
        }
    }

    void watchedEpisodes()
    {
        auto dao = m_db->watchedEpisodeDao();
        const QList<WatchedEpisode> rows = {
            WatchedEpisode(std::nullopt, 5, 0, 0, QStringLiteral("subtitle"), 100),
            WatchedEpisode(std::nullopt, 5, 0, 1, QStringLiteral("subtitle"), 200),
            WatchedEpisode(std::nullopt, 6, 1, 0, QStringLiteral("dubbed"), 300),
            WatchedEpisode(2, 5, 0, 1, QStringLiteral("subtitle"), 250), // replaces key 2
        };
        for (const WatchedEpisode &data : rows)
            QVERIFY(QCoro::waitFor(dao->insertWatchedEpisode(data)).ok());

        const auto five = QCoro::waitFor(dao->getWatchedEpisodes(5));
        QVERIFY(five.ok());
        // Title 5 is expected in key order, with the replaced row carrying its new time.
        QCOMPARE(five.value(),
                 (QList<WatchedEpisode>{
                     WatchedEpisode(1, 5, 0, 0, QStringLiteral("subtitle"), 100),
                     WatchedEpisode(2, 5, 0, 1, QStringLiteral("subtitle"), 250)}));
        QCOMPARE(QCoro::waitFor(dao->getWatchedEpisodes(7)).value().size(), 0);

        QVERIFY(QCoro::waitFor(dao->deleteAll()).ok());
        QCOMPARE(QCoro::waitFor(dao->getWatchedEpisodes(6)).value().size(), 0);
    }

    void watchedMovieIsOneRowPerTitle()
    {
        auto dao = m_db->watchedMovieDao();
        QVERIFY(QCoro::waitFor(dao->insertWatchedMovie(WatchedMovie(5, 100))).ok());
        QVERIFY(QCoro::waitFor(dao->insertWatchedMovie(WatchedMovie(6, 150))).ok());
        // A second insert for id 5 leaves one row with the newer time, so id acts as the table's
        // key.
        QVERIFY(QCoro::waitFor(dao->insertWatchedMovie(WatchedMovie(5, 200))).ok());
        {
            // The scope closes this connection before the DAO writes again.
            SqlPeek peek(m_path);
            QCOMPARE(peek.rows(QStringLiteral("SELECT id, time FROM WatchedMovie ORDER BY id")),
                     (QList<QVariantList>{{5, 200}, {6, 150}}));
        }
        QVERIFY(QCoro::waitFor(dao->deleteAll()).ok());
        SqlPeek peek(m_path);
        QCOMPARE(peek.value(QStringLiteral("SELECT count(*) FROM WatchedMovie")).toInt(), 0);
    }

    void watchingEpisodeByKey()
    {
        auto dao = m_db->watchingEpisodeDao();
        const WatchingEpisode first(std::nullopt, 9, 1, 2, 1000, 3000000, QStringLiteral("dubbed"));
        QVERIFY(QCoro::waitFor(dao->insertEpisode(first)).ok());
        // Inserting the same keyless record twice makes two rows, with keys 1 and 2, not one.
        QVERIFY(QCoro::waitFor(dao->insertEpisode(first)).ok());
        QVERIFY(QCoro::waitFor(dao->insertEpisode(
                    WatchingEpisode(std::nullopt, 9, 1, 3, 5, 6, QStringLiteral("dubbed"))))
                    .ok());

        auto found = QCoro::waitFor(dao->getEpisode(9, 1, 2));
        QVERIFY(found.ok());
        QCOMPARE(found.value()->pk, std::optional<qint64>(2)); // the larger of the two keys
        QVERIFY(!QCoro::waitFor(dao->getEpisode(9, 2, 2)).value().has_value());

        WatchingEpisode moved = *found.value();
        moved.time = 2000;
        moved.type = QStringLiteral("subtitle");
        QVERIFY(QCoro::waitFor(dao->updateEpisode(moved)).ok());
        // updateEpisode matches by key and rewrites time and type, so reading the same episode
        // back returns the changed record.
        QCOMPARE(*QCoro::waitFor(dao->getEpisode(9, 1, 2)).value(), moved);

        WatchingEpisode keyless = moved;
        keyless.pk.reset();
        // Without a key, deleteEpisode removes nothing: key 2 is still found afterwards.
        QVERIFY(QCoro::waitFor(dao->deleteEpisode(keyless)).ok());
        QCOMPARE(QCoro::waitFor(dao->getEpisode(9, 1, 2)).value()->pk, std::optional<qint64>(2));

        QVERIFY(QCoro::waitFor(dao->deleteEpisode(moved)).ok());
        // Once key 2 is deleted, the older duplicate with key 1 is found instead.
        QCOMPARE(QCoro::waitFor(dao->getEpisode(9, 1, 2)).value()->pk, std::optional<qint64>(1));

        QVERIFY(QCoro::waitFor(dao->deleteAll()).ok());
        QVERIFY(!QCoro::waitFor(dao->getEpisode(9, 1, 3)).value().has_value());
    }

    // A row whose column holds another type than declared fails the read instead of giving a
    // made-up value; the next statements are unaffected.
    void wrongColumnTypeFailsTheQuery_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("value");
        QTest::newRow("text in an integer column") << QStringLiteral("time") << QStringLiteral("'soon'");
        QTest::newRow("real in an integer column") << QStringLiteral("duration") << QStringLiteral("1.5");
        QTest::newRow("blob in a text column") << QStringLiteral("quality") << QStringLiteral("x'00ff'");
    }

    void wrongColumnTypeFailsTheQuery()
    {
        QFETCH(QString, column);
        QFETCH(QString, value);
        auto dao = m_db->watchDao();
        QVERIFY(QCoro::waitFor(dao->saveOrUpdate(row(1, 10, -1, -1, 5000, 100, false))).ok());
        QVERIFY(QCoro::waitFor(dao->saveOrUpdate(row(2, 11, -1, -1, 5000, 100, false))).ok());
        {
            SqlPeek peek(m_path);
            // SQLite stores the value as written even when it does not fit the declared column
            // type, so the row now holds text, a real or a blob where the reader expects another
            // type.
            QCOMPARE(peek.exec(QStringLiteral("UPDATE WatchData SET %1 = %2 WHERE pk = 1")
                                   .arg(column, value)),
                     QString());
        }
        const auto bad = QCoro::waitFor(dao->getData(10, -1, -1));
        // The failure message must name the bad column.
        QVERIFY(!bad.ok());
        QVERIFY2(bad.error().message.contains(column), qPrintable(bad.error().message));
        // Row 1 has not been sent, so the unsent query reads it too and must fail as well.
        QVERIFY(!QCoro::waitFor(dao->getUnsavedRemotelyData()).ok());

        // Row 2 of another title is untouched and must still read normally after the failures.
        const auto good = QCoro::waitFor(dao->getData(11, -1, -1));
        QVERIFY(good.ok());
        QCOMPARE(good.value()->pk, std::optional<qint64>(2));
    }
};

QTEST_GUILESS_MAIN(TestDaos)
#include "tst_daos.moc"
