#pragma once

#include <QByteArray>
#include <QList>

// A child process that reports its progress as one number a line: the last whole line's number, 0
// before any. The last line may be cut short by a kill; only whole lines count.
inline qint64 lastReportedNumber(const QByteArray &output)
{
    const QList<QByteArray> lines = output.split('\n');
    for (qsizetype i = lines.size() - 2; i >= 0; --i) {
        bool ok = false;
        const qint64 value = lines[i].toLongLong(&ok);
        if (ok)
            return value;
    }
    return 0;
}
