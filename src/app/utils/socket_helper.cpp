/*
 * Keeps the one Socket.IO client in a function-local QPointer, which turns null if the client is
 * destroyed. connect always tears down the previous client before making the next. disconnect logs
 * failures instead of passing them on.
 */
#include "utils/socket_helper.h"

#include "utils/socket_io_client.h"

#include <QPointer>

#include <stdexcept>
#include <utility>
#include "utils/log.h"

namespace {

QPointer<SocketIoClient> &current()
{
    static QPointer<SocketIoClient> socket;
    return socket;
}

} // namespace

void SocketHelper::connect(const QString &address)
{
    disconnect();
    // Created without a parent; its end is the deleteLater in disconnect.
    auto *socket = new SocketIoClient(address);
    current() = socket;
    socket->connect();
}

SocketIoClient &SocketHelper::socket()
{
    if (!current())
        throw std::logic_error("Socket is not connected");
    return *current();
}

bool SocketHelper::hasSocket()
{
    return !current().isNull();
}

void SocketHelper::disconnect()
{
    // The slot is emptied first, so hasSocket() is already false while the old socket shuts down.
    const QPointer<SocketIoClient> socket = std::exchange(current(), nullptr);
    if (!socket)
        return;
    bool disconnected = false;
    try {
        socket->disconnect();
        disconnected = true;
    } catch (const std::exception &e) {
        qCWarning(lcSocket).noquote() << "disconnecting the socket failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(lcSocket) << "disconnecting the socket failed with an exception of unknown type";
    }
    // dispose is tried only after disconnect succeeded; a failed disconnect goes straight to
    // deferred deletion.
    if (disconnected) {
        try {
            socket->dispose();
        } catch (const std::exception &e) {
            qCWarning(lcSocket).noquote() << "disposing of the socket failed:" << QString::fromUtf8(e.what());
        } catch (...) {
            qCWarning(lcSocket) << "disposing of the socket failed with an exception of unknown type";
        }
    }
    // Deferred: this may run inside one of the socket's own event handlers.
    socket->deleteLater();
}
