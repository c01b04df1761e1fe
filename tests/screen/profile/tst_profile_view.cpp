// What the account page computes for its views: the presets a stored value marks and what a tap
// stores, the subscription ring and countdown, the folder dialog's start, the TV code's spaces.
#include "screen/profile/profile_view.h"
#include "support/utf8.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Each private slot runs as one test, and a slot named with _data feeds the slot of the same name
// one row at a time, read back through QFETCH. The setting column carries a ProfilePlaybackSetting
// as a plain int.
class TestProfileView : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Each row pairs a stored value with the preset label it marks. Sizes and margins that match
    // no preset still mark one, and the row names record which one wins a tie. Speed is stored as
    // a list position, not a multiplier.
    void markedLabel_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("label");
        using S = ProfilePlaybackSetting;
        // 30 stands in for a size that was never stored; it lies above large's 28, so large is
        // marked.
        QTest::newRow("size nothing stored (30)") << int(S::subtitleSize) << 30 << u("بزرگ");
        QTest::newRow("size 19, a tie goes to the earlier") << int(S::subtitleSize) << 19 << u("کوچک");
        QTest::newRow("size 20") << int(S::subtitleSize) << 20 << u("متوسط");
        QTest::newRow("size far below") << int(S::subtitleSize) << -400 << u("کوچک");
        QTest::newRow("margin nothing stored (69)") << int(S::subtitleMargin) << 69 << u("زیاد");
        // 12 sits at equal distance from two margin presets, and the earlier of the two, کم, wins.
        QTest::newRow("margin 12, a tie") << int(S::subtitleMargin) << 12 << u("کم");
        // A speed position past the end of the list, or below zero, falls back to the 0.75x label
        // rather than failing.
        QTest::newRow("speed out of range") << int(S::videoSpeed) << 7 << u"0.75x"_s;
        QTest::newRow("speed negative") << int(S::videoSpeed) << -1 << u"0.75x"_s;
        QTest::newRow("speed 1") << int(S::videoSpeed) << 1 << u"1.0x"_s;
        QTest::newRow("quality 3") << int(S::defaultPlaybackQuality) << 3 << u("همه");
        QTest::newRow("background 2") << int(S::subtitleBgColor) << 2 << u("بی\u200cرنگ");
        QTest::newRow("font 1") << int(S::subtitleFont) << 1 << u("وزیر متن");
        QTest::newRow("colour 2") << int(S::subtitleTextColor) << 2 << u("آبی");
    }
    void markedLabel()
    {
        QFETCH(int, setting);
        QFETCH(int, stored);
        QFETCH(QString, label);
        QCOMPARE(ProfileView::markedLabel(setting, stored), label);
    }

    // The reverse of markedLabel: the value a tap on a chip stores for its label, such as 4 for
    // 2.0x, since speed keeps its list position.
    void chipValue_data()
    {
        QTest::addColumn<int>("setting");
        QTest::addColumn<QString>("label");
        QTest::addColumn<int>("value");
        using S = ProfilePlaybackSetting;
        QTest::newRow("all qualities") << int(S::defaultPlaybackQuality) << u("همه") << 3;
        QTest::newRow("2.0x") << int(S::videoSpeed) << u"2.0x"_s << 4;
        QTest::newRow("small") << int(S::subtitleSize) << u("کوچک") << 16;
        QTest::newRow("large") << int(S::subtitleSize) << u("بزرگ") << 28;
        QTest::newRow("far") << int(S::subtitleMargin) << u("زیاد") << 32;
        // A label no preset carries stores the middle margin, 16, between the other presets and
        // far's 32.
        QTest::newRow("an unknown label takes the middle value") << int(S::subtitleMargin) << u"?"_s << 16;
    }
    void chipValue()
    {
        QFETCH(int, setting);
        QFETCH(QString, label);
        QFETCH(int, value);
        QCOMPARE(ProfileView::chipValue(setting, label), value);
    }

    // Seven cards, and card i edits setting i, so a card's place on the page and its enum value
    // cannot drift apart; card 4 is the subtitle background colour.
    void cardsFollowTheSettingsOrder()
    {
        const auto cards = PlaybackPrefs::cards();
        QCOMPARE(cards.size(), 7);
        for (int i = 0; i < cards.size(); ++i)
            QCOMPARE(cards.at(i).settingIndex(), i);
        QCOMPARE(cards.at(4).title, u("رنگ پس\u200cزمینه زیرنویس"));
    }

    // Remaining is 100 minus used, kept within 0 to 100. The percent is rounded half up and the
    // fraction is left unrounded. For example, 80.5 used leaves 19.5, which gives 20 and 0.195;
    // 49.5 used leaves 50.5, which gives 51 and 0.505.
    void ring_data()
    {
        QTest::addColumn<double>("used");
        QTest::addColumn<int>("percent");
        QTest::addColumn<double>("fraction");
        QTest::newRow("80.5 used") << 80.5 << 20 << 0.195;
        QTest::newRow("120 used") << 120.0 << 0 << 0.0;
        QTest::newRow("-10 used") << -10.0 << 100 << 1.0;
        QTest::newRow("half up") << 49.5 << 51 << 0.505;
    }
    void ring()
    {
        QFETCH(double, used);
        QFETCH(int, percent);
        QFETCH(double, fraction);
        QCOMPARE(ProfileView::remainingPercent(used), percent);
        // QCOMPARE on doubles compares fuzzily, so 0.195 need not match bit for bit.
        QCOMPARE(ProfileView::remainingFraction(used), fraction);
    }

    // Seconds become days, hours and minutes, with leftover seconds dropped, as the first row's
    // extra second shows. Days are not capped at two digits, and negative input reads as zero.
    void countdown_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QStringList>("parts");
        QTest::newRow("a day, an hour, a minute and a second") << qint64(86400 + 3600 + 60 + 1)
                                                               << QStringList{u"01"_s, u"01"_s, u"01"_s};
        QTest::newRow("zero") << qint64(0) << QStringList{u"00"_s, u"00"_s, u"00"_s};
        QTest::newRow("negative") << qint64(-5000) << QStringList{u"00"_s, u"00"_s, u"00"_s};
        QTest::newRow("more than 99 days") << qint64(120) * 86400 + 23 * 3600 + 59 * 60
                                           << QStringList{u"120"_s, u"23"_s, u"59"_s};
    }
    void countdown()
    {
        QFETCH(qint64, seconds);
        QFETCH(QStringList, parts);
        QCOMPARE(ProfileView::countdown(seconds), parts);
    }

    // The subscription card's numbers stand as left-to-right runs inside the Persian lines, the way
    // the choosers and the downloads write theirs.
    void numbersReadLeftToRight_data()
    {
        QTest::addColumn<QString>("got");
        QTest::addColumn<QString>("expected");
        // U+2066 opens a left-to-right isolate and U+2069 closes it, so the digits keep their
        // order inside right-to-left text.
        const auto iso = [](const QString &text) -> QString { return QChar(0x2066) + text + QChar(0x2069); };
        // The Arabic percent sign U+066A leads the digits inside the isolate. 80.5 used gives 20.
        QTest::newRow("percent left") << ProfileView::remainingPercentText(80.5) << iso(u"\u066A20"_s);
        QTest::newRow("percent, all used") << ProfileView::remainingPercentText(120) << iso(u"\u066A0"_s);
        QTest::newRow("days") << ProfileView::countdownText(u"120"_s) << iso(u"120"_s);
        // Each number sits in its own isolate, while the Persian words between them stay outside.
        QTest::newRow("devices") << ProfileView::devicesText(2)
                                 << iso(u"2"_s) + u" از "_s + iso(u"4"_s) + u" دستگاه فعال"_s;
    }
    void numbersReadLeftToRight()
    {
        QFETCH(QString, got);
        QFETCH(QString, expected);
        QCOMPARE(got, expected);
    }

    // The folder dialog opens at the current folder only while it exists.
    void initialFolder()
    {
        QTemporaryDir dir;
        // The temporary directory exists until dir goes out of scope, so the folder is still there
        // while these calls run.
        QCOMPARE(ProfileView::initialFolder(dir.path()), QUrl::fromLocalFile(dir.path()));
        QCOMPARE(ProfileView::initialFolder(QString()), QUrl());
        // A path inside the existing directory that was never created gives an empty URL, the same
        // as no path at all.
        QCOMPARE(ProfileView::initialFolder(dir.filePath(u"gone"_s)), QUrl());
    }

    void tvCodeLosesItsSpaces()
    {
        // Tabs, newlines and the no-break space U+00A0 go too, both inside and at the ends, while
        // the hyphen stays.
        QCOMPARE(ProfileView::withoutSpaces(u" TV-24\t68\n\u00a0"_s), u"TV-2468"_s);
    }
};

// The .moc include is needed because a Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestProfileView)
#include "tst_profile_view.moc"
