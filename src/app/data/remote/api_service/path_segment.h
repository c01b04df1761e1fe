#pragma once

#include <QString>
#include <QUrl>

// A value from data placed into a request path as exactly one segment. Everything outside the
// unreserved characters is percent-encoded, so a "/", "?", "#" or "%" in the value cannot turn one
// operation into another; "." and ".." are encoded too, so they cannot climb the path.
inline QString pathSegment(const QString &value)
{
    if (value == QLatin1String(".") || value == QLatin1String(".."))
        return QString(value).replace(QLatin1Char('.'), QLatin1String("%2E"));
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

inline QString pathSegment(qint64 value)
{
    return QString::number(value);
}
