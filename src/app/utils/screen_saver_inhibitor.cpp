/*
 * Takes and gives back the desktop's screen-saver hold over D-Bus. The state lives in a shared
 * block owned by the object and by each pending Inhibit reply handler. A reply that arrives after
 * the object is gone can still see that the hold is unwanted and hand its cookie back. wanted
 * records the caller's wish and asking marks an Inhibit in flight. cookie is set only when a reply
 * arrives while the hold is still wanted.
 */
#include "utils/screen_saver_inhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QPointer>

struct ScreenSaverInhibitor::State
{
    bool wanted = false;
    bool asking = false;
    std::optional<uint> cookie;
    // A QPointer, so the reply handler emits signals only while the object still exists.
    QPointer<ScreenSaverInhibitor> owner;
};

namespace {

QDBusMessage call(const QString &method)
{
    // The interface name is the same string as the service name.
    return QDBusMessage::createMethodCall(QLatin1String(ScreenSaverInhibitor::service),
                                          QLatin1String(ScreenSaverInhibitor::path),
                                          QLatin1String(ScreenSaverInhibitor::service), method);
}

void release(uint cookie)
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    QDBusMessage message = call(QStringLiteral("UnInhibit"));
    message << cookie;
    // Nothing waits for the answer; a service that has gone has dropped the hold anyway.
    bus.asyncCall(message, 5000);
}

} // namespace

ScreenSaverInhibitor::ScreenSaverInhibitor(QObject *parent) : QObject(parent), m_state(std::make_shared<State>())
{
    m_state->owner = this;
}

ScreenSaverInhibitor::~ScreenSaverInhibitor()
{
    // Clearing wanted is what makes a reply still in flight release its cookie instead of keeping
    // it.
    m_state->wanted = false;
    if (m_state->cookie) {
        release(*m_state->cookie);
        m_state->cookie.reset();
    }
}

bool ScreenSaverInhibitor::isInhibited() const
{
    return m_state->wanted;
}

std::optional<uint> ScreenSaverInhibitor::cookie() const
{
    return m_state->cookie;
}

void ScreenSaverInhibitor::setInhibited(bool inhibited)
{
    if (inhibited == m_state->wanted)
        return;
    m_state->wanted = inhibited;
    if (inhibited) {
        // No second Inhibit while one is pending; its reply will find wanted true and keep the
        // cookie.
        if (!m_state->cookie && !m_state->asking)
            requestHold();
        return;
    }
    // A hold still being asked for is given back when its answer comes.
    if (m_state->cookie) {
        release(*m_state->cookie);
        m_state->cookie.reset();
        Q_EMIT holdChanged();
    }
}

void ScreenSaverInhibitor::requestHold()
{
    QDBusConnection bus = QDBusConnection::sessionBus();
    // Without a session bus nothing is asked, and this request gets no answered signal.
    if (!bus.isConnected())
        return;
    QDBusMessage message = call(QStringLiteral("Inhibit"));
    message << QStringLiteral("Zelmora") << QString::fromUtf8("پخش ویدئو");
    m_state->asking = true;
    // Not a child of this object: an answer that comes after it has gone is still given back.
    auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(message, 5000));
    const std::shared_ptr<State> state = m_state;
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [state](QDBusPendingCallWatcher *w) {
        w->deleteLater();
        state->asking = false;
        const QDBusPendingReply<uint> reply = *w;
        // No screen saver service: nothing to hold.
        if (!reply.isError()) {
            const uint cookie = reply.value();
            // The hold may have been given up while the request was pending; then the fresh cookie
            // is released at once.
            if (state->wanted) {
                state->cookie = cookie;
                if (state->owner)
                    Q_EMIT state->owner->holdChanged();
            } else {
                release(cookie);
            }
        }
        if (state->owner)
            Q_EMIT state->owner->answered();
    });
}
