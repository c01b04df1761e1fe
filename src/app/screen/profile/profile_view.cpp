/*
 * Holds the playback tab's preset tables and the pure helpers QML calls through the ProfileView
 * singleton. A card stores either the chosen label's position (empty values) or a number from
 * values. markedLabel turns a stored number into the label to highlight, and chipValue turns a
 * tapped label into the number to store; byIndex picks the rule for both. The other helpers turn
 * the share used, seconds and device counts into ring and countdown text with numbers as
 * left-to-right runs, and convert folder paths and URLs for the folder dialog.
 */
#include "screen/profile/profile_view.h"

#include "utils/bidi_text.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <cstdlib>

using namespace Qt::Literals::StringLiterals;

namespace PlaybackPrefs {

QString labelFromIndex(const QStringList &labels, int index)
{
    if (labels.isEmpty())
        return {};
    if (index >= 0 && index < labels.size())
        return labels.at(index);
    // An out-of-range stored position falls back to the first label: position 7 among the five
    // speeds gives "0.75x".
    return labels.first();
}

QString labelFromValue(const QStringList &labels, const QList<int> &values, int v)
{
    // Only pairs present in both lists count. With no pairs the result is the first label, or an
    // empty string when there are no labels.
    const qsizetype n = std::min(labels.size(), values.size());
    if (n == 0)
        return labels.value(0);
    qsizetype best = 0;
    for (qsizetype i = 1; i < n; ++i) {
        // The qint64 subtraction cannot overflow, and the strict < keeps the earlier label on a
        // tie. Values {8,16,32} with v=24 give 8 and 8, so 16 stays.
        if (std::llabs(qint64(values.at(i)) - v) < std::llabs(qint64(values.at(best)) - v))
            best = i;
    }
    return labels.at(best);
}

int valueFromLabel(const QStringList &labels, const QList<int> &values, const QString &label)
{
    const qsizetype at = labels.indexOf(label);
    if (at >= 0 && at < values.size())
        return values.at(at);
    // An unknown label yields the second value (the middle of three), or 0 when there are fewer
    // than two values.
    return values.value(1);
}

const QList<ProfilePlaybackCard> &cards()
{
    using S = ProfilePlaybackSetting;
    // Entries must follow the enum's order, because cardOf finds a card by int(setting) as its
    // position. The static list is built once, on first use.
    static const QList<ProfilePlaybackCard> all{
        {S::videoSpeed, u"سرعت پخش"_s, u"سرعت پیش\u200cفرض پخش فیلم و سریال"_s,
         {u"0.75x"_s, u"1.0x"_s, u"1.25x"_s, u"1.5x"_s, u"2.0x"_s}, {}},
        {S::defaultPlaybackQuality, u"کیفیت پخش"_s, u"کیفیت پیش\u200cفرض پخش فیلم و سریال"_s,
         {u"720"_s, u"1080"_s, u"480"_s, u"همه"_s}, {}},
        {S::subtitleSize, u"اندازه فونت زیرنویس"_s, u"اندازه متن زیرنویس هنگام پخش فیلم و سریال"_s,
         {u"کوچک"_s, u"متوسط"_s, u"بزرگ"_s}, {16, 22, 28}},
        {S::subtitleFont, u"فونت زیرنویس"_s, u"قلم نمایش متن زیرنویس"_s,
         {u"ایرانسنس"_s, u"وزیر متن"_s, u"دانا"_s}, {}},
        {S::subtitleBgColor, u"رنگ پس\u200cزمینه زیرنویس"_s, u"رنگ پس\u200cزمینه متن زیرنویس هنگام پخش"_s,
         {u"مشکی"_s, u"تیره کمرنگ"_s, u"بی\u200cرنگ"_s}, {}},
        {S::subtitleTextColor, u"رنگ متن زیرنویس"_s, u"رنگ نوشته\u200cهای زیرنویس هنگام پخش"_s,
         {u"سفید"_s, u"زرد"_s, u"آبی"_s}, {}},
        {S::subtitleMargin, u"فاصله از پایین"_s, u"فاصله زیرنویس از پایین صفحه هنگام پخش"_s,
         {u"کم"_s, u"متوسط"_s, u"زیاد"_s}, {8, 16, 32}},
    };
    return all;
}

} // namespace PlaybackPrefs

namespace {

const ProfilePlaybackCard *cardOf(int setting)
{
    const auto &all = PlaybackPrefs::cards();
    // A setting outside 0..6 gives null, so markedLabel returns an empty string and chipValue
    // returns 0.
    if (setting < 0 || setting >= all.size())
        return nullptr;
    return &all.at(setting);
}

} // namespace

QString ProfileView::markedLabel(int setting, int stored)
{
    const ProfilePlaybackCard *card = cardOf(setting);
    if (!card)
        return {};
    return card->byIndex() ? PlaybackPrefs::labelFromIndex(card->labels, stored)
                           : PlaybackPrefs::labelFromValue(card->labels, card->values, stored);
}

int ProfileView::chipValue(int setting, const QString &label)
{
    const ProfilePlaybackCard *card = cardOf(setting);
    if (!card)
        return 0;
    // An unknown label gives indexOf -1, which is clamped so the first position is stored.
    if (card->byIndex())
        return std::max<qsizetype>(0, card->labels.indexOf(label));
    return PlaybackPrefs::valueFromLabel(card->labels, card->values, label);
}

double ProfileView::remainingFraction(double usedPercentage)
{
    if (!std::isfinite(usedPercentage))
        return 0;
    // A used share of 37.5 gives 0.625, and 120 gives 0. NaN or infinity also give 0.
    return std::clamp(100.0 - usedPercentage, 0.0, 100.0) / 100.0;
}

int ProfileView::remainingPercent(double usedPercentage)
{
    // Halves round up: 0.625 becomes 62.5 + 0.5 = 63.
    return int(std::floor(remainingFraction(usedPercentage) * 100.0 + 0.5));
}

QStringList ProfileView::countdown(qint64 seconds)
{
    // Negative input counts as 0. 90061 seconds give 1 day, 25 % 24 = 1 hour and 1501 % 60 = 1
    // minute, so "01","01","01". Days have no cap, so 100 or more days show three digits.
    const qint64 s = std::max<qint64>(0, seconds);
    const auto two = [](qint64 n) { return QString::number(n).rightJustified(2, QLatin1Char('0')); };
    return {two(s / 86400), two((s / 3600) % 24), two((s / 60) % 60)};
}

QString ProfileView::remainingPercentText(double usedPercentage)
{
    return BidiText::isolated(u"\u066A"_s + QString::number(remainingPercent(usedPercentage)));
}

QString ProfileView::countdownText(const QString &part)
{
    return BidiText::isolated(part);
}

QString ProfileView::devicesText(int count)
{
    // The 4 is fixed text; count is not compared with it.
    return BidiText::isolateLatinRuns(QString::number(count) + u" از 4 دستگاه فعال"_s);
}

QUrl ProfileView::initialFolder(const QString &path)
{
    // An empty path, or one that names no existing folder now, gives an empty URL.
    if (path.isEmpty() || !QFileInfo(path).isDir())
        return {};
    return QUrl::fromLocalFile(path);
}

QString ProfileView::localPath(const QUrl &url)
{
    // A URL that is not a local file is returned as its full string.
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

QString ProfileView::withoutSpaces(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // QChar::isSpace also drops tabs, newlines and other Unicode spaces, not only ' '.
    for (const QChar c : text) {
        if (!c.isSpace())
            out.append(c);
    }
    return out;
}
