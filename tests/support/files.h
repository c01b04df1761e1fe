#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Writes the whole file, replacing what was there; false when it could not be written in full.
[[nodiscard]] inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}
