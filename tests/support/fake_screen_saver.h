#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

// Stands in for the desktop's screen saver service (org.freedesktop.ScreenSaver) on a second
// connection to the session bus: records the holds taken and given back.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")

public:
    static constexpr const char *connectionName = "fake-screen-saver";

    QList<uint> held;     // cookies in force
    QList<uint> released; // cookies given back, in order
    QStringList reasons;
    uint nextCookie = 41;

    // Registers on its own bus connection; false when there is no session bus.
    bool start()
    {
        QDBusConnection bus = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QString::fromLatin1(connectionName));
        if (!bus.isConnected())
            return false;
        return bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this, QDBusConnection::ExportAllSlots)
               && bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver"));
    }
    void stop()
    {
        QDBusConnection bus{QString::fromLatin1(connectionName)};
        if (bus.isConnected()) {
            bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
            bus.unregisterObject(QStringLiteral("/org/freedesktop/ScreenSaver"));
        }
        QDBusConnection::disconnectFromBus(QString::fromLatin1(connectionName));
    }
    ~FakeScreenSaver() override { stop(); }

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        reasons.append(application + QLatin1Char('|') + reason);
        held.append(++nextCookie);
        return nextCookie;
    }
    void UnInhibit(uint cookie)
    {
        held.removeAll(cookie);
        released.append(cookie);
    }
};
