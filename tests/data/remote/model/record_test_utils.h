#pragma once

#include "data/remote/model/json_reader.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTest>

#include <nlohmann/json.hpp>

namespace record_test {

inline nlohmann::json parse(const QByteArray &text)
{
    return nlohmann::json::parse(text.constData(), text.constData() + text.size());
}

// A sample payload of the fake service.
inline nlohmann::json fixture(const QString &name)
{
    QFile file(QStringLiteral(ZELMORA_FAKE_SERVICE_DIR "/data/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return parse(file.readAll());
}

// The error text of a failed read, or a null string when the read succeeds.
template <typename F>
QString readError(F &&read)
{
    try {
        read();
    } catch (const JsonReadError &error) {
        return QString::fromUtf8(error.what());
    }
    return {};
}

} // namespace record_test
