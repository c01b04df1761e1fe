#include "utils/socket_helper.h"

#include "utils/socket_io_client.h"

#include <QPointer>

#include <stdexcept>
#include <utility>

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
    const QPointer<SocketIoClient> socket = std::exchange(current(), nullptr);
    if (!socket)
        return;
    bool disconnected = false;
    try {
        socket->disconnect();
        disconnected = true;
    } catch (...) {
    }
    if (disconnected) {
        try {
            socket->dispose();
        } catch (...) {
        }
    }
    // Deferred: this may run inside one of the socket's own event handlers.
    socket->deleteLater();
}
