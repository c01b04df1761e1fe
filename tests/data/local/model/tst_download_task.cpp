/*
 * Tests DownloadTask's JSON mapping, its derived progress values, and the DownloadQueueFile reader
 * and writer. One shared sample task feeds the round-trip and write tests. Data-driven slots pass
 * small JSON objects to fromJson to pin down which loose value kinds are accepted and which must
 * throw. The queue tests write files into a fresh QTemporaryDir, then check the task count and the
 * damaged flag that read reports.
 */
#include "data/local/model/download_task.h"
#include "support/files.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Every stored field gets a non-default value, so a round trip that drops or defaults any field
// shows up as a mismatch. The byte counts are above 2^32, which catches 32-bit truncation, and the
// title is non-ASCII text.
DownloadTask sample()
{
    DownloadTask t;
    t.id = QStringLiteral("1700000000123456");
    t.url = QStringLiteral("https://cdn.example/a%20b.mkv?x=1");
    t.title = QString::fromUtf8("فیلم - فصل 1 - قسمت 2");
    t.postId = 42;
    t.posterUrl = QStringLiteral("https://img.example/p.jpg");
    t.quality = QStringLiteral("1080p - x265");
    t.sizeLabel = QStringLiteral("1.2 GB");
    t.filePath = QStringLiteral("/tmp/a b.mkv");
    t.status = DownloadTaskStatus::paused;
    t.receivedBytes = 5000000000LL;
    t.totalBytes = 6000000000LL;
    // Speed is set only to prove that it is not stored: the round trip expects it back as 0.0.
    t.speedBytesPerSec = 1234.5;
    // The millisecond part (123) lives here and the extra 456 microseconds live in
    // createdAtMicros; toJson joins them into ".123456".
    t.createdAt = QDateTime(QDate(2024, 3, 1), QTime(10, 20, 30, 123));
    t.createdAtMicros = 456;
    // The validator holds literal double quotes, so it must survive JSON escaping.
    t.validator = QStringLiteral("\"abc\"");
    return t;
}

} // namespace

class TestDownloadTask : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void jsonRoundTripKeepsEveryStoredField()
    {
        const DownloadTask t = sample();
        const auto j = t.toJson();
        QStringList keys;
        // The expected list is not alphabetical, so this checks the order toJson inserted the keys
        // as well as the set. speedBytesPerSec and createdAtMicros have no key of their own.
        for (const auto &item : j.items())
            keys << QString::fromStdString(item.key());
        QCOMPARE(keys, QStringLiteral("id,url,title,postId,posterUrl,quality,sizeLabel,filePath,status,"
                                       "receivedBytes,totalBytes,createdAt,validator").split(QLatin1Char(',')));
        QCOMPARE(QString::fromStdString(j["createdAt"].get<std::string>()), QStringLiteral("2024-03-01T10:20:30.123456"));
        QCOMPARE(QString::fromStdString(j["status"].get<std::string>()), QStringLiteral("paused"));

        // Dumping to text and parsing back mimics a trip through disk rather than passing the
        // in-memory object.
        const DownloadTask back = DownloadTask::fromJson(nlohmann::json::parse(j.dump()));
        QCOMPARE(back.id, t.id);
        QCOMPARE(back.url, t.url);
        QCOMPARE(back.title, t.title);
        QCOMPARE(back.postId, t.postId);
        QCOMPARE(back.posterUrl, t.posterUrl);
        QCOMPARE(back.quality, t.quality);
        QCOMPARE(back.sizeLabel, t.sizeLabel);
        QCOMPARE(back.filePath, t.filePath);
        QCOMPARE(back.status, t.status);
        QCOMPARE(back.receivedBytes, t.receivedBytes);
        QCOMPARE(back.totalBytes, t.totalBytes);
        QCOMPARE(back.createdAt, t.createdAt);
        QCOMPARE(back.createdAtMicros, t.createdAtMicros);
        QCOMPARE(back.validator, t.validator);
        QCOMPARE(back.speedBytesPerSec, 0.0);

        // With zero microseconds the timestamp keeps three fractional digits, and an empty
        // validator leaves the key out instead of writing an empty string.
        DownloadTask plain = t;
        plain.createdAtMicros = 0;
        plain.validator.clear();
        const auto j2 = plain.toJson();
        QCOMPARE(QString::fromStdString(j2["createdAt"].get<std::string>()), QStringLiteral("2024-03-01T10:20:30.123"));
        QVERIFY(!j2.contains("validator"));
    }

    // Each row is a one-key object. postId accepts decimal or 0x hex text ("0x1F" gives 31) and
    // truncates floats toward zero (-42.9 gives -42). Bad text, bool and null give 0. status is
    // taken only from a known name: "completed" maps to enum value 3, while an unknown name or a
    // number leaves 0.
    void readsLenientFields_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::addColumn<qint64>("postId");
        QTest::addColumn<int>("status");
        QTest::newRow("postId text") << QByteArray(R"({"postId":"42"})") << qint64(42) << 0;
        QTest::newRow("postId hex text") << QByteArray(R"({"postId":"0x1F"})") << qint64(31) << 0;
        QTest::newRow("postId bad text") << QByteArray(R"({"postId":"4x2"})") << qint64(0) << 0;
        QTest::newRow("postId float") << QByteArray(R"({"postId":42.9})") << qint64(42) << 0;
        QTest::newRow("postId negative float") << QByteArray(R"({"postId":-42.9})") << qint64(-42) << 0;
        QTest::newRow("postId bool") << QByteArray(R"({"postId":true})") << qint64(0) << 0;
        QTest::newRow("postId null") << QByteArray(R"({"postId":null})") << qint64(0) << 0;
        QTest::newRow("status unknown") << QByteArray(R"({"status":"running"})") << qint64(0) << 0;
        QTest::newRow("status completed") << QByteArray(R"({"status":"completed"})") << qint64(0) << 3;
        QTest::newRow("status number") << QByteArray(R"({"status":2})") << qint64(0) << 0;
    }
    void readsLenientFields()
    {
        QFETCH(QByteArray, element);
        QFETCH(qint64, postId);
        QFETCH(int, status);
        const auto t = DownloadTask::fromJson(nlohmann::json::parse(element.toStdString()));
        QCOMPARE(t.postId, postId);
        QCOMPARE(static_cast<int>(t.status), status);
        // Keys absent from the object must leave id empty and receivedBytes zero.
        QCOMPARE(t.id, QString());
        QCOMPARE(t.receivedBytes, 0);
    }

    // Unlike postId, these fields are strict: a JSON value of the wrong kind, such as "10" for a
    // byte count or 1.5 for totalBytes, must throw.
    void rejectsWrongKinds_data()
    {
        QTest::addColumn<QByteArray>("element");
        QTest::newRow("receivedBytes text") << QByteArray(R"({"receivedBytes":"10"})");
        QTest::newRow("totalBytes float") << QByteArray(R"({"totalBytes":1.5})");
        QTest::newRow("title number") << QByteArray(R"({"title":5})");
        QTest::newRow("url object") << QByteArray(R"({"url":{}})");
    }
    void rejectsWrongKinds()
    {
        QFETCH(QByteArray, element);
        // Any exception derived from std::exception satisfies the check; the exact type is not
        // pinned.
        QVERIFY_THROWS_EXCEPTION(std::exception, DownloadTask::fromJson(nlohmann::json::parse(element.toStdString())));
    }

    // Milliseconds, microseconds, no fraction and a trailing Z all parse to the same date. Text
    // that does not parse falls back to the current time.
    void createdAtParsing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("parsed");
        QTest::newRow("ms") << QStringLiteral("2024-03-01T10:20:30.123") << true;
        QTest::newRow("micros") << QStringLiteral("2024-03-01T10:20:30.123456") << true;
        QTest::newRow("no fraction") << QStringLiteral("2024-03-01T10:20:30") << true;
        QTest::newRow("utc") << QStringLiteral("2024-03-01T10:20:30.123Z") << true;
        QTest::newRow("garbage") << QStringLiteral("yesterday") << false;
    }
    void createdAtParsing()
    {
        QFETCH(QString, text);
        QFETCH(bool, parsed);
        // The time is captured before the call. A fallback result must be no earlier than one
        // second before it, which allows a little slack.
        const QDateTime before = QDateTime::currentDateTime();
        nlohmann::json j = {{"createdAt", text.toStdString()}};
        const auto t = DownloadTask::fromJson(j);
        if (parsed)
            QCOMPARE(t.createdAt.date(), QDate(2024, 3, 1));
        else
            QVERIFY(t.createdAt >= before.addSecs(-1));
    }

    // progress is received/total, capped at 1, and 0 when total is 0: 300/200 gives 1.0. Percent
    // rounds half up: 1/200 = 0.005 gives 1. ETA is (total - received) / speed rounded up:
    // 10500/1000 = 10.5 gives 11. There is no ETA with no total, with zero speed, or with status
    // 2.
    void derivedValues_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("received");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<double>("speed");
        QTest::addColumn<double>("progress");
        QTest::addColumn<int>("percent");
        QTest::addColumn<int>("eta"); // -1 = none
        QTest::newRow("no total") << 1 << qint64(500) << qint64(0) << 100.0 << 0.0 << 0 << -1;
        QTest::newRow("over total") << 1 << qint64(300) << qint64(200) << 100.0 << 1.0 << 100 << 0;
        QTest::newRow("half up") << 1 << qint64(1) << qint64(200) << 0.0 << 0.005 << 1 << -1;
        QTest::newRow("eta rounds up") << 1 << qint64(0) << qint64(10500) << 1000.0 << 0.0 << 0 << 11;
        QTest::newRow("eta done") << 1 << qint64(10500) << qint64(10500) << 1000.0 << 1.0 << 100 << 0;
        QTest::newRow("paused no eta") << 2 << qint64(0) << qint64(10500) << 1000.0 << 0.0 << 0 << -1;
    }
    void derivedValues()
    {
        QFETCH(int, status);
        QFETCH(qint64, received);
        QFETCH(qint64, total);
        QFETCH(double, speed);
        QFETCH(double, progress);
        QFETCH(int, percent);
        QFETCH(int, eta);
        DownloadTask t;
        t.status = static_cast<DownloadTaskStatus>(status);
        t.receivedBytes = received;
        t.totalBytes = total;
        t.speedBytesPerSec = speed;
        QCOMPARE(t.progress(), progress);
        QCOMPARE(t.progressPercent(), percent);
        const auto remaining = t.estimatedTimeRemaining();
        // An eta of -1 in the row means the optional must be empty.
        QCOMPARE(remaining.has_value(), eta >= 0);
        if (remaining)
            QCOMPARE(remaining->count(), eta);
    }

    // An empty file, a top-level object or broken JSON gives no tasks and damaged; an empty array
    // is not damaged. An element that throws or is not an object is skipped and marks the file
    // damaged. An unknown extra key is ignored and is not damage.
    void queueFileReading_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("damaged");
        QTest::newRow("empty file") << QByteArray("") << 0 << true;
        QTest::newRow("object") << QByteArray(R"({"id":"1"})") << 0 << true;
        QTest::newRow("bad json") << QByteArray("[{") << 0 << true;
        QTest::newRow("empty array") << QByteArray("[]") << 0 << false;
        QTest::newRow("one bad element is skipped")
            << QByteArray(R"([{"id":"1"},{"id":"2","receivedBytes":"x"},{"id":"3"}])") << 2 << true;
        QTest::newRow("non-object element is skipped") << QByteArray(R"([{"id":"1"},7])") << 1 << true;
        QTest::newRow("unknown extra key") << QByteArray(R"([{"id":"1","extra":[1]}])") << 1 << false;
    }
    void queueFileReading()
    {
        QFETCH(QByteArray, content);
        QFETCH(int, count);
        QFETCH(bool, damaged);
        // Each row gets its own temporary directory, removed when dir goes out of scope.
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("download_queue.json"));
        QVERIFY(writeFile(path, content));
        const auto result = DownloadQueueFile::read(path);
        QCOMPARE(result.tasks.size(), count);
        QCOMPARE(result.damaged, damaged);
    }

    void queueFileWriteIsCompactArrayInOrder()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("download_queue.json"));
        // Reading a file that does not exist yet is not reported as damaged.
        QVERIFY(!DownloadQueueFile::read(path).damaged);
        DownloadTask a = sample();
        DownloadTask b = sample();
        b.id = QStringLiteral("2");
        QVERIFY(DownloadQueueFile::write(path, {a, b}));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The output starts with the first task's id key and has no spaces, so it is compact and
        // keeps insertion order.
        QVERIFY(bytes.startsWith("[{\"id\":\"1700000000123456\",\"url\""));
        QVERIFY(!bytes.contains('\n'));
        QVERIFY(bytes.contains(QString::fromUtf8("فیلم").toUtf8()));
        const auto back = DownloadQueueFile::read(path);
        QCOMPARE(back.tasks.size(), 2);
        QCOMPARE(back.tasks.at(1).id, QStringLiteral("2"));
        // Only the queue file remains in the directory, so write leaves no side files behind.
        QVERIFY(QDir(dir.path()).entryList(QDir::Files) == QStringList{QStringLiteral("download_queue.json")});

        // keepBackup returns a non-empty path, and a file exists there.
        const QString backup = DownloadQueueFile::keepBackup(path);
        QVERIFY(!backup.isEmpty());
        QVERIFY(QFile::exists(backup));
    }
};

QTEST_GUILESS_MAIN(TestDownloadTask)
#include "tst_download_task.moc"
