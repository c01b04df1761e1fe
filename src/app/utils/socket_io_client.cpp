/*
 * Runs a Socket.IO client over one QWebSocket, moving through the phases Idle, Opening,
 * Handshaking, Connected and WaitingToReconnect, with Disposed as a dead end. connect() opens the
 * websocket and onTextMessage splits the Engine.IO frames. The open frame leads to onEngineOpen,
 * which sends the Socket.IO connect packet, and the server's connect packet reaches onConnectAck,
 * which flushes the events buffered in both directions. Every loss goes through onTransportLost,
 * which fires disconnect or connect_error and may schedule a backoff reconnect. m_session grows
 * with each handshake, so replies and loops can tell that their connection is gone. Handlers may
 * call back into the client, so loops copy handler lists and check a QPointer after each call.
 */
#include "utils/socket_io_client.h"

#include "utils/socket_io_packet.h"

#include <QLoggingCategory>
#include <QNetworkRequest>
#include <QPointer>
#include <QRandomGenerator>
#include <QWebSocket>

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

// Only warnings and above are logged by default, so the info message in scheduleReconnect stays
// hidden unless this category is enabled.
Q_LOGGING_CATEGORY(lcSocketIo, "zelmora.socket.io", QtWarningMsg)

namespace {

// Engine.IO v4 packet types (first character of a frame).
constexpr char kEngineOpen = '0';
constexpr char kEngineClose = '1';
constexpr char kEnginePing = '2';
// Engine.IO types 3 (pong), 5 (upgrade) and 6 (noop) have no constant and fall to the default
// branch of onTextMessage.
constexpr char kEngineMessage = '4';

// Socket.IO v5 packet types (first character of an Engine.IO message).
constexpr char kConnect = '0';
constexpr char kDisconnect = '1';
constexpr char kEvent = '2';
constexpr char kAck = '3';
// Types 5 and 6 (binary event and binary ack) pass SocketIoPacket::read but are dropped by
// onSocketPacket.
constexpr char kConnectError = '4';

// Names the client itself emits; the server can neither trigger nor be sent them.
bool isReservedEvent(const std::string &name)
{
    // Compared exactly and case-sensitively; incoming events with these names are dropped and
    // emitEvent refuses to send them.
    static const char *const reserved[] = {"connect",       "connect_error", "disconnect",
                                           "disconnecting", "newListener",   "removeListener"};
    return std::any_of(std::begin(reserved), std::end(reserved),
                       [&](const char *r) { return name == r; });
}

// Compact output (indent -1) keeps non-ASCII text as UTF-8, and the replace handler swaps invalid
// UTF-8 for U+FFFD instead of throwing.
std::string dump(const SocketIoClient::Json &value)
{
    // Strings from QString are valid UTF-8, but never let a stray byte throw here.
    return value.dump(-1, ' ', false, SocketIoClient::Json::error_handler_t::replace);
}

} // namespace

SocketIoClient::SocketIoClient(const QString &address, QObject *parent)
    : SocketIoClient(address, Options{}, parent)
{
}

SocketIoClient::SocketIoClient(const QString &address, Options options, QObject *parent)
    : QObject(parent), m_address(address), m_options(std::move(options))
{
    // Computed once. An invalid address leaves m_endpoint empty, so connect() only reports
    // "invalid address" and emitEvent drops everything.
    m_endpoint = endpointFor(address, m_options.path);
    m_openTimer.setSingleShot(true);
    // The ping timer is restarted on each server ping, so its expiry means the server stayed
    // silent for a whole pingInterval + pingTimeout window.
    m_pingTimer.setSingleShot(true);
    m_reconnectTimer.setSingleShot(true);
    // The open timer spans the whole handshake: openTransport starts it, and only onConnectAck or
    // releaseTransport stops it.
    QObject::connect(&m_openTimer, &QTimer::timeout, this,
                     [this] { onTransportLost(QStringLiteral("timeout")); });
    QObject::connect(&m_pingTimer, &QTimer::timeout, this,
                     [this] { onTransportLost(QStringLiteral("ping timeout")); });
    QObject::connect(&m_reconnectTimer, &QTimer::timeout, this, [this] {
        // A timeout already queued must not reopen after disconnect(), or after a manual connect()
        // has already opened a transport.
        if (m_wanted && m_phase == Phase::WaitingToReconnect)
            openTransport();
    });
}

SocketIoClient::~SocketIoClient()
{
    if (m_ws) {
        // Signals are cut first so that abort() cannot reach onTransportLost and run handlers on
        // an object being destroyed.
        m_ws->disconnect(this);
        m_ws->abort();
    }
}

std::optional<SocketIoClient::Endpoint> SocketIoClient::endpointFor(const QString &address,
                                                                    const QString &path)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    const QString scheme = url.scheme().toLower();
    QString wsScheme;
    if (scheme == QLatin1String("http") || scheme == QLatin1String("ws"))
        wsScheme = QStringLiteral("ws");
    else if (scheme == QLatin1String("https") || scheme == QLatin1String("wss"))
        wsScheme = QStringLiteral("wss");
    else
        return std::nullopt;

    Endpoint endpoint;
    endpoint.url.setScheme(wsScheme);
    endpoint.url.setHost(url.host());
    // -1 means no port was given, so the scheme's default port applies.
    if (url.port() != -1)
        endpoint.url.setPort(url.port());
    // The path gets a leading and a trailing slash: "socket.io" becomes "/socket.io/".
    QString enginePath = path.startsWith(QLatin1Char('/')) ? path : QLatin1Char('/') + path;
    if (!enginePath.endsWith(QLatin1Char('/')))
        enginePath += QLatin1Char('/');
    endpoint.url.setPath(enginePath);
    const QString userQuery = url.query(QUrl::FullyEncoded);
    // The user's query stays fully encoded so its escapes survive, and the Engine.IO parameters
    // are appended after it.
    const QString query = (userQuery.isEmpty() ? QString() : userQuery + QLatin1Char('&'))
                          + QStringLiteral("EIO=4&transport=websocket");
    endpoint.url.setQuery(query, QUrl::StrictMode);

    // The address path names the namespace; an address with no path uses the root "/".
    const QString nsp = url.path(QUrl::FullyDecoded);
    endpoint.nameSpace = nsp.isEmpty() ? std::string("/") : nsp.toStdString();
    return endpoint;
}

void SocketIoClient::connect()
{
    if (m_phase == Phase::Disposed)
        return;
    // While opening or waiting to reconnect, marking the client as wanted is enough: the running
    // attempt or the pending timer carries on, and the attempt count is kept.
    if (m_phase != Phase::Idle) { // already connected or on the way
        m_wanted = true;
        return;
    }
    m_wanted = true;
    // A fresh connect restarts the backoff at the base delay.
    m_attempts = 0;
    openTransport();
}

void SocketIoClient::openTransport()
{
    m_reconnectTimer.stop();
    // This path skips onTransportLost, so an invalid address never schedules a reconnect.
    if (!m_endpoint) {
        m_wanted = false;
        m_phase = Phase::Idle;
        fire("connect_error", Json::array({Json{{"message", "invalid address"}}}));
        return;
    }
    // Any earlier socket is aborted, not closed gracefully, before the new one is created.
    releaseTransport(false);
    m_phase = Phase::Opening;
    m_ws = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // No packet of this protocol comes near these; a larger one closes the connection unread.
    m_ws->setMaxAllowedIncomingFrameSize(kMaxIncomingMessageSize);
    m_ws->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageSize);
    QObject::connect(m_ws, &QWebSocket::textMessageReceived, this, &SocketIoClient::onTextMessage);
    // Binary frames (attachments) are not supported and are ignored.
    QObject::connect(m_ws, &QWebSocket::disconnected, this,
                     [this] { onTransportLost(QStringLiteral("transport close")); });
    QObject::connect(m_ws, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this,
                     [this](QAbstractSocket::SocketError) {
                         onTransportLost(QStringLiteral("transport error"));
                     });
    // A timeoutMs of zero or less turns the handshake timeout off.
    if (m_options.timeoutMs > 0)
        m_openTimer.start(m_options.timeoutMs);
    m_ws->open(QNetworkRequest(m_endpoint->url));
}

void SocketIoClient::onTextMessage(const QString &message)
{
    if (message.isEmpty())
        return;
    const std::string frame = message.toStdString();
    // frame[0] is safe because empty messages returned above; the string is UTF-8.
    switch (frame[0]) {
    case kEngineOpen:
        // An open frame counts only while Opening, so a repeated one cannot restart the handshake.
        if (m_phase == Phase::Opening)
            onEngineOpen(frame.substr(1));
        break;
    case kEngineClose:
        // A server close is treated as a lost transport, so reconnection still applies when the
        // client is wanted.
        onTransportLost(QStringLiteral("transport close"));
        break;
    case kEnginePing:
        if (m_phase == Phase::Handshaking || m_phase == Phase::Connected) {
            // The pong echoes the ping's payload ("2probe" is answered with "3probe").
            m_ws->sendTextMessage(QStringLiteral("3") + message.mid(1));
            m_pingTimer.start(m_pingWindowMs);
        }
        break;
    case kEngineMessage:
        // Messages that come before the Engine.IO handshake are ignored.
        if (m_phase == Phase::Handshaking || m_phase == Phase::Connected)
            onSocketPacket(frame.substr(1));
        break;
    default: // pong, upgrade, noop and anything unknown
        break;
    }
}

void SocketIoClient::onEngineOpen(const std::string &payload)
{
    const std::optional<SocketIoPacket::EngineOpen> open = SocketIoPacket::readEngineOpen(payload);
    // A malformed open frame is ignored; the open timer then ends the attempt.
    if (!open)
        return;
    m_pingWindowMs = open->pingWindowMs;
    m_phase = Phase::Handshaking;
    // A new session number makes replies that belong to earlier connections do nothing.
    ++m_session;
    m_pingTimer.start(m_pingWindowMs);
    // For example "0" for the root namespace, or "0/chat," followed by the auth object such as
    // {"token":"x"}.
    std::string connect = packetPrefix(kConnect);
    if (m_options.auth.is_object())
        connect += dump(m_options.auth);
    sendEngineMessage(connect);
}

// Gives "2" in the root namespace and "2/chat," in "/chat"; the namespace always ends with a
// comma.
std::string SocketIoClient::packetPrefix(char type) const
{
    std::string prefix(1, type);
    if (m_endpoint && m_endpoint->nameSpace != "/")
        prefix += m_endpoint->nameSpace + ',';
    return prefix;
}

void SocketIoClient::onSocketPacket(const std::string &frame)
{
    std::optional<SocketIoPacket::Packet> packet = SocketIoPacket::read(frame);
    // Packets for other namespaces are dropped. m_endpoint is always set here, because
    // openTransport returns before creating a socket without it.
    if (!packet || packet->nameSpace != m_endpoint->nameSpace)
        return;
    const std::optional<long long> id = packet->id;
    Json &data = packet->data;

    switch (packet->type) {
    case kConnect:
        if (m_phase == Phase::Handshaking && data.is_object() && data.contains("sid")
            && data["sid"].is_string())
            onConnectAck(QString::fromStdString(data["sid"].get<std::string>()));
        break;
    case kDisconnect:
        if (m_phase == Phase::Handshaking || m_phase == Phase::Connected) {
            // The server ended the session on purpose: no reconnection.
            m_wanted = false;
            onTransportLost(QStringLiteral("io server disconnect"));
        }
        break;
    case kEvent:
        // Reserved names are dropped, so the server cannot fake a connect or disconnect
        // pseudo-event.
        if (!data.is_array() || data.empty() || !data[0].is_string()
            || isReservedEvent(data[0].get<std::string>()))
            return;
        if (m_phase == Phase::Connected)
            dispatch(data, id);
        else // before the connect acknowledgement: kept and delivered with it
            m_receiveBuffer.push_back({data, id});
        break;
    case kAck:
        if (id && data.is_array()) {
            const auto it = m_acks.find(*id);
            if (it == m_acks.end())
                return;
            // The callback is moved out and its entry erased before the call. A second ack with
            // the same id then finds nothing, and the callback may change m_acks freely.
            const AckCallback callback = std::move(it->second);
            m_acks.erase(it);
            if (callback)
                callback(data);
        }
        break;
    case kConnectError:
        if (m_phase == Phase::Handshaking) {
            // An object is kept as it is; a string "denied" becomes {"message":"denied"}; anything
            // else becomes {"message":""}.
            Json error =
                data.is_object() ? data : Json{{"message", data.is_string() ? data : Json("")}};
            if (!error.contains("message") || !error["message"].is_string())
                error["message"] = "";
            // A refusal is final: the transport is dropped here directly, without onTransportLost,
            // so no reconnect is scheduled.
            m_wanted = false;
            releaseTransport(false);
            m_phase = Phase::Idle;
            m_receiveBuffer.clear();
            clearAcksOfSentPackets();
            fire("connect_error", Json::array({error}));
        }
        break;
    default: // binary event and binary ack are not supported
        break;
    }
}

void SocketIoClient::onConnectAck(const QString &sid)
{
    m_openTimer.stop();
    m_sid = sid;
    m_phase = Phase::Connected;
    m_attempts = 0;
    const quint64 session = m_session;
    QPointer<SocketIoClient> self(this);
    // Captures by reference; it is only used within this call.
    const auto stillHere = [&] {
        return self && m_session == session && m_phase == Phase::Connected;
    };

    // The buffer is taken out first, so a reentrant loss that clears m_receiveBuffer does not
    // disturb this loop.
    const std::vector<Incoming> received = std::exchange(m_receiveBuffer, {});
    for (const Incoming &incoming : received) {
        dispatch(incoming.args, incoming.ackId);
        // If a handler disconnects, reconnects or destroys the client, the remaining events, the
        // queued sends and the "connect" pseudo-event are all abandoned.
        if (!stillHere())
            return;
    }
    const std::vector<Outgoing> queued = std::exchange(m_sendBuffer, {});
    // Queued events go out in the order they were emitted, after the buffered incoming events have
    // been handled.
    for (const Outgoing &outgoing : queued)
        sendEngineMessage(outgoing.packet);
    fire("connect", Json::array());
}

void SocketIoClient::dispatch(const Json &args, std::optional<long long> ackId)
{
    // Callers have already checked that args[0] is a string.
    const std::string event = args[0].get<std::string>();
    const Json rest = SocketIoPacket::eventArguments(args);

    // Without an ack id, replying does nothing.
    Reply reply = [](const Json &) {};
    if (ackId) {
        QPointer<SocketIoClient> self(this);
        const quint64 session = m_session;
        // Copies of the reply share this flag, so only the first call among all copies sends
        // anything.
        auto answered = std::make_shared<bool>(false);
        const long long id = *ackId;
        reply = [self, session, answered, id](const Json &replyArgs) {
            // A reply made after a reconnect is dropped because the session number differs.
            if (*answered || !self || self->m_session != session
                || self->m_phase != Phase::Connected)
                return;
            *answered = true;
            // A non-array value is wrapped, so reply(5) for id 12 in the root namespace sends
            // "312[5]".
            const Json list = replyArgs.is_array() ? replyArgs : Json::array({replyArgs});
            self->sendEngineMessage(self->packetPrefix(kAck) + std::to_string(id) + dump(list));
        };
    }

    const auto it = m_handlers.find(event);
    if (it == m_handlers.end())
        return;
    // The list is copied because a handler may call on() or off() and change m_handlers.
    const std::vector<ReplyingHandler> handlers = it->second; // a handler may call on()/off()
    QPointer<SocketIoClient> self(this);
    for (const ReplyingHandler &handler : handlers) {
        handler(rest, reply);
        // The loop stops if a handler destroyed or disposed of the client.
        if (!self || m_phase == Phase::Disposed)
            return;
    }
}

void SocketIoClient::fire(const std::string &event, const Json &args)
{
    QPointer<SocketIoClient> self(this);
    const auto it = m_handlers.find(event);
    if (it != m_handlers.end()) {
        const std::vector<ReplyingHandler> handlers = it->second;
        for (const ReplyingHandler &handler : handlers) {
            handler(args, [](const Json &) {});
            if (!self || m_phase == Phase::Disposed)
                return;
        }
    }
    // The Qt signal follows the handlers and is skipped if a handler destroyed or disposed of the
    // client.
    if (event == "connect") {
        Q_EMIT connected();
    } else if (event == "disconnect") {
        // Every caller in this file passes the reason string as the first element.
        Q_EMIT disconnected(QString::fromStdString(args.at(0).get<std::string>()));
    } else if (event == "connect_error") {
        // The error passed with connect_error in this file always carries a "message" member.
        Q_EMIT connectError(QString::fromStdString(args.at(0).value("message", std::string())));
    }
}

void SocketIoClient::onTransportLost(const QString &reason)
{
    // Acts only during an attempt or a connection, so a loss reported twice, or while waiting to
    // reconnect, is handled once.
    if (m_phase != Phase::Opening && m_phase != Phase::Handshaking && m_phase != Phase::Connected)
        return;
    // A loss before the connect acknowledgement is reported as connect_error, not as disconnect.
    const bool wasConnected = m_phase == Phase::Connected;
    releaseTransport(false);
    m_phase = Phase::Idle;
    m_sid.clear();
    m_receiveBuffer.clear();
    // m_sendBuffer is kept, so events emitted while offline go out after the reconnect.
    clearAcksOfSentPackets();

    QPointer<SocketIoClient> self(this);
    if (wasConnected)
        fire("disconnect", Json::array({reason.toStdString()}));
    else
        fire("connect_error", Json::array({Json{{"message", reason.toStdString()}}}));
    if (!self || m_phase != Phase::Idle)
        return; // a handler disposed of us or connected again
    // Reconnects only when the client is still wanted: a server disconnect cleared m_wanted
    // beforehand.
    if (m_wanted && m_options.reconnection)
        scheduleReconnect();
    else
        m_wanted = false;
}

// With the defaults, attempts 0, 1, 2 and 3 wait 1000, 2000, 4000 and min(8000, 5000) = 5000 ms. A
// factor of 0.5 turns the first wait into something between 500 and 1500 ms.
void SocketIoClient::scheduleReconnect()
{
    // A negative limit means no limit; a limit of 0 gives up before the first retry.
    if (m_options.reconnectionAttempts >= 0 && m_attempts >= m_options.reconnectionAttempts) {
        qCInfo(lcSocketIo) << "giving up after" << m_attempts << "reconnection attempts";
        m_wanted = false;
        return;
    }
    const double base = double(std::max(0, m_options.reconnectionDelayMs));
    // The cap is never below the base delay.
    const double cap =
        double(std::max(m_options.reconnectionDelayMs, m_options.reconnectionDelayMaxMs));
    // The exponent stops at 30, which keeps the doubling bounded before the cap is applied.
    double delay = std::min(base * std::pow(2.0, std::min(m_attempts, 30)), cap);
    if (m_options.randomizationFactor > 0) {
        const double jitter =
            QRandomGenerator::global()->generateDouble() * m_options.randomizationFactor * delay;
        delay += QRandomGenerator::global()->bounded(2) == 0 ? -jitter : jitter;
    }
    ++m_attempts;
    m_phase = Phase::WaitingToReconnect;
    // The clamp keeps jitter from going below zero or above the cap; the cap comes from an int, so
    // the conversion fits.
    m_reconnectTimer.start(int(std::clamp(delay, 0.0, cap)));
}

void SocketIoClient::disconnect()
{
    if (m_phase == Phase::Disposed)
        return;
    m_wanted = false;
    m_reconnectTimer.stop();
    const bool wasConnected = m_phase == Phase::Connected;
    // The disconnect packet is written before the graceful close, so it goes out first.
    if (wasConnected)
        sendEngineMessage(packetPrefix(kDisconnect));
    releaseTransport(true);
    m_phase = Phase::Idle;
    m_sid.clear();
    m_receiveBuffer.clear();
    // Unlike a transport loss, this drops the queued sends and every pending ack.
    m_sendBuffer.clear();
    m_acks.clear();
    // The disconnect pseudo-event fires only when connected; stopping a connection attempt fires
    // nothing.
    if (wasConnected)
        fire("disconnect", Json::array({"io client disconnect"}));
}

void SocketIoClient::dispose()
{
    disconnect();
    m_handlers.clear();
    // Disposed makes connect(), on() and emitEvent() return at once.
    m_phase = Phase::Disposed;
}

void SocketIoClient::releaseTransport(bool graceful)
{
    m_openTimer.stop();
    m_pingTimer.stop();
    if (!m_ws)
        return;
    // m_ws is cleared first, so sendEngineMessage calls made later by handlers do nothing.
    QWebSocket *ws = std::exchange(m_ws, nullptr);
    // Cutting the signals keeps close() and abort() from reentering onTransportLost.
    ws->disconnect(this);
    if (graceful && ws->state() == QAbstractSocket::ConnectedState) {
        // Let the close handshake (and the disconnect packet before it) go out even if we are
        // destroyed meanwhile; the socket deletes itself when done or after a grace period.
        ws->setParent(nullptr);
        QObject::connect(ws, &QWebSocket::disconnected, ws, &QObject::deleteLater);
        QTimer::singleShot(5000, ws, &QObject::deleteLater);
        ws->close();
    } else {
        ws->abort();
        // Deletion is deferred because this may run inside one of the socket's own signals.
        ws->deleteLater();
    }
}

void SocketIoClient::sendEngineMessage(const std::string &packet)
{
    // Without a socket the packet is lost; emitEvent buffers instead of calling this while not
    // connected.
    if (m_ws)
        m_ws->sendTextMessage(QLatin1Char(kEngineMessage) + QString::fromStdString(packet));
}

void SocketIoClient::clearAcksOfSentPackets()
{
    // Acknowledgements of packets still waiting in the send buffer can still come.
    for (auto it = m_acks.begin(); it != m_acks.end();) {
        const bool queued = std::any_of(m_sendBuffer.begin(), m_sendBuffer.end(),
                                        [&](const Outgoing &o) { return o.ackId == it->first; });
        // Pending callbacks for packets that were already sent are dropped; those still queued
        // stay.
        it = queued ? std::next(it) : m_acks.erase(it);
    }
}

void SocketIoClient::on(const QString &event, Handler handler)
{
    if (!handler || m_phase == Phase::Disposed)
        return;
    // Wrapped to ignore the reply, so an ack the server asks for is never answered by this
    // handler.
    m_handlers[event.toStdString()].push_back(
        [handler = std::move(handler)](const Json &args, const Reply &) { handler(args); });
}

void SocketIoClient::on(const QString &event, ReplyingHandler handler)
{
    if (!handler || m_phase == Phase::Disposed)
        return;
    m_handlers[event.toStdString()].push_back(std::move(handler));
}

void SocketIoClient::off(const QString &event)
{
    // Removes every handler of the event.
    m_handlers.erase(event.toStdString());
}

void SocketIoClient::emitEvent(const QString &event, const Json &args, AckCallback ack)
{
    if (m_phase == Phase::Disposed || !m_endpoint)
        return;
    const std::string name = event.toStdString();
    if (isReservedEvent(name)) {
        qCWarning(lcSocketIo) << "refusing to emit the reserved event" << event;
        return;
    }
    // emitEvent("move", [1,2]) gives ["move",1,2], and emitEvent("move", 7) gives ["move",7].
    Json list = Json::array({name});
    if (args.is_array()) {
        for (const Json &arg : args)
            list.push_back(arg);
    } else {
        list.push_back(args);
    }

    std::string packet = packetPrefix(kEvent);
    std::optional<long long> ackId;
    if (ack) {
        // Ids grow for the client's whole life and are never reset, so no id is reused after a
        // reconnect.
        ackId = m_nextAckId++;
        m_acks.emplace(*ackId, std::move(ack));
        // The id sits between the prefix and the data, as in "2/chat,4[...]".
        packet += std::to_string(*ackId);
    }
    packet += dump(list);

    // Kept while Idle, connecting or waiting to reconnect; onConnectAck sends the buffer.
    if (m_phase == Phase::Connected)
        sendEngineMessage(packet);
    else
        m_sendBuffer.push_back({std::move(packet), ackId});
}
