/*
 * Writes one line per event to standard output when ZELMORA_UI_PROBE is 1, and does nothing
 * otherwise. For the drawn reports, a shared Watch record is captured by two direct connections,
 * so it lives as long as either connection and can be reached from the render thread;
 * reportItemDrawn waits for the item to get a window, then hands over to reportWhenDrawn.
 */
#include "core/ui_probe.h"

#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>

#include <atomic>
#include <cstdio>
#include <memory>

bool UiProbe::enabled()
{
    // Read once, on the first call; a later change to the environment is not seen.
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
    // Flushed after each line, so a reader on a pipe sees each event as it happens.
    std::fflush(stdout);
}

void UiProbe::reportWhenDrawn(QQuickWindow *window, const QString &what)
{
    if (!enabled() || !window)
        return;
    struct Watch
    {
        std::atomic<bool> synced{false};
        std::atomic<bool> done{false};
        QMetaObject::Connection sync;
        QMetaObject::Connection swap;
    };
    // Runs on the render thread when there is one.
    auto watch = std::make_shared<Watch>();
    watch->sync = QObject::connect(window, &QQuickWindow::beforeSynchronizing, window,
                                   [watch] { watch->synced = true; }, Qt::DirectConnection);
    watch->swap = QObject::connect(window, &QQuickWindow::frameSwapped, window, [watch, what] {
        // A swap that comes before any synchronisation belongs to a frame already under way; the
        // exchange lets only one swap report.
        if (!watch->synced || watch->done.exchange(true))
            return;
        QObject::disconnect(watch->sync);
        QObject::disconnect(watch->swap);
        report(QStringLiteral("drawn"), what);
    }, Qt::DirectConnection);
    // Asks for a frame, so the report comes even when nothing else changes.
    window->update();
}

void UiProbe::reportItemDrawn(QQuickItem *item, const QString &what)
{
    if (!enabled() || !item)
        return;
    if (item->window()) {
        reportWhenDrawn(item->window(), what);
        return;
    }
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = QObject::connect(item, &QQuickItem::windowChanged, item, [connection, what](QQuickWindow *window) {
        if (!window)
            return;
        QObject::disconnect(*connection);
        reportWhenDrawn(window, what);
    });
}
