/*
 * Keeps each messenger's line of bars. enqueue appends a bar; showNext puts the first waiting bar
 * on screen and starts the single-shot timer, whose timeout hides it and shows the next. A static
 * key holds at most one global messenger. The free functions find a messenger either by climbing
 * from a QML item or through that key.
 */
#include "core/widgets/zelmora_snackbar.h"

#include <QQmlEngine>
#include <QQuickItem>

SnackbarMessenger::SnackbarMessenger(QObject *parent) : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SnackbarMessenger::hideCurrentSnackBar);
}

SnackbarMessenger::~SnackbarMessenger()
{
    zelmoraScaffoldMessengerKey().detach(this);
}

void SnackbarMessenger::setDisplayMs(int ms)
{
    if (ms == m_displayMs)
        return;
    m_displayMs = ms;
    Q_EMIT displayMsChanged();
}

bool SnackbarMessenger::isGlobal() const
{
    return zelmoraScaffoldMessengerKey().currentState() == this;
}

void SnackbarMessenger::setGlobal(bool global)
{
    if (global == isGlobal())
        return;
    if (global)
        zelmoraScaffoldMessengerKey().attach(this);
    else
        zelmoraScaffoldMessengerKey().detach(this);
    Q_EMIT globalChanged();
}

void SnackbarMessenger::showSnackBar(const QString &message, SnackbarKind kind)
{
    enqueue(Bar{message, false, kind, 0});
}

void SnackbarMessenger::showPlainSnackBar(const QString &message, int displayMs)
{
    enqueue(Bar{message, true, SnackbarKinds::Info, displayMs});
}

void SnackbarMessenger::enqueue(Bar bar)
{
    m_queue.append(std::move(bar));
    // While a bar is on screen only the queued count changes, and currentChanged is what announces
    // it.
    if (!m_showing)
        showNext();
    else
        Q_EMIT currentChanged();
}

void SnackbarMessenger::hideCurrentSnackBar()
{
    if (!m_showing)
        return;
    m_timer.stop();
    m_showing = false;
    // The current bar is reset before showNext or the signal, so an empty queue leaves message
    // empty and showing false.
    m_current = Bar{};
    if (!m_queue.isEmpty())
        showNext();
    else
        Q_EMIT currentChanged();
}

void SnackbarMessenger::showNext()
{
    m_current = m_queue.takeFirst();
    m_showing = true;
    // A bar's own time wins when it is positive. A plain bar given 0 or less uses the messenger's
    // time, which is 4000 ms unless set.
    m_timer.start(m_current.displayMs > 0 ? m_current.displayMs : m_displayMs);
    Q_EMIT currentChanged();
}

ScaffoldMessengerKey &zelmoraScaffoldMessengerKey()
{
    static ScaffoldMessengerKey key;
    return key;
}

SnackbarMessenger *nearestSnackbarMessenger(QObject *context)
{
    for (QObject *object = context; object;) {
        if (auto *messenger = qobject_cast<SnackbarMessenger *>(object))
            return messenger;
        // A host names its messenger in the "messenger" property.
        if (object->metaObject()->indexOfProperty("messenger") >= 0) {
            if (auto *messenger = qobject_cast<SnackbarMessenger *>(object->property("messenger").value<QObject *>()))
                return messenger;
        }
        auto *item = qobject_cast<QQuickItem *>(object);
        object = item && item->parentItem() ? item->parentItem() : object->parent();
    }
    return nullptr;
}

void showZelmoraSnackbar(QObject *context, const QString &message, SnackbarKind kind)
{
    if (auto *messenger = nearestSnackbarMessenger(context))
        messenger->showSnackBar(message.trimmed(), kind);
}

void showZelmoraSnackbarMessage(const QString &message, SnackbarKind kind)
{
    auto *messenger = zelmoraScaffoldMessengerKey().currentState();
    if (!messenger)
        return;
    // Hiding first replaces the bar on screen. If other bars wait, the first of them takes its
    // place and the new bar goes to the end of the line.
    messenger->hideCurrentSnackBar();
    messenger->showSnackBar(message.trimmed(), kind);
}
