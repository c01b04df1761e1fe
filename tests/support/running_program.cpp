/*
 * Starts the program under test as a child process with a chosen environment, collects its
 * standard output as whole lines, and acts on its X window through raw XCB requests. When the
 * session has a display, start() first launches a private Xvfb server and keeps its ":N" name.
 * environment() hands that name to the program, and closeWindow(), grabWindow() and click() each
 * open a fresh connection to it. Each of those three finds the window again by the child's process
 * id, so they need start() to have run and the window to be mapped. readOutput() is the single
 * place where output is split, called both from the readyRead connection and from waitForLine().
 */
#include "support/running_program.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>

namespace {

// Deleter for XCB replies, which the library allocates with malloc and the caller must free;
// XcbReply frees one on every return path, and a null reply is harmless.
struct FreeDeleter
{
    void operator()(void *pointer) const { std::free(pointer); }
};
template <typename T>
using XcbReply = std::unique_ptr<T, FreeDeleter>;

// Interns an atom by name and blocks for the answer; only_if_exists is 0, so the server creates
// the atom when it is new. Answers XCB_ATOM_NONE when no reply comes.
xcb_atom_t atom(xcb_connection_t *connection, const char *name)
{
    const XcbReply<xcb_intern_atom_reply_t> reply(
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, uint16_t(qstrlen(name)), name), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

// Whether `property` on `window`, read as `type`, lists `wanted` among its 32-bit values. The
// length argument counts 4-byte units, so only the first 64 values of a longer list are checked.
bool hasAtom(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t property, xcb_atom_t type,
             xcb_atom_t wanted)
{
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, type, 0, 64), nullptr));
    // A missing property answers format 0, and an 8- or 16-bit property cannot hold an atom or a
    // process id, so both count as no match.
    if (!reply || reply->format != 32)
        return false;
    const auto *values = static_cast<const uint32_t *>(xcb_get_property_value(reply.get()));
    // The value length is in bytes, so three 32-bit values give 12 bytes and a count of 3.
    const int count = xcb_get_property_value_length(reply.get()) / 4;
    for (int i = 0; i < count; ++i) {
        if (values[i] == wanted)
            return true;
    }
    return false;
}

} // namespace

// Checks only that DISPLAY is set and not empty; no connection is tried.
bool RunningProgram::haveDisplay()
{
    return !qEnvironmentVariableIsEmpty("DISPLAY");
}

QString RunningProgram::programPath()
{
    // The program's binary is expected in the same folder as the test executable.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/zelmora");
}

RunningProgram::RunningProgram(QObject *parent) : QObject(parent)
{
    // Owner-only access for the folder passed as XDG_RUNTIME_DIR; QTemporaryDir removes it along
    // with this object.
    QFile::setPermissions(m_runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    m_process.setReadChannel(QProcess::StandardOutput);
    // The program's diagnostics go where the test's go.
    m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Every chunk of output is split into lines as it arrives, so lines() fills even when nobody
    // is waiting.
    connect(&m_process, &QProcess::readyReadStandardOutput, this, &RunningProgram::readOutput);
}

// The program is killed outright; its display server is first asked to terminate and is killed
// only if it has not ended within five seconds.
RunningProgram::~RunningProgram()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    if (m_display.state() != QProcess::NotRunning) {
        m_display.terminate();
        if (!m_display.waitForFinished(5000)) {
            m_display.kill();
            m_display.waitForFinished(5000);
        }
    }
}

// With -displayfd 1 the server writes its display number to its own standard output, and -noreset
// keeps it from resetting when the last client leaves. False when the server prints nothing within
// 30 s of its last output.
bool RunningProgram::startDisplay()
{
    // The server picks a free display number and writes it once it takes clients.
    m_display.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-noreset"),
                                             QStringLiteral("-screen"), QStringLiteral("0"), QStringLiteral("1280x800x24"),
                                             QStringLiteral("+extension"), QStringLiteral("GLX"),
                                             QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!m_display.waitForStarted(30000))
        return false;
    QByteArray number;
    // Output can come in pieces, so they are joined until a newline arrives: "9" then "9\n" gives
    // "99\n", trimmed to "99", which makes ":99".
    while (!number.contains('\n') && m_display.waitForReadyRead(30000))
        number += m_display.readAllStandardOutput();
    number = number.trimmed();
    if (number.isEmpty())
        return false;
    m_displayName = ':' + number;
    return true;
}

// Starts from the test's own environment, and later inserts win: the Qt platform, DISPLAY, the
// runtime folder, the probe switch, and last the caller's extra values, which can override any of
// the earlier ones.
QProcessEnvironment RunningProgram::environment() const
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // On the session's X display the window is a real one, drawn through OpenGL as for a user.
    if (haveDisplay()) {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.remove(QStringLiteral("QT_QUICK_BACKEND"));
    } else {
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    }
    // m_displayName is set only after startDisplay() succeeds, so the session's DISPLAY gives way
    // to the private server's.
    if (!m_displayName.isEmpty())
        env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_displayName));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
    env.insert(QStringLiteral("ZELMORA_UI_PROBE"), QStringLiteral("1"));
    for (const QString &name : m_extra.keys())
        env.insert(name, m_extra.value(name));
    return env;
}

bool RunningProgram::start(const QStringList &arguments)
{
    // The private server is started at most once per object, and a later start() reuses it;
    // without a session display no server starts and the program runs offscreen.
    if (haveDisplay() && m_displayName.isEmpty() && !startDisplay())
        return false;
    m_process.setProcessEnvironment(environment());
    m_process.start(programPath(), arguments);
    // True only means the process began; it says nothing about the window being up.
    return m_process.waitForStarted();
}

void RunningProgram::readOutput()
{
    m_pending += m_process.readAllStandardOutput();
    qsizetype end;
    // A trailing partial line stays in m_pending until its newline arrives: "route /ma" then
    // "in\nsnack" adds "route /main" and keeps "snack".
    while ((end = m_pending.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_pending.left(end));
        m_pending.remove(0, end + 1);
    }
}

// Searches every line since start, oldest first, so the earliest match is answered; an empty text
// means there is none.
QString RunningProgram::lineStartingWith(const QString &start) const
{
    for (const QString &line : m_lines) {
        if (line.startsWith(start))
            return line;
    }
    return {};
}

QString RunningProgram::waitForLine(const QString &start, int timeoutMs)
{
    // Picks up output that has arrived but not yet been signalled, then answers at once if a
    // stored line already matches.
    readOutput();
    if (const QString found = lineStartingWith(start); !found.isEmpty())
        return found;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    // Each new chunk is split into lines, and the loop ends as soon as one matches; the process
    // ending or the deadline ends it as well.
    connect(&m_process, &QProcess::readyReadStandardOutput, &loop, [this, &loop, &start] {
        readOutput();
        if (!lineStartingWith(start).isEmpty())
            loop.quit();
    });
    connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    // A process that has already ended will not emit finished again, so the loop is skipped and
    // the stored lines decide.
    if (m_process.state() != QProcess::NotRunning)
        loop.exec();
    // Output that came just before the exit or the deadline is read once more before the final
    // search.
    readOutput();
    return lineStartingWith(start);
}

bool RunningProgram::waitForFinished(int timeoutMs)
{
    if (m_process.state() == QProcess::NotRunning)
        return true;
    QEventLoop loop;
    QTimer deadline;
    deadline.setSingleShot(true);
    connect(&deadline, &QTimer::timeout, &loop, &QEventLoop::quit);
    connect(&m_process, &QProcess::finished, &loop, &QEventLoop::quit);
    deadline.start(timeoutMs);
    loop.exec();
    // The deadline also ends the loop, so the process state decides the answer.
    return m_process.state() == QProcess::NotRunning;
}

namespace {

// Owns one XCB connection for the span of a window method; an empty name lets xcb_connect fall
// back to DISPLAY. The screen number taken from the display name is kept for root().
struct Display
{
    explicit Display(const QByteArray &name)
        : connection(xcb_connect(name.isEmpty() ? nullptr : name.constData(), &screenNumber))
    {
    }
    ~Display() { xcb_disconnect(connection); }
    bool ok() const { return !xcb_connection_has_error(connection); }
    xcb_window_t root() const
    {
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
        // Steps along the setup's list of screens to the one the display name picked, so a name
        // ending in ".1" takes one step.
        for (int i = 0; i < screenNumber; ++i)
            xcb_screen_next(&screens);
        return screens.data->root;
    }

    int screenNumber = 0;
    xcb_connection_t *connection;
};

} // namespace

// Lists only the root's direct children and answers the first that is viewable, carries the
// child's process id in _NET_WM_PID and lists WM_DELETE_WINDOW in WM_PROTOCOLS.
quint32 RunningProgram::findWindow(void *opaque)
{
    auto *display = static_cast<Display *>(opaque);
    xcb_connection_t *connection = display->connection;
    const xcb_atom_t pidAtom = atom(connection, "_NET_WM_PID");
    const xcb_atom_t protocols = atom(connection, "WM_PROTOCOLS");
    const xcb_atom_t deleteWindow = atom(connection, "WM_DELETE_WINDOW");
    const auto pid = uint32_t(m_process.processId());
    const XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(connection, xcb_query_tree(connection, display->root()), nullptr));
    if (!tree)
        return 0;
    const xcb_window_t *children = xcb_query_tree_children(tree.get());
    for (int i = 0; i < xcb_query_tree_children_length(tree.get()); ++i) {
        const xcb_window_t window = children[i];
        const XcbReply<xcb_get_window_attributes_reply_t> attributes(
            xcb_get_window_attributes_reply(connection, xcb_get_window_attributes(connection, window), nullptr));
        // Unmapped windows are skipped, so a window not yet shown, or already hidden, is not
        // found.
        if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
            continue;
        if (hasAtom(connection, window, pidAtom, XCB_ATOM_CARDINAL, pid)
            && hasAtom(connection, window, protocols, XCB_ATOM_ATOM, deleteWindow))
            return window;
    }
    return 0;
}

bool RunningProgram::closeWindow()
{
    Display display(m_displayName);
    if (!display.ok())
        return false;
    const xcb_window_t window = findWindow(&display);
    if (!window)
        return false;
    // The client message a window manager sends: WM_PROTOCOLS as its type, WM_DELETE_WINDOW in the
    // first 32-bit word and a timestamp in the second.
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = atom(display.connection, "WM_PROTOCOLS");
    event.data.data32[0] = atom(display.connection, "WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask, X delivers the event to the client that created the window.
    const xcb_void_cookie_t sent = xcb_send_event_checked(display.connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                                                          reinterpret_cast<const char *>(&event));
    // Checked: the server has taken the event before this connection goes away.
    const XcbReply<xcb_generic_error_t> error(xcb_request_check(display.connection, sent));
    // True only means the server accepted the request; whether the program then closes is up to
    // it.
    return !error;
}

QImage RunningProgram::grabWindow()
{
    Display display(m_displayName);
    if (!display.ok())
        return {};
    const xcb_window_t window = findWindow(&display);
    if (!window)
        return {};
    const XcbReply<xcb_get_geometry_reply_t> geometry(
        xcb_get_geometry_reply(display.connection, xcb_get_geometry(display.connection, window), nullptr));
    // Null when there is no display, no such window, or a depth other than 24.
    if (!geometry || geometry->depth != 24)
        return {};
    // Reads the whole window from 0,0 with every plane (~0u) as a Z pixmap.
    const XcbReply<xcb_get_image_reply_t> image(xcb_get_image_reply(
        display.connection,
        xcb_get_image(display.connection, XCB_IMAGE_FORMAT_Z_PIXMAP, window, 0, 0, geometry->width,
                      geometry->height, ~0u),
        nullptr));
    if (!image)
        return {};
    // 24-bit depth comes as 32 bits a pixel, blue first: the layout of Format_RGB32 on this machine.
    const QImage view(xcb_get_image_data(image.get()), geometry->width, geometry->height, QImage::Format_RGB32);
    // The copy is needed because `view` points into the reply, which is freed on return.
    return view.copy();
}

bool RunningProgram::click(const QPoint &point)
{
    Display display(m_displayName);
    if (!display.ok())
        return false;
    const xcb_window_t window = findWindow(&display);
    if (!window)
        return false;
    // xdotool runs as its own process on the program's display. "mousemove --window" takes the
    // point relative to that window, and "click 1" presses the left button. True only if it exits
    // normally with code 0 within ten seconds.
    QProcess xdotool;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(m_displayName));
    xdotool.setProcessEnvironment(env);
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("mousemove"), QStringLiteral("--window"), QString::number(window),
                   QString::number(point.x()), QString::number(point.y()), QStringLiteral("click"),
                   QStringLiteral("1")});
    return xdotool.waitForFinished(10000) && xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}
