/*
 * Writes UI event reports to standard output, one line each, only when the environment variable
 * ZELMORA_UI_PROBE is 1.
 */
#include "utils/ui_probe.h"

#include <cstdio>

bool UiProbe::enabled()
{
    // Read once and kept for the process's lifetime.
    static const bool on = qEnvironmentVariableIntValue("ZELMORA_UI_PROBE") == 1;
    return on;
}

void UiProbe::report(const QString &kind, const QString &detail)
{
    if (!enabled())
        return;
    // One line per event, whatever the text holds.
    QString line = kind + QLatin1Char(' ') + detail;
    line.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}
