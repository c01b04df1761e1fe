/*
 * Keeps one instance per user over a Unix local socket. claimOrForward first tries to send the
 * link to a listener and starts listening only if none answers. When the address is in use and
 * still nobody answers, it removes the socket file and listens again. The listener reads one
 * newline-terminated line per connection from peers with the same uid. It emits that line as
 * linkReceived, or keeps it until takePending when no slot is connected. s_primary records the
 * listening object.
 */
#include "utils/single_instance.h"

#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QMetaMethod>
#include <QPointer>
#include <QTimer>

#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <utility>

namespace {

// A link is a short line; anything longer is not one of ours.
constexpr qsizetype kMaxMessage = 16 * 1024;
constexpr int kPeerTimeoutMs = 5000;

SingleInstance *s_primary = nullptr;

bool peerIsSameUser(QLocalSocket *socket)
{
    ucred cred{};
    socklen_t len = sizeof(cred);
    // SO_PEERCRED gives the uid of the process at the other end; failing to read it counts as a
    // different user.
    if (::getsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0)
        return false;
    return cred.uid == ::getuid();
}

bool isPrivateDir(const QString &path)
{
    struct stat st{};
    const QByteArray native = QFile::encodeName(path);
    if (::lstat(native.constData(), &st) != 0)
        return false;
    // lstat does not follow symlinks, so a link to a directory is refused; the mode check also
    // demands no group or other permission bits.
    return S_ISDIR(st.st_mode) && st.st_uid == ::getuid() && (st.st_mode & 077) == 0;
}

} // namespace

SingleInstance::SingleInstance(QString serverName, QObject *parent)
    : QObject(parent), m_serverName(std::move(serverName))
{
    // Owner-only socket where the name is bare; the peer's uid is checked on every connection anyway.
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &SingleInstance::onNewConnection);
}

SingleInstance::~SingleInstance()
{
    if (s_primary == this)
        s_primary = nullptr;
}

QString SingleInstance::defaultServerName()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && isPrivateDir(runtime))
        return QDir(runtime).filePath(QStringLiteral("zelmora.sock"));
    // The bare fallback name carries the uid so different users do not share one name.
    return QStringLiteral("zelmora-") + QString::number(::getuid());
}

SingleInstance *SingleInstance::primary()
{
    return s_primary;
}

bool SingleInstance::claimOrForward(const QString &link)
{
    if (forward(m_serverName, link))
        return true;
    if (listen())
        return false;
    // Someone may have started listening a moment ago; else the socket file is a leftover.
    if (m_server.serverError() == QAbstractSocket::AddressInUseError) {
        if (forward(m_serverName, link))
            return true;
        QLocalServer::removeServer(m_serverName);
        listen();
    }
    return false;
}

bool SingleInstance::listen()
{
    if (!m_server.listen(m_serverName))
        return false;
    s_primary = this;
    return true;
}

bool SingleInstance::forward(const QString &serverName, const QString &link, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(serverName);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    // The link may carry a payment reference: hand it only to our own user's instance.
    if (!peerIsSameUser(&socket))
        return false;
    QByteArray message = link.toUtf8();
    // Newlines in the link become spaces, because the listener keeps only what comes before the
    // first newline.
    message.replace('\n', ' ');
    message.append('\n');
    socket.write(message);
    if (!socket.waitForBytesWritten(timeoutMs))
        return false;
    // Wait for the listener to read the line and close its end.
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return true;
}

QStringList SingleInstance::takePending()
{
    return std::exchange(m_pending, {});
}

void SingleInstance::onNewConnection()
{
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        if (!peerIsSameUser(socket)) {
            socket->abort();
            socket->deleteLater();
            continue;
        }
        // Shared with the lambda because one line may arrive over several readyRead signals.
        auto buffer = std::make_shared<QByteArray>();
        QPointer<QLocalSocket> guard(socket);
        auto readLine = [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf('\n');
            // Waits for more while no newline has come and at most kMaxMessage bytes are buffered.
            // A longer line, or a full buffer with no newline, is dropped and the peer
            // disconnected.
            if (end < 0 && buffer->size() <= kMaxMessage)
                return;
            if (end >= 0 && end <= kMaxMessage)
                deliver(QString::fromUtf8(buffer->left(end)).trimmed());
            buffer->clear();
            socket->disconnectFromServer();
        };
        connect(socket, &QLocalSocket::readyRead, this, readLine);
        // A peer that never finishes its line is dropped.
        QTimer::singleShot(kPeerTimeoutMs, socket, [guard] {
            if (guard)
                guard->abort();
        });
        // Data already buffered when the connection is accepted is read now rather than waiting
        // for the next readyRead.
        if (socket->bytesAvailable() > 0)
            readLine();
    }
}

void SingleInstance::deliver(const QString &link)
{
    // With no slot connected yet, the link is kept for takePending so it is not lost before
    // someone subscribes.
    if (isSignalConnected(QMetaMethod::fromSignal(&SingleInstance::linkReceived)))
        Q_EMIT linkReceived(link);
    else
        m_pending.append(link);
}
