#include "repository/download/download_completion_notifier.h"

#include <QCoro/QCoroSignal>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QPointer>

#include <canberra.h>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace {

const char kService[] = "org.freedesktop.Notifications";
const char kPath[] = "/org/freedesktop/Notifications";

// Awaits a D-Bus call; true when it answered without an error.
QCoro::Task<bool> callOk(QDBusConnection bus, QDBusMessage message)
{
    if (!bus.isConnected())
        co_return false;
    QDBusPendingCall pending = bus.asyncCall(message, 5000);
    auto *watcher = new QDBusPendingCallWatcher(pending);
    if (!watcher->isFinished())
        co_await qCoro(watcher, &QDBusPendingCallWatcher::finished);
    const bool ok = !watcher->isError();
    watcher->deleteLater();
    co_return ok;
}

// Awaits a D-Bus call; its answer, or nothing when it failed.
QCoro::Task<std::optional<QDBusMessage>> callReply(QDBusConnection bus, QDBusMessage message)
{
    if (!bus.isConnected())
        co_return std::nullopt;
    QDBusPendingCall pending = bus.asyncCall(message, 5000);
    auto *watcher = new QDBusPendingCallWatcher(pending);
    if (!watcher->isFinished())
        co_await qCoro(watcher, &QDBusPendingCallWatcher::finished);
    std::optional<QDBusMessage> reply;
    if (!watcher->isError())
        reply = watcher->reply();
    watcher->deleteLater();
    co_return reply;
}

// Runs sound calls on a thread of its own, one at a time. The thread starts with the first call.
class SoundThread
{
public:
    explicit SoundThread(std::function<void()> play) : m_shared(std::make_shared<Shared>())
    {
        m_shared->play = std::move(play);
    }

    // A sound server that hangs must not hold the exit: a call still running after the bound keeps
    // the thread, and with it the shared state and whatever the call uses, to itself.
    ~SoundThread()
    {
        if (!m_thread.joinable())
            return;
        std::unique_lock lock(m_shared->mutex);
        m_shared->closing = true;
        m_shared->changed.notify_all();
        const bool ended = m_shared->changed.wait_for(lock, DownloadCompletionNotifier::soundExitWait,
                                                      [this] { return m_shared->ended; });
        lock.unlock();
        if (ended)
            m_thread.join();
        else
            m_thread.detach();
    }
    SoundThread(const SoundThread &) = delete;
    SoundThread &operator=(const SoundThread &) = delete;

    void play()
    {
        const std::lock_guard lock(m_shared->mutex);
        ++m_shared->queued;
        if (!m_thread.joinable())
            m_thread = std::thread(run, m_shared);
        m_shared->changed.notify_all();
    }

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        std::function<void()> play; // called on the thread only
        int queued = 0;
        bool closing = false;
        bool ended = false;
    };

    static void run(std::shared_ptr<Shared> shared)
    {
        std::unique_lock lock(shared->mutex);
        for (;;) {
            shared->changed.wait(lock, [&shared] { return shared->closing || shared->queued > 0; });
            if (shared->closing)
                break;
            --shared->queued;
            lock.unlock();
            try {
                shared->play();
            } catch (...) {
            }
            lock.lock();
        }
        shared->ended = true;
        shared->changed.notify_all();
    }

    std::shared_ptr<Shared> m_shared;
    std::thread m_thread;
};

// The desktop sound theme's completion sound through libcanberra, which finds it in the user's
// theme or the freedesktop one. Opening the sound device and reading the theme's file can wait on
// the sound server, so it is played on a sound thread, never the UI thread; the context is made
// there on first use and kept until the player goes.
class ThemeSound
{
public:
    ThemeSound() = default;
    ~ThemeSound()
    {
        if (m_context)
            ca_context_destroy(m_context);
    }
    ThemeSound(const ThemeSound &) = delete;
    ThemeSound &operator=(const ThemeSound &) = delete;

    void play()
    {
        if (!m_context) {
            if (ca_context_create(&m_context) != CA_SUCCESS) {
                m_context = nullptr;
                return;
            }
            ca_context_change_props(m_context, CA_PROP_APPLICATION_NAME, "زلمورا", nullptr);
        }
        const int played = ca_context_play(m_context, 0, CA_PROP_EVENT_ID, "complete", CA_PROP_EVENT_DESCRIPTION,
                                           "دانلود کامل شد", nullptr);
        // A theme without a completion sound still has its alert bell.
        if (played == CA_ERROR_NOTFOUND)
            ca_context_play(m_context, 0, CA_PROP_EVENT_ID, "bell", CA_PROP_EVENT_DESCRIPTION, "دانلود کامل شد",
                            nullptr);
    }

private:
    ca_context *m_context = nullptr;
};

} // namespace

DownloadCompletionNotifier &DownloadCompletionNotifier::instance()
{
    static DownloadCompletionNotifier notifier;
    return notifier;
}

DownloadCompletionNotifier::SoundPlayer DownloadCompletionNotifier::onSoundThread(std::function<void()> play)
{
    return [thread = std::make_shared<SoundThread>(std::move(play))] { thread->play(); };
}

DownloadCompletionNotifier::DownloadCompletionNotifier(QString dbusConnection, SoundPlayer playSound)
    : m_connection(std::move(dbusConnection)),
      m_playSound(playSound ? std::move(playSound)
                            : onSoundThread([sound = std::make_shared<ThemeSound>()] { sound->play(); }))
{
}

QString DownloadCompletionNotifier::titleText()
{
    return QString::fromUtf8("دانلود کامل شد");
}

QString DownloadCompletionNotifier::bodyFor(const DownloadTask &task)
{
    const QString quality = task.quality.trimmed();
    if (!quality.isEmpty())
        return QString::fromUtf8("\u00ab") + task.title + QString::fromUtf8("\u00bb (") + quality
               + QString::fromUtf8(") با موفقیت دانلود شد");
    return QString::fromUtf8("\u00ab") + task.title + QString::fromUtf8("\u00bb با موفقیت دانلود شد");
}

QCoro::Task<void> DownloadCompletionNotifier::init()
{
    if (m_ready)
        co_return;
    const QDBusConnection bus = m_connection.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(m_connection);
    const QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                             QLatin1String(kService),
                                                             QStringLiteral("GetServerInformation"));
    const bool answered = co_await callOk(bus, call);
    if (!answered)
        co_return;
    // A server that renders markup would read a title's "<a>", "<img>" or "&" as markup; the body is
    // escaped unless the server says it shows plain text only.
    const QDBusMessage capabilities = QDBusMessage::createMethodCall(
        QLatin1String(kService), QLatin1String(kPath), QLatin1String(kService), QStringLiteral("GetCapabilities"));
    const std::optional<QDBusMessage> listed = co_await callReply(bus, capabilities);
    m_bodyMarkup = !listed || listed->arguments().isEmpty()
                   || listed->arguments().first().toStringList().contains(QStringLiteral("body-markup"));
    m_ready = true;
}

QCoro::Task<void> DownloadCompletionNotifier::onTasksUpdated(QList<DownloadTask> tasks)
{
    QList<DownloadTask> completed;
    for (const auto &task : std::as_const(tasks)) {
        if (task.status == DownloadTaskStatus::completed)
            completed.append(task);
    }
    if (!m_primed) {
        m_known.clear();
        for (const auto &task : std::as_const(completed))
            m_known.insert(task.id);
        m_primed = true;
        co_return;
    }
    for (const auto &task : std::as_const(completed)) {
        if (m_known.contains(task.id))
            continue;
        // Counted before the notice is awaited, so overlapping lists announce it once.
        m_known.insert(task.id);
        co_await notify(task);
    }
    QSet<QString> present;
    for (const auto &task : std::as_const(tasks))
        present.insert(task.id);
    for (auto it = m_known.begin(); it != m_known.end();) {
        if (!present.contains(*it))
            it = m_known.erase(it);
        else
            ++it;
    }
}

QCoro::Task<void> DownloadCompletionNotifier::onTaskCompleted(DownloadTask task)
{
    if (!m_primed || task.status != DownloadTaskStatus::completed || m_known.contains(task.id))
        co_return;
    m_known.insert(task.id);
    co_await notify(task);
}

void DownloadCompletionNotifier::onTaskRemoved(const QString &id)
{
    if (m_primed)
        m_known.remove(id);
}

QCoro::Task<void> DownloadCompletionNotifier::notify(DownloadTask task)
{
    // The sound first, whether or not a notification service shows the notice.
    try {
        m_playSound();
    } catch (const std::exception &) {
    }
    if (!m_ready)
        co_await init();
    if (!m_ready)
        co_return;
    const QDBusConnection bus = m_connection.isEmpty() ? QDBusConnection::sessionBus() : QDBusConnection(m_connection);
    QDBusMessage call = QDBusMessage::createMethodCall(QLatin1String(kService), QLatin1String(kPath),
                                                       QLatin1String(kService), QStringLiteral("Notify"));
    QVariantMap hints;
    // The program has played its own completion sound: the desktop adds none of its own.
    hints.insert(QStringLiteral("suppress-sound"), true);
    hints.insert(QStringLiteral("category"), QStringLiteral("transfer.complete"));
    hints.insert(QStringLiteral("x-notification-id"), QString(QStringLiteral("download-done-") + task.id));
    const QString body = m_bodyMarkup ? bodyFor(task).toHtmlEscaped() : bodyFor(task);
    call << QString::fromUtf8("زلمورا") << uint(0) << QString() << titleText() << body << QStringList()
         << hints << int(-1);
    co_await callOk(bus, call);
}
