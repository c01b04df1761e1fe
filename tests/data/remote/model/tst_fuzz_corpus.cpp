// Replays the committed seed corpus of the record-reader fuzz target through its entry function,
// so every build checks the readers against those inputs without clang or sanitizers.

#include "../../../../fuzz/records_entry.h"

#include "support/corpus.h"

#include <QFile>
#include <QTest>

class TestFuzzCorpus : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void replay_data()
    {
        QVERIFY(addCorpusRows(QStringLiteral(ZELMORA_SOURCE_DIR "/fuzz/corpus")) >= 20);
    }

    void replay()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        std::string failure;
        const bool ok = records_fuzz::runOne(reinterpret_cast<const std::uint8_t *>(data.constData()),
                                             static_cast<std::size_t>(data.size()), &failure);
        QVERIFY2(ok, failure.c_str());
    }

    // Inputs the fuzzer would start from that are not JSON at all, or only barely.
    void replayOddInputs_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("truncated") << QByteArray(R"({"id": 1, "title": )");
        QTest::newRow("scalar") << QByteArray("42");
        QTest::newRow("deep list") << QByteArray(200, '[') + QByteArray(200, ']');
        QTest::newRow("invalid utf-8") << QByteArray("{\"title\": \"\xff\xfe\"}");
    }

    void replayOddInputs()
    {
        QFETCH(QByteArray, input);
        std::string failure;
        QVERIFY2(records_fuzz::runOne(reinterpret_cast<const std::uint8_t *>(input.constData()),
                                      static_cast<std::size_t>(input.size()), &failure),
                 failure.c_str());
    }
};

QTEST_GUILESS_MAIN(TestFuzzCorpus)
#include "tst_fuzz_corpus.moc"
