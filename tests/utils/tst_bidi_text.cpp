/*
 * Checks BidiText. isolateLatinRuns wraps each Latin run that holds a digit, including a unit word
 * after a number, in a left-to-right isolate. It leaves Persian text, Latin words without digits
 * and text already isolated as they are. isolated wraps a whole text.
 */
#include "utils/bidi_text.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace {

// ⟨x⟩ of the table: x as one left-to-right isolate.
QString iso(const QString &text)
{
    // U+2066 opens a left-to-right isolate and U+2069 closes it.
    return QChar(0x2066) + text + QChar(0x2069);
}

} // namespace

class TestBidiText : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Latin runs with a digit are isolated, with a unit word after a number; Persian text, Latin
    // words without digits and runs already isolated stay as they are.
    void isolateLatinRuns_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("size") << u"2.1 GB"_s << iso(u"2.1 GB"_s);
        QTest::newRow("size in a line") << u"حجم: 950 MB"_s << u"حجم: "_s + iso(u"950 MB"_s);
        QTest::newRow("size joined") << u"300MB"_s << iso(u"300MB"_s);
        // The slashes stay inside one run, so a speed reads as a single left-to-right unit.
        QTest::newRow("speed") << u"1/5MB/s"_s << iso(u"1/5MB/s"_s);
        QTest::newRow("quality line") << u"کیفیت 1080p · x265 · 2.1 GB"_s
                                      << u"کیفیت "_s + iso(u"1080p"_s) + u" · "_s + iso(u"x265"_s) + u" · "_s
                                             + iso(u"2.1 GB"_s);
        QTest::newRow("two codes") << u"1080p x265"_s << iso(u"1080p"_s) + u" "_s + iso(u"x265"_s);
        QTest::newRow("percent") << u"45%"_s << iso(u"45%"_s);
        // Only the run with a digit is wrapped, and "RARBG" stays outside.
        QTest::newRow("dash between runs") << u"1080p - RARBG"_s << iso(u"1080p"_s) + u" - RARBG"_s;
        QTest::newRow("episode numbers") << u"فصل 1 - قسمت 3"_s << u"فصل "_s + iso(u"1"_s) + u" - قسمت "_s + iso(u"3"_s);
        // "Fast" is not a unit, so only the number is wrapped.
        QTest::newRow("not a unit") << u"2 Fast"_s << iso(u"2"_s) + u" Fast"_s;
        QTest::newRow("no digit") << u"Blue Moon"_s << u"Blue Moon"_s;
        QTest::newRow("persian only") << u"دوبله فارسی"_s << u"دوبله فارسی"_s;
        // Trailing punctuation stays outside the isolate.
        QTest::newRow("trailing dot") << u"2.1 GB."_s << iso(u"2.1 GB"_s) + u"."_s;
        QTest::newRow("already isolated") << iso(u"2.1 GB"_s) << iso(u"2.1 GB"_s);
        QTest::newRow("empty") << QString() << QString();
    }
    void isolateLatinRuns()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(BidiText::isolateLatinRuns(text), expected);
        // Running the function again on its own output must change nothing, so repeated calls
        // never nest isolates.
        QCOMPARE(BidiText::isolateLatinRuns(expected), expected);
    }

    void isolated()
    {
        QCOMPARE(BidiText::isolated(u"2.1 GB"_s), iso(u"2.1 GB"_s));
        // An empty text stays empty rather than becoming a bare pair of marks.
        QCOMPARE(BidiText::isolated(QString()), QString());
    }
};

QTEST_MAIN(TestBidiText)
#include "tst_bidi_text.moc"
