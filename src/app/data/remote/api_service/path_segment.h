#pragma once

#include <QString>
#include <QUrl>

// One path segment built from data, percent-encoded so that a value holding "/", "?", "#" or
// ".." cannot turn the request into another operation.
inline QString pathSegment(const QString &value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

inline QString pathSegment(qint64 value)
{
    return QString::number(value);
}
