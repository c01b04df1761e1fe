#include "main/routes.h"
#include "screen/main/bloc/main_layout_logic.h"

#include <QDirIterator>
#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// U+200C, the zero-width non-joiner, stripped from words to build lookup keys.
constexpr QChar kZwnj(0x200C);

// Every word of the application's texts that takes a zero-width non-joiner, as the application writes
// it. The same letters without the non-joiners are the misspelling the sources must never hold.
const QStringList &writtenWords()
{
    // No two entries may reduce to the same letters once stripped; the first test checks this, so
    // an entry differing from another only by its non-joiners fails there.
    static const QStringList words{
        u"باقی\u200cمانده"_s,     u"به\u200cروز"_s,          u"دانلود\u200cها"_s,       u"پخش\u200cکننده"_s,
        u"ژانر\u200cها"_s,        u"می\u200cخواهید"_s,       u"می\u200cتوانید"_s,       u"ثبت\u200cنام"_s,
        u"دسته\u200cبندی"_s,      u"علاقه\u200cمندی\u200cها"_s, u"قفسه\u200cی"_s,        u"لیست\u200cهای"_s,
        u"مشاهده\u200cهای"_s,     u"امتیاز\u200cها"_s,       u"به\u200cروز\u200cترین"_s, u"جدید\u200cترین"_s,
        u"محبوب\u200cترین"_s,     u"مرتب\u200cسازی"_s,       u"اشتراک\u200cگذاری"_s,    u"خلاصه\u200cای"_s,
        u"فصل\u200cها"_s,         u"همه\u200cی"_s,           u"کیفیت\u200cها"_s,        u"می\u200cبینم"_s,
        u"می\u200cخوام"_s,        u"لینک\u200cها"_s,         u"تمام\u200cصفحه"_s,       u"کره\u200cای"_s,
        u"بی\u200cرنگ"_s,         u"فایل\u200cهای"_s,        u"علاقه\u200cمندی\u200cهای"_s, u"فیلم\u200cهام"_s,
        u"دسته\u200cبندی\u200cای"_s, u"دسته\u200cبندی\u200cها"_s, u"فیلم\u200cها"_s,     u"نتیجه\u200cای"_s,
        u"ساخته\u200cاید"_s,      u"می\u200cپذیرم"_s,        u"درخواست\u200cها"_s,      u"درخواست\u200cهای"_s,
        u"اعلان\u200cها"_s,       u"به\u200cروزرسانی"_s,     u"دستگاه\u200cها"_s,       u"دستگاه\u200cهای"_s,
        u"ذخیره\u200cسازی"_s,     u"حرفه\u200cای"_s,         u"لیست\u200cها"_s,         u"دانلود\u200cشده"_s,
        u"فایل\u200cهایی"_s,      u"فیلد\u200cهای"_s,        u"می\u200cشوند"_s,         u"پیش\u200cفرض"_s,
        u"سریال\u200cها"_s,       u"نمایش\u200cداده\u200cشده"_s, u"نوشته\u200cهای"_s,    u"پس\u200cزمینه"_s,
        u"نکرده\u200cاید"_s,
    };
    return words;
}

QString withoutJoiners(QString word)
{
    // The word is taken by value, so remove works on the copy; every non-joiner goes, not only the
    // first.
    return word.remove(kZwnj);
}

// Source text with its \uXXXX escapes read as the characters they stand for.
QString decodeEscapes(const QString &text)
{
    // Matches a literal backslash, u and exactly four hex digits; the backslashes are doubled once
    // for the C++ literal and once for the pattern. Longer escape forms are left as written.
    static const QRegularExpression escape(u"\\\\u([0-9A-Fa-f]{4})"_s);
    QString out;
    qsizetype from = 0;
    auto it = escape.globalMatch(text);
    while (it.hasNext()) {
        const auto match = it.next();
        out += QStringView(text).mid(from, match.capturedStart() - from);
        out += QChar(char16_t(match.captured(1).toUShort(nullptr, 16)));
        // The next plain stretch starts right after the escape's six characters.
        from = match.capturedEnd();
    }
    // The tail after the last escape, or the whole line when it holds none.
    out += QStringView(text).mid(from);
    return out;
}

// One Persian run found in the sources: its path relative to src, its 1-based line and the run
// itself.
struct Occurrence
{
    QString file;
    int line = 0;
    QString word;
};

// Every Persian word (letters and non-joiners) of the application's sources.
QList<Occurrence> persianWords(int *files)
{
    // Whole runs of Arabic-block characters and non-joiners, so a word keeps its joiners in the
    // capture and words separated by spaces come out as separate runs.
    static const QRegularExpression word(u"[\u0600-\u06FF\u200C]+"_s);
    const QString root = QStringLiteral(ZELMORA_SOURCE_DIR "/src");
    QList<Occurrence> out;
    QDirIterator it(root, {u"*.cpp"_s, u"*.h"_s, u"*.qml"_s, u"*.js"_s}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile file(path);
        // Files that cannot be opened are skipped and not counted.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Counts opened files into the caller's counter, which the caller must start at zero.
        ++*files;
        const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            auto words = word.globalMatch(decodeEscapes(lines[i]));
            while (words.hasNext())
                out.append({path.mid(root.size() + 1), int(i + 1), words.next().captured()});
        }
    }
    return out;
}

} // namespace

class TestPersianTexts : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyListedWordCarriesItsNonJoiners()
    {
        QHash<QString, QString> written;
        for (const QString &word : writtenWords()) {
            // A listed word without a non-joiner would equal its own key and could never catch a
            // misspelling.
            QVERIFY2(word.contains(kZwnj), qPrintable(word));
            written.insert(withoutJoiners(word), word);
        }
        // QHash::insert overwrites on a repeated key, so equal sizes prove every stripped form is
        // distinct.
        QCOMPARE(written.size(), writtenWords().size());

        int files = 0;
        const QList<Occurrence> words = persianWords(&files);
        // The scan reached the sources (views and C++ alike).
        QVERIFY2(files > 100, qPrintable(QString::number(files)));
        QVERIFY2(words.size() > 300, qPrintable(QString::number(words.size())));

        QStringList wrong;
        int listed = 0;
        for (const Occurrence &at : words) {
            // Looks the run up by its letters alone: a run with a listed word's letters but
            // missing or misplaced non-joiners finds that entry and differs from it. Runs whose
            // letters match no entry are skipped.
            const auto expected = written.constFind(withoutJoiners(at.word));
            if (expected == written.constEnd())
                continue;
            ++listed;
            if (at.word != *expected)
                wrong << u"%1:%2: %3 (should be %4)"_s.arg(at.file).arg(at.line).arg(at.word, *expected);
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
        // At least twenty runs must hit the list, so the check still exercises real texts.
        QVERIFY(listed >= 20);
    }

    void textsOnScreenUseTheWrittenForms_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        // Rows pick items by position, so reordering the main items changes which label each row
        // reads.
        const auto &items = MainLayoutLogic::mainItems();
        QTest::newRow("watch list") << items[2].label << u"علاقه\u200cمندی\u200cها"_s;
        QTest::newRow("recently viewed") << items[3].label << u"مشاهده\u200cهای اخیر"_s;
        QTest::newRow("shelf") << items[4].label << u"قفسه\u200cی زلمورا"_s;
        QTest::newRow("lists") << items[5].label << u"لیست\u200cهای من"_s;
        QTest::newRow("downloads") << items[8].label << u"دانلود\u200cها"_s;
        QTest::newRow("days left")
            << MainLayoutLogic::subscriptionText(VipInfo{true, 3, 0}) << u"۳ روز از اشتراک شما باقی\u200cمانده است"_s;
        QString playerTitle;
        // Finds the player route by path and builds it with an empty argument to read its title.
        for (const RouteDef &route : appRoutes()) {
            if (route.path == u"/player"_s)
                playerTitle = route.build({})->title;
        }
        QTest::newRow("player placeholder") << playerTitle << u"پخش\u200cکننده"_s;
    }
    void textsOnScreenUseTheWrittenForms()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(text, expected);
    }

    // Texts drawn straight from the views: the header's category link and sign-in button.
    void viewTextsUseTheWrittenForms_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("text");
        QTest::newRow("category link") << u"screen/main/MainHeader.qml"_s << u"\"دسته\u200cبندی\""_s;
        QTest::newRow("sign in") << u"screen/main/MainHeader.qml"_s << u"\"ورود / ثبت\u200cنام\""_s;
        QTest::newRow("sign-out question")
            << u"screen/main/widgets/HeaderProfileButton.qml"_s << u"\"آیا می\u200cخواهید از حساب کاربری خود خارج شوید؟\""_s;
    }
    void viewTextsUseTheWrittenForms()
    {
        QFETCH(QString, file);
        QFETCH(QString, text);
        QFile source(QStringLiteral(ZELMORA_SOURCE_DIR "/src/app/") + file);
        QVERIFY(source.open(QIODevice::ReadOnly));
        // The expected text includes its quotes, so it must appear as a whole string literal in
        // the view.
        QVERIFY2(QString::fromUtf8(source.readAll()).contains(text), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestPersianTexts)
#include "tst_persian_texts.moc"
