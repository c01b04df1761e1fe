#pragma once

#include <QEventLoopLocker>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include <QQuickWindow>

// The steps of the start sequence, in the order they start. Each may throw; the first failure ends
// the sequence. The media engine's step is started first and runs alongside the others (opening its
// library takes long and does not need the UI thread); the sequence waits for it before it is ready,
// and its failure is the one reported. The program's own steps are made by the entry routine
// (main/start_steps.h); tests replace single steps.
struct BootstrapSteps
{
    std::function<QCoro::Task<void>()> initMediaEngine;
    std::function<QCoro::Task<void>()> setupLocator;
    std::function<QCoro::Task<void>()> initCompletionNotifier;
    std::function<QCoro::Task<void>()> initDeepLinks;
};

// How a start sequence ended, told to whoever still listens: the sequence runs on its own and may
// outlive the bootstrap that started it.
// While it lives it also holds the quit that closing the last window starts: a step still waiting
// then (on the keyring, on the database) is let finish, so that nothing of the sequence is left
// suspended when the process ends; the steps after it are skipped. A step that has not ended
// `stopGrace` after the close no longer holds the quit.
class BootstrapOutcome : public QObject
{
    Q_OBJECT

public:
    explicit BootstrapOutcome(std::chrono::milliseconds stopGrace);

    // True once the last window closed: no further step starts, and no one is told of the end.
    bool stopping() const { return m_stopping; }

Q_SIGNALS:
    // `failure` is the error text when the sequence failed.
    void ended(bool failed, const QString &failure);

private:
    void stop();

    bool m_stopping = false;
    std::optional<QEventLoopLocker> m_quitHold;
    QTimer m_grace;
};

// BootstrapApp: runs the start sequence once the first frame is on screen and tells the root view
// which page to show: the spinner while starting, the error page after a failure (final, no retry),
// the application once ready.
class Bootstrap : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the application entry")

    Q_PROPERTY(bool ready READ ready NOTIFY changed)
    Q_PROPERTY(bool failed READ failed NOTIFY changed)
    Q_PROPERTY(QString failure READ failure NOTIFY changed)
    Q_PROPERTY(QString errorPageText READ errorPageText NOTIFY changed)

public:
    explicit Bootstrap(BootstrapSteps steps, QObject *parent = nullptr);

    bool ready() const { return m_ready; }
    bool failed() const { return m_failed; }
    QString failure() const { return m_failure; }
    QString errorPageText() const;

    // Starts the sequence after the window's next frame (and makes sure the window is visible then).
    void startAfterFirstFrame(QQuickWindow *window);

    // _start: the guarded sequence. Completes when it has ended, successfully or not.
    QCoro::Task<void> start();

    // How long a step still running when the last window closed may hold the quit (see
    // BootstrapOutcome); for sequences started after the call.
    void setStopGrace(std::chrono::milliseconds grace) { m_stopGrace = grace; }

    // Shows and focuses the window after its next frame; the root views call it after their first frame.
    Q_INVOKABLE void ensureWindowVisibleAfterNextFrame();

    static QString errorPagePrefix();

Q_SIGNALS:
    void changed();
    void finished();

private:
    static QCoro::Task<void> run(std::shared_ptr<BootstrapOutcome> outcome, BootstrapSteps steps);
    void finish(bool failed, const QString &failure);

    BootstrapSteps m_steps;
    // Long enough for a keyring or a database that answers at all; short enough that a closed
    // window does not seem to hang.
    std::chrono::milliseconds m_stopGrace{3000};
    QPointer<QQuickWindow> m_window;
    bool m_started = false;
    bool m_ready = false;
    bool m_failed = false;
    QString m_failure;
};

// Runs a callback once, after the next frame of the window has been presented. Nothing happens when
// the window or the context goes away first.
void afterNextFrame(QQuickWindow *window, QObject *context, std::function<void()> callback);
