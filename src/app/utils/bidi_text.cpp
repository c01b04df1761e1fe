/*
 * Wraps digit-bearing Latin runs of right-to-left text in left-to-right isolate marks.
 * isolateLatinRuns scans once from left to right and counts how deep it sits in isolates already
 * present. Outside them, at each Latin run, runEnd finds where the run ends and unitEnd stretches
 * a number over a unit that follows. The run is wrapped only when it holds a digit; all other text
 * is copied as it is.
 */
#include "utils/bidi_text.h"

#include <QStringList>

#include <algorithm>

namespace {

constexpr QChar kIsolateStart(0x2066);
constexpr QChar kIsolateEnd(0x2069);

bool isLatinAlnum(QChar c)
{
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isLatinLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

// Inside a run only between Latin letters or digits: "2.1", "1/5", "x.265", "1080p-x265"; a "%" or
// "/s" may close it.
bool joinsRun(QChar c)
{
    return c == u'.' || c == u',' || c == u'/' || c == u'-' || c == u'_' || c == u':' || c == u'+';
}

// End of the run that starts at `from` (a Latin letter or digit).
qsizetype runEnd(const QString &text, qsizetype from)
{
    qsizetype end = from;
    const qsizetype n = text.size();
    while (end < n) {
        const QChar c = text.at(end);
        if (isLatinAlnum(c)) {
            ++end;
        } else if (c == u'%') {
            // A "%" is taken wherever it falls, so "45%" stays one run.
            ++end;
        } else if (joinsRun(c) && end + 1 < n && isLatinAlnum(text.at(end + 1))) {
            ++end;
        } else {
            break;
        }
    }
    return end;
}

bool holdsDigit(QStringView run)
{
    for (const QChar c : run) {
        if (c >= u'0' && c <= u'9')
            return true;
    }
    return false;
}

bool endsWithDigit(QStringView run)
{
    return !run.isEmpty() && run.back() >= u'0' && run.back() <= u'9';
}

// A unit of size or rate after a number and one space (with an optional "/s"), followed by no
// other Latin letter or digit.
qsizetype unitEnd(const QString &text, qsizetype space)
{
    const qsizetype n = text.size();
    // -1 means no unit follows. Exactly one space and then a Latin letter are required. Example:
    // in "950 MB" the space is at index 3, the letters "MB" end at 6, and "MB" is listed, so 6 is
    // returned.
    if (space >= n || text.at(space) != u' ' || space + 1 >= n || !isLatinLetter(text.at(space + 1)))
        return -1;
    qsizetype end = space + 1;
    while (end < n && isLatinLetter(text.at(end)))
        ++end;
    static const QStringList units{QStringLiteral("B"),   QStringLiteral("KB"),   QStringLiteral("kB"),
                                   QStringLiteral("MB"),  QStringLiteral("GB"),   QStringLiteral("TB"),
                                   QStringLiteral("KiB"), QStringLiteral("MiB"),  QStringLiteral("GiB"),
                                   QStringLiteral("fps"), QStringLiteral("kbps"), QStringLiteral("Mbps")};
    if (!units.contains(text.mid(space + 1, end - (space + 1))))
        return -1;
    if (end + 1 < n && text.at(end) == u'/' && text.at(end + 1) == u's')
        end += 2;
    // A unit that runs straight into a digit is refused, as in "5 MB2".
    if (end < n && isLatinAlnum(text.at(end)))
        return -1;
    return end;
}

} // namespace

namespace BidiText {

QString isolated(const QString &text)
{
    if (text.isEmpty())
        return text;
    return kIsolateStart + text + kIsolateEnd;
}

QString isolateLatinRuns(const QString &text)
{
    QString out;
    out.reserve(text.size() + 8);
    int depth = 0; // inside isolates or embeddings already there
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        const QChar c = text.at(i);
        // U+2066 to U+2068 each open an isolate and U+2069 closes one; text inside any of them is
        // copied unchanged.
        if (c == kIsolateStart || c == QChar(0x2067) || c == QChar(0x2068)) {
            ++depth;
        } else if (c == kIsolateEnd) {
            // Clamped at zero, so a stray closing mark cannot hide the runs after it.
            depth = std::max(0, depth - 1);
        } else if (depth == 0 && isLatinAlnum(c) && (i == 0 || !isLatinAlnum(text.at(i - 1)))) {
            qsizetype end = runEnd(text, i);
            const QStringView run = QStringView(text).mid(i, end - i);
            // Example: "1080p" holds a digit and becomes an isolate, while "HDR" is copied as it
            // is.
            if (holdsDigit(run)) {
                // Only a run ending in a digit takes a unit. "2.1 GB" is wrapped whole, but in
                // "1080p GB" the unit stays outside.
                if (endsWithDigit(run)) {
                    if (const qsizetype unit = unitEnd(text, end); unit > 0)
                        end = unit;
                }
                out += kIsolateStart;
                out += QStringView(text).mid(i, end - i);
                out += kIsolateEnd;
                i = end;
                continue;
            }
            out += run;
            i = end;
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace BidiText
