/*
 * Tests NetworkJson's nesting guard. exceedsDepth counts arrays and objects alike, ignores
 * brackets inside strings, honours escapes and does not add up siblings. parse discards input
 * deeper than kMaxDepth as well as broken text. nested builds the deep inputs.
 */
#include "utils/network_json.h"

#include <QTest>

#include <string>

namespace {

// nested(3) gives "[[[]]]": depth opening brackets, then as many closing ones.
std::string nested(int depth)
{
    return std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']');
}

} // namespace

class TestNetworkJson : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nestingDepth_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("maxDepth");
        QTest::addColumn<bool>("exceeds");
        QTest::newRow("one level at one") << QByteArray("[]") << 1 << false;
        QTest::newRow("two levels at one") << QByteArray("[[]]") << 1 << true;
        // Two nested objects at a limit of one exceed it, as two arrays would.
        QTest::newRow("objects count like arrays") << QByteArray("{\"a\":{\"b\":1}}") << 1 << true;
        QTest::newRow("siblings do not add up") << QByteArray("[[],{},[1]]") << 2 << false;
        QTest::newRow("brackets inside a text") << QByteArray("[\"[[[{{{\"]") << 1 << false;
        QTest::newRow("escaped quote keeps the text open") << QByteArray("[\"\\\"[[[{{{\"]") << 1 << false;
        // The string holds one escaped backslash, so its quote closes it; [[1]] then reaches depth
        // 3, past the limit of 2.
        QTest::newRow("escaped backslash closes it") << QByteArray("[\"\\\\\",[[1]]]") << 2 << true;
        QTest::newRow("64 levels") << QByteArray::fromStdString(nested(64)) << NetworkJson::kMaxDepth << false;
        QTest::newRow("65 levels") << QByteArray::fromStdString(nested(65)) << NetworkJson::kMaxDepth << true;
        // Input far past the limit must still give true.
        QTest::newRow("30,000 levels") << QByteArray::fromStdString(nested(30000)) << NetworkJson::kMaxDepth << true;
    }

    void nestingDepth()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, maxDepth);
        QFETCH(bool, exceeds);
        QCOMPARE(NetworkJson::exceedsDepth(std::string_view(text.constData(), std::size_t(text.size())), maxDepth),
                 exceeds);
    }

    void parseRefusesWhatNestsTooDeep()
    {
        QVERIFY(!NetworkJson::parse(nested(64)).is_discarded());
        QVERIFY(NetworkJson::parse(nested(65)).is_discarded());
        // 200,000 levels are discarded, not parsed.
        QVERIFY(NetworkJson::parse(nested(200000)).is_discarded());
        QVERIFY(NetworkJson::parse("[1,").is_discarded());
        // Brackets inside a string do not count, and the accepted value dumps back unchanged.
        QCOMPARE(NetworkJson::parse("{\"a\":[1,\"]]\"]}").dump(), std::string("{\"a\":[1,\"]]\"]}"));
    }
};

QTEST_GUILESS_MAIN(TestNetworkJson)
#include "tst_network_json.moc"
