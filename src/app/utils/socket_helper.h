#pragma once

#include <QString>

class SocketIoClient;

// Holds the application's one Socket.IO connection (the QR sign-in channel). UI thread only.
class SocketHelper
{
public:
    SocketHelper() = delete;

    // Closes any socket that is open, then opens a new one to the address (websocket transport,
    // its own connection, connected explicitly here) and keeps it as the current socket.
    static void connect(const QString &address);

    // The current socket; throws std::logic_error("Socket is not connected") when there is none.
    static SocketIoClient &socket();
    static bool hasSocket();

    // Disconnects and disposes of the current socket, if any, and forgets it. Never throws.
    static void disconnect();
};
