// Replays the committed seed corpus of the network parsers' fuzz target through its entry function,
// so every build checks the API answer, Socket.IO and configuration readers against those inputs.

#include "../../../fuzz/network_entry.h"

#include "support/corpus.h"

#include <QFile>
#include <QTest>

class TestNetworkFuzzCorpus : public QObject
{
    Q_OBJECT

    static void replayBytes(const QByteArray &data)
    {
        std::string failure;
        const bool ok = network_fuzz::runOne(reinterpret_cast<const std::uint8_t *>(data.constData()),
                                             static_cast<std::size_t>(data.size()), &failure);
        QVERIFY2(ok, failure.c_str());
    }

private Q_SLOTS:
    void initTestCase() { network_fuzz::useFuzzKeys(); }

    void replay_data()
    {
        QVERIFY(addCorpusRows(QStringLiteral(ZELMORA_SOURCE_DIR "/fuzz/corpus-network")) >= 20);
    }

    void replay()
    {
        QFETCH(QString, path);
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        replayBytes(file.readAll());
    }

    // The sizes the network layer meets at its worst, too large to keep as seed files.
    void replayLargeInputs_data()
    {
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("answer nested 200,000 deep") << QByteArray(200000, '[') + QByteArray(200000, ']');
        QTest::newRow("event nested 200,000 deep")
            << QByteArray("42[\"after\",") + QByteArray(200000, '{') + QByteArray(200000, '}') + ']';
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("invalid utf-8") << QByteArray("42[\"\xff\xfe\"]");
    }

    void replayLargeInputs()
    {
        QFETCH(QByteArray, input);
        replayBytes(input);
    }
};

QTEST_GUILESS_MAIN(TestNetworkFuzzCorpus)
#include "tst_network_fuzz_corpus.moc"
