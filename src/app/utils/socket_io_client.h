#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class QWebSocket;

// A Socket.IO v5 client (Engine.IO v4) over the websocket transport only; no long polling, no
// binary events. Each instance owns its own connection (nothing is shared between instances) and
// connects only when connect() is called. Lives on the UI thread.
//
// Handlers receive the event's arguments as a JSON array. The pseudo-events "connect" (no
// arguments), "disconnect" ([reason]) and "connect_error" ([{"message": ..., "data"?: ...}]) are
// delivered to handlers registered with on() and also as Qt signals.
//
// After an unintended loss of the connection the client reconnects with an exponential, bounded
// backoff. It does not reconnect after disconnect(), after the server's own Socket.IO disconnect,
// or after the server refused the connection.
class SocketIoClient : public QObject
{
    Q_OBJECT

public:
    using Json = nlohmann::json;
    using Handler = std::function<void(const Json &args)>;
    // Answers an acknowledgement that the server asked for; only the first call counts.
    using Reply = std::function<void(const Json &args)>;
    using ReplyingHandler = std::function<void(const Json &args, const Reply &reply)>;
    using AckCallback = std::function<void(const Json &args)>;

    struct Options
    {
        QString path = QStringLiteral("/socket.io/");
        Json auth; // sent with the connect packet when it is an object
        bool reconnection = true;
        int reconnectionAttempts = -1; // -1: no limit
        int reconnectionDelayMs = 1000;
        int reconnectionDelayMaxMs = 5000;
        double randomizationFactor = 0.5;
        int timeoutMs = 20000; // for the whole handshake, up to the connect acknowledgement
    };

    struct Endpoint
    {
        QUrl url;              // ws(s)://host[:port]/socket.io/?EIO=4&transport=websocket
        std::string nameSpace; // "/" or the address's path
    };

    enum class Phase { Idle, Opening, Handshaking, Connected, WaitingToReconnect, Disposed };

    // Largest websocket message (and frame) taken from the server.
    static constexpr quint64 kMaxIncomingMessageSize = 1024 * 1024;

    explicit SocketIoClient(const QString &address, QObject *parent = nullptr);
    SocketIoClient(const QString &address, Options options, QObject *parent = nullptr);
    ~SocketIoClient() override;

    // Maps http(s)/ws(s)://host[:port][/namespace][?query] to the websocket address and the
    // namespace; nothing for any other form.
    static std::optional<Endpoint> endpointFor(const QString &address,
                                               const QString &path = QStringLiteral("/socket.io/"));

    void connect();
    // Sends the Socket.IO disconnect packet when connected, closes the connection and stops any
    // reconnection. Never throws.
    void disconnect();
    // disconnect(), then forgets every handler; the client cannot be used again.
    void dispose();

    void on(const QString &event, Handler handler);
    void on(const QString &event, ReplyingHandler handler);
    void off(const QString &event);

    // args is the list of the event's arguments (a value that is not an array is sent as the one
    // argument). Sent at once when connected, otherwise kept until the next connect.
    void emitEvent(const QString &event, const Json &args = Json::array(), AckCallback ack = {});

    bool isConnected() const { return m_phase == Phase::Connected; }
    // Connected, connecting or waiting to reconnect.
    bool isActive() const { return m_wanted; }
    Phase phase() const { return m_phase; }
    QString id() const { return m_sid; }
    QString address() const { return m_address; }

Q_SIGNALS:
    void connected();
    void disconnected(const QString &reason);
    void connectError(const QString &message);

private:
    struct Incoming
    {
        Json args;
        std::optional<long long> ackId;
    };
    struct Outgoing
    {
        std::string packet;
        std::optional<long long> ackId;
    };

    void openTransport();
    void onTextMessage(const QString &message);
    void onEngineOpen(const std::string &payload);
    void onSocketPacket(const std::string &frame);
    void onConnectAck(const QString &sid);
    void onTransportLost(const QString &reason);
    void releaseTransport(bool graceful);
    void scheduleReconnect();
    void sendEngineMessage(const std::string &packet);
    void dispatch(const Json &args, std::optional<long long> ackId);
    void fire(const std::string &event, const Json &args);
    void clearAcksOfSentPackets();
    std::string packetPrefix(char type) const;

    QString m_address;
    Options m_options;
    std::optional<Endpoint> m_endpoint;
    Phase m_phase = Phase::Idle;
    bool m_wanted = false;
    QWebSocket *m_ws = nullptr;
    QString m_sid;
    quint64 m_session = 0;
    int m_attempts = 0;
    int m_pingWindowMs = 0;
    long long m_nextAckId = 0;
    QTimer m_openTimer;
    QTimer m_pingTimer;
    QTimer m_reconnectTimer;
    std::map<std::string, std::vector<ReplyingHandler>> m_handlers;
    std::vector<Incoming> m_receiveBuffer;
    std::vector<Outgoing> m_sendBuffer;
    std::map<long long, AckCallback> m_acks;
};
