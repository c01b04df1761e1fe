#pragma once

#include <QImage>
#include <QObject>
#include <QPoint>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// The real program (zelmora, next to the test) run as its own process with the UI probe on: the
// test reads from its standard output what it shows ("route /main", "snackbar <text>") and talks
// to its window as a window manager would. Environment: the test's own (TestHome, FakeService),
// a private runtime folder (so its single-instance socket is its own) and the given additions.
class RunningProgram : public QObject
{
    Q_OBJECT

public:
    // The X display the session gives (scripts/with-session.sh); without one the window tests skip.
    // With one, the program gets an X server of its own: the suite's tests run side by side, and
    // another program's window over this one would take its pictures and its clicks.
    static bool haveDisplay();
    static QString programPath();

    explicit RunningProgram(QObject *parent = nullptr);
    ~RunningProgram() override;

    // Extra environment for the program, set before start().
    void setEnvironmentValue(const QString &name, const QString &value) { m_extra.insert(name, value); }
    QString runtimeDir() const { return m_runtime.path(); }
    // The environment the program is started with (start() adds the given arguments).
    QProcessEnvironment environment() const;

    bool start(const QStringList &arguments = {});
    QProcess &process() { return m_process; }

    // Waits until the program has printed a line starting with `start` (or ended, or the deadline
    // passed); answers that line, or an empty text.
    QString waitForLine(const QString &start, int timeoutMs);
    QStringList lines() const { return m_lines; }

    // Waits for the program's end; false when it is still running at the deadline.
    bool waitForFinished(int timeoutMs);

    // Sends WM_DELETE_WINDOW to the program's mapped top-level window (found by its _NET_WM_PID),
    // exactly as a window manager does when the user closes it. False when there is no such window.
    bool closeWindow();
    // What the program's window shows on the X display now (null when it has no mapped window).
    QImage grabWindow();
    // A left click at a point of the window, through the X server's input (xdotool).
    bool click(const QPoint &point);

private:
    void readOutput();
    // The program's mapped top-level window that speaks WM_DELETE_WINDOW; 0 when there is none.
    quint32 findWindow(void *connection);
    // Starts the program's own X server; false when it did not come up.
    bool startDisplay();
    QString lineStartingWith(const QString &start) const;

    QTemporaryDir m_runtime;
    QProcess m_display;
    QByteArray m_displayName; // ":N" once the program's own server runs
    QProcessEnvironment m_extra;
    QProcess m_process;
    QByteArray m_pending;
    QStringList m_lines;
};
