#pragma once

#include "data/local/model/download_task.h"

#include <QCoro/QCoroTask>
#include <QSet>
#include <QString>

#include <chrono>
#include <functional>

// Announces downloads that became complete: the desktop sound theme's completion sound, then a
// desktop notice through org.freedesktop.Notifications. The sound does not depend on the notice, so
// a desktop without a notification service still hears it. The first list it sees only primes it,
// so downloads finished in earlier runs are never announced. Failures are swallowed: nothing
// reaches the user.
class DownloadCompletionNotifier
{
public:
    // Starts the completion sound and returns at once; failures stay inside.
    using SoundPlayer = std::function<void()>;

    // A player that runs `play` (which may wait on the sound server) on a thread of its own, one
    // call at a time. When the last copy of the player goes, a call still running is waited for at
    // most soundExitWait, and calls not yet started are dropped; a call stuck longer is left to end
    // on its own, and what it uses is freed only then.
    static SoundPlayer onSoundThread(std::function<void()> play);
    static constexpr std::chrono::milliseconds soundExitWait{300};

    static DownloadCompletionNotifier &instance();

    // `dbusConnection` names an open QDBusConnection; empty means the session bus. `playSound`
    // defaults to the desktop sound theme's "complete" event through libcanberra.
    explicit DownloadCompletionNotifier(QString dbusConnection = {}, SoundPlayer playSound = {});

    // Checks once that a notification service answers; safe to call again while not ready.
    QCoro::Task<void> init();
    QCoro::Task<void> onTasksUpdated(QList<DownloadTask> tasks);
    // The same rules for a list that changed by one task, without going through the whole list:
    // a completed task is announced unless known; a removed one is forgotten. Both do nothing
    // until a first list has primed the notifier.
    QCoro::Task<void> onTaskCompleted(DownloadTask task);
    void onTaskRemoved(const QString &id);

    bool isReady() const { return m_ready; }
    bool isPrimed() const { return m_primed; }

    static QString titleText();
    // The body as plain text; it is escaped when sent to a server that renders markup.
    static QString bodyFor(const DownloadTask &task);

private:
    QCoro::Task<void> notify(DownloadTask task);

    QString m_connection;
    SoundPlayer m_playSound;
    bool m_ready = false;
    bool m_primed = false;
    bool m_bodyMarkup = true; // the server renders markup in the body: escape what goes into it
    QSet<QString> m_known;
};
