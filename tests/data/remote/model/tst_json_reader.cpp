/*
 * Tests the json_reader helpers that the record readers build on. textForm turns any JSON value
 * into text, and parseDecimalInt reads plain decimal integers. The strict getters each read one
 * key under a fixed kind rule and default, and the text getters cut long strings. strictRules
 * dispatches on a rule name: each row names one getter, puts its value under key "k" or leaves the
 * object empty, and expects either the read value as text or an error that names "k".
 */
#include "data/remote/model/json_reader.h"
#include "record_test_utils.h"

#include <QTest>

using namespace record_test;
namespace jr = json_reader;

// Declaring the metatype lets std::optional<int> serve as a QTest data column in
// parseDecimalInt_data.
Q_DECLARE_METATYPE(std::optional<int>)

class TestJsonReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Integers keep their digits even past the int64 range, as the largest uint64 shows. Reals
    // keep a decimal point when whole, so 7.0, 1e2 as "100.0" and -0.0 all carry one. 1e21
    // switches to exponent form, while a value just above 1.2e20 stays positional. 1.5e-7 prints
    // as "1.5e-7", but 0.000123 stays positional. Strings and map keys appear unquoted, and list
    // items are joined by ", ".
    void textForm_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("string") << QByteArray(R"("7.5")") << QStringLiteral("7.5");
        QTest::newRow("integer") << QByteArray("7") << QStringLiteral("7");
        QTest::newRow("negative") << QByteArray("-12") << QStringLiteral("-12");
        QTest::newRow("huge unsigned") << QByteArray("18446744073709551615") << QStringLiteral("18446744073709551615");
        QTest::newRow("real") << QByteArray("7.5") << QStringLiteral("7.5");
        QTest::newRow("whole real keeps its point") << QByteArray("7.0") << QStringLiteral("7.0");
        QTest::newRow("real 0.1") << QByteArray("0.1") << QStringLiteral("0.1");
        QTest::newRow("real 100") << QByteArray("1e2") << QStringLiteral("100.0");
        QTest::newRow("large real") << QByteArray("1e21") << QStringLiteral("1e+21");
        QTest::newRow("below 1e20") << QByteArray("123456789012345680000.0") << QStringLiteral("123456789012345680000.0");
        QTest::newRow("tiny real") << QByteArray("1.5e-7") << QStringLiteral("1.5e-7");
        QTest::newRow("small real") << QByteArray("0.000123") << QStringLiteral("0.000123");
        QTest::newRow("negative zero") << QByteArray("-0.0") << QStringLiteral("-0.0");
        QTest::newRow("true") << QByteArray("true") << QStringLiteral("true");
        QTest::newRow("list") << QByteArray(R"([1, "a", null, 2.5])") << QStringLiteral("[1, a, null, 2.5]");
        QTest::newRow("map") << QByteArray(R"({"a": [true]})") << QStringLiteral("{a: [true]}");
        QTest::newRow("persian") << QByteArray(R"("قسمت ۱")") << QStringLiteral("قسمت ۱");
    }

    void textForm()
    {
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        QCOMPARE(jr::textForm(parse(value)), expected);
    }

    // Blanks are trimmed and one leading + or - is allowed, but only ASCII digits count. Decimals,
    // empty text, a lone sign, hex and Persian digits are refused, as is 2147483648, which is past
    // int. int min is written as -2147483647 - 1 because the literal -2147483648 is unary minus
    // applied to a value too large for int.
    void parseDecimalInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("expected");
        QTest::newRow("plain") << QStringLiteral("15") << std::optional<int>(15);
        QTest::newRow("blanks and sign") << QStringLiteral("  -3 ") << std::optional<int>(-3);
        QTest::newRow("plus") << QStringLiteral("+4") << std::optional<int>(4);
        QTest::newRow("decimal") << QStringLiteral("3.0") << std::optional<int>();
        QTest::newRow("empty") << QString() << std::optional<int>();
        QTest::newRow("sign only") << QStringLiteral("-") << std::optional<int>();
        QTest::newRow("hex") << QStringLiteral("0x1F") << std::optional<int>();
        QTest::newRow("persian digits") << QStringLiteral("۱۲") << std::optional<int>();
        QTest::newRow("beyond int") << QStringLiteral("2147483648") << std::optional<int>();
        QTest::newRow("int min") << QStringLiteral("-2147483648") << std::optional<int>(-2147483647 - 1);
    }

    void parseDecimalInt()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, expected);
        QCOMPARE(jr::parseDecimalInt(text), expected);
    }

    // Each strict rule: what it accepts, its default, and the kinds it refuses.
    void strictRules_data()
    {
        // Rules in brief. text gives empty for absent or null. integer gives 0 when absent and
        // refuses reals, text and 2^32. boolean reads null as false. real accepts integers.
        // numberToInt truncates toward zero. digitsStrict and digitsLenient need digit text and
        // fail when absent, though lenient turns non-digit text into 0. digitsOptional defaults to
        // 0 but refuses "". anyToInt and anyToDouble never fail: unreadable input becomes 0, and
        // anyToInt drops the fraction of a real (12000.9 gives 12000).
        QTest::addColumn<QString>("rule");
        QTest::addColumn<QByteArray>("value"); // the value under "k"; empty = key absent
        QTest::addColumn<QString>("expected"); // the read value as text, or "error"

        // row keeps each case on one line and converts its C strings from UTF-8.
        auto row = [](const char *name, const char *rule, const char *value, const char *expected) {
            QTest::newRow(name) << QString::fromUtf8(rule) << QByteArray(value) << QString::fromUtf8(expected);
        };
        row("text ok", "text", R"("abc")", "abc");
        row("text absent", "text", "", "");
        row("text null", "text", "null", "");
        row("text number", "text", "5", "error");
        row("integer ok", "integer", "42", "42");
        row("integer absent", "integer", "", "0");
        row("integer 3.0", "integer", "3.0", "error");
        row("integer text", "integer", R"("3")", "error");
        row("integer too big", "integer", "4294967296", "error");
        // QString::number on a bool promotes it to int, so true is expected as "1" and false as
        // "0".
        row("boolean ok", "boolean", "true", "1");
        row("boolean null", "boolean", "null", "0");
        row("boolean 1", "boolean", "1", "error");
        row("real int", "real", "50", "50");
        row("real text", "real", R"("50")", "error");
        row("cut 3.7", "numberToInt", "3.7", "3");
        row("cut -3.7", "numberToInt", "-3.7", "-3");
        row("cut text", "numberToInt", R"("3")", "error");
        row("cut overflow", "numberToInt", "1e300", "error");
        row("strict digits", "digitsStrict", R"("7")", "7");
        row("strict number", "digitsStrict", "7", "error");
        row("strict letters", "digitsStrict", R"("x7")", "error");
        row("strict absent", "digitsStrict", "", "error");
        row("lenient letters", "digitsLenient", R"("x7")", "0");
        row("lenient absent", "digitsLenient", "", "error");
        row("lenient number", "digitsLenient", "7", "error");
        row("optional absent", "digitsOptional", "", "0");
        row("optional empty", "digitsOptional", R"("")", "error");
        row("any int", "anyToInt", "12000", "12000");
        row("any real", "anyToInt", "12000.9", "12000");
        row("any text", "anyToInt", R"("12000")", "12000");
        row("any text real", "anyToInt", R"("12.5")", "0");
        row("any bool", "anyToInt", "true", "0");
        row("any overflow", "anyToInt", "1e300", "0");
        row("decimal text", "anyToDouble", R"(" 80.5 ")", "80.5");
        row("decimal letters", "anyToDouble", R"("abc")", "0");
        row("decimal nan text", "anyToDouble", R"("nan")", "0");
        row("decimal inf text", "anyToDouble", R"("-inf")", "0");
        row("int list", "integerList", "[1, 2]", "1,2");
        row("int list of text", "integerList", R"(["1"])", "error");
        row("int list not list", "integerList", "1", "error");
    }

    void strictRules()
    {
        QFETCH(QString, rule);
        QFETCH(QByteArray, value);
        QFETCH(QString, expected);
        // An empty value column means an empty object, so "k" is absent. Otherwise the raw value
        // is spliced in as the value of "k".
        const nlohmann::json object = value.isEmpty() ? nlohmann::json::object()
                                                      : parse("{\"k\": " + value + "}");
        QString got;
        // Every getter runs inside readError, so a throw ends the lambda before got is set. got
        // then stays empty and shows up in the failure message.
        const QString error = readError([&] {
            if (rule == QLatin1String("text"))
                got = jr::text(object, "k");
            else if (rule == QLatin1String("integer"))
                got = QString::number(jr::integer(object, "k"));
            else if (rule == QLatin1String("boolean"))
                got = QString::number(jr::boolean(object, "k"));
            else if (rule == QLatin1String("real"))
                got = QString::number(jr::real(object, "k"));
            else if (rule == QLatin1String("numberToInt"))
                got = QString::number(jr::numberToInt(object, "k"));
            else if (rule == QLatin1String("digitsStrict"))
                got = QString::number(jr::digitsStrict(object, "k", std::nullopt));
            else if (rule == QLatin1String("digitsLenient"))
                got = QString::number(jr::digitsLenient(object, "k"));
            else if (rule == QLatin1String("digitsOptional"))
                got = QString::number(jr::digitsOptional(object, "k"));
            else if (rule == QLatin1String("anyToInt"))
                got = QString::number(jr::anyToInt(object, "k"));
            else if (rule == QLatin1String("anyToDouble"))
                got = QString::number(jr::anyToDouble(object, "k"));
            else if (rule == QLatin1String("integerList")) {
                QStringList parts;
                for (int v : jr::integerList(object, "k"))
                    parts.append(QString::number(v));
                got = parts.join(QLatin1Char(','));
            } else
                QFAIL("unknown rule");
        });
        // Error rows also need the message to contain the quoted "k", so every getter must name
        // the key it failed on.
        if (expected == QLatin1String("error")) {
            QVERIFY2(!error.isNull(), qPrintable(QStringLiteral("read gave ") + got));
            QVERIFY2(error.contains(QLatin1String("\"k\"")), qPrintable(error));
        } else {
            QVERIFY2(error.isNull(), qPrintable(error));
            QCOMPARE(got, expected);
        }
    }

    // Texts a screen would lay out are kept to their first 10,000 characters and marked as cut, in
    // the readers, so no record of any screen holds a megabyte of text.
    void longTextsAreCut_data()
    {
        // kMaxTextLength counts QString units. Text of exactly that length is kept whole, and one
        // unit more is cut back to the limit with kCutMark appended. The Persian row repeats
        // U+0633 half a million times to check the cut on non-Latin text.
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const QString exact = QString(jr::kMaxTextLength, QLatin1Char('a'));
        QTest::newRow("short") << QStringLiteral("سلام") << QStringLiteral("سلام");
        QTest::newRow("exactly the limit") << exact << exact;
        QTest::newRow("one more") << exact + QLatin1Char('b') << exact + jr::kCutMark;
        QTest::newRow("a megabyte") << QString(1 << 20, QLatin1Char('x'))
                                    << QString(jr::kMaxTextLength, QLatin1Char('x')) + jr::kCutMark;
        QTest::newRow("Persian megabyte") << QString(1 << 19, QChar(0x0633))
                                          << QString(jr::kMaxTextLength, QChar(0x0633)) + jr::kCutMark;
        // A pair of surrogates straddling the limit is dropped whole.
        const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
        // With kMaxTextLength - 1 letters, the first emoji's high surrogate sits at index
        // kMaxTextLength - 1 and its low surrogate at kMaxTextLength. Keeping the limit would
        // split the pair, so the cut keeps kMaxTextLength - 1 units before the mark.
        QTest::newRow("no half character") << QString(jr::kMaxTextLength - 1, QLatin1Char('a')) + emoji + emoji
                                           << QString(jr::kMaxTextLength - 1, QLatin1Char('a')) + jr::kCutMark;
    }

    void longTextsAreCut()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        // The same text is stored as a string and again inside a list. All three string getters
        // must cut the string, and textForm of the list must also stay within the limit plus one.
        nlohmann::json record = nlohmann::json::object();
        record["content"] = text.toStdString();
        record["list"] = nlohmann::json::array({text.toStdString()});
        QCOMPARE(jr::text(record, "content"), expected);
        QCOMPARE(jr::optionalText(record, "content").value(), expected);
        QCOMPARE(jr::textForm(record, "content"), expected);
        QVERIFY(jr::textForm(record, "list").size() <= jr::kMaxTextLength + 1);
    }

    void errorTextNamesKeyAndKinds()
    {
        // The message is the quoted key, then the expected kind and the kind actually found.
        const QString error = readError([] { jr::text(parse(R"({"title": 5})"), "title"); });
        QCOMPARE(error, QStringLiteral("\"title\": expected string, got integer"));
    }
};

QTEST_GUILESS_MAIN(TestJsonReader)
#include "tst_json_reader.moc"
