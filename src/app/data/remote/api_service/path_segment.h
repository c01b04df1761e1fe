#pragma once

#include <QString>
#include <QUrl>

// One path segment built from data, percent-encoded so that "/", "?", "#" or "%" in a value
// cannot reach another operation. QUrl decodes "%2E" back to ".", so a segment made only of dots
// (which a server would resolve as "." or "..") has its "%" encoded once more and stays literal.
inline QString pathSegment(const QString &value)
{
    if (!value.isEmpty() && value.count(QLatin1Char('.')) == value.size())
        return QStringLiteral("%252E").repeated(value.size());
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

inline QString pathSegment(qint64 value) { return QString::number(value); }
