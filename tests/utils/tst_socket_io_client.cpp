/*
 * Exercises SocketIoClient against SocketTestServer, a local server whose control channel (post)
 * changes its behaviour, pushes events and reports what it received for each session id. Most
 * tests attach a SocketRecorder for every name in kAllEvents, call connect() explicitly, and wait
 * with QTRY for the recorded counts. The /raw.io/ path points the client at the server's scripted
 * endpoint, where tests place exact frames before or after the connect acknowledgement. The tests
 * cover address parsing, acknowledgements in both directions, early events, size and nesting
 * limits, reconnection rules, pings, malformed frames and a handler that disposes the client.
 */
#include "utils/socket_io_client.h"

#include "socket_recorder.h"
#include "support/socket_test_server.h"

#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <cstring>
#include <memory>

using Json = nlohmann::json;

namespace {

// Every event name a test may inspect; recording them all lets names() expose the full order,
// including any unexpected event.
const std::vector<std::string> kAllEvents = {"connect", "disconnect", "connect_error",
                                             "qr_code", "new_token",  "api_key",
                                             "early",   "after",      "echo"};

// Shortens the reconnection backoff to 20–100 ms so that tests which reconnect finish quickly.
SocketIoClient::Options fastReconnect()
{
    SocketIoClient::Options options;
    options.reconnectionDelayMs = 20;
    options.reconnectionDelayMaxMs = 100;
    return options;
}

// Same fast backoff, but the /raw.io/ path reaches the server's raw endpoint, which is scripted
// through the "raw" config key.
SocketIoClient::Options rawOptions()
{
    SocketIoClient::Options options = fastReconnect();
    options.path = QStringLiteral("/raw.io/");
    return options;
}

// An event frame 42["<name>",<argument>] whose argument nests `depth` arrays, so that the whole
// packet nests depth + 1 deep.
std::string deepEvent(const std::string &name, int depth)
{
    // Example: deepEvent("e", 2) yields 42["e",[[]]], so the outer packet list plus two brackets
    // nest 3 deep.
    return "42[\"" + name + "\"," + std::string(std::size_t(depth), '[') + std::string(std::size_t(depth), ']') + "]";
}

} // namespace

class TestSocketIoClient : public QObject
{
    Q_OBJECT

private:
    // Shared server, started once for the whole case.
    std::unique_ptr<SocketTestServer> m_server;

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<SocketTestServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    }

    // Resets the server's config and state before each test; a null reply fails the test.
    void init() { QVERIFY(!m_server->post(QStringLiteral("reset")).is_null()); }

    void cleanupTestCase() { m_server.reset(); }

    // A row with an empty url expects endpointFor to reject the address. For valid addresses, the
    // path becomes the namespace and the URL always gets /socket.io/ with EIO=4 and
    // transport=websocket added after any existing query.
    void endpointForAddressForms_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("nameSpace");
        const QString suffix = QStringLiteral("socket.io/?EIO=4&transport=websocket");
        QTest::newRow("http") << QStringLiteral("http://example.com")
                              << QStringLiteral("ws://example.com/") + suffix
                              << QStringLiteral("/");
        QTest::newRow("https, port, slash")
            << QStringLiteral("https://example.com:8443/")
            << QStringLiteral("wss://example.com:8443/") + suffix << QStringLiteral("/");
        QTest::newRow("ws with namespace")
            << QStringLiteral("ws://10.0.0.1:3000/qr")
            << QStringLiteral("ws://10.0.0.1:3000/") + suffix << QStringLiteral("/qr");
        QTest::newRow("wss keeps query")
            << QStringLiteral("wss://h.example/?a=1&b=x%2By")
            << QStringLiteral("wss://h.example/socket.io/?a=1&b=x%2By&EIO=4&transport=websocket")
            << QStringLiteral("/");
        // Surrounding spaces are trimmed, the scheme and host are lowercased, and https maps to
        // wss.
        QTest::newRow("upper-case scheme and host")
            << QStringLiteral(" HTTPS://Example.COM ")
            << QStringLiteral("wss://example.com/") + suffix << QStringLiteral("/");
        QTest::newRow("ftp") << QStringLiteral("ftp://example.com") << QString() << QString();
        QTest::newRow("no scheme") << QStringLiteral("example.com") << QString() << QString();
        QTest::newRow("empty") << QString() << QString() << QString();
        // A scheme without a host is rejected like an unknown scheme.
        QTest::newRow("no host") << QStringLiteral("http://") << QString() << QString();
    }

    void endpointForAddressForms()
    {
        QFETCH(QString, address);
        QFETCH(QString, url);
        QFETCH(QString, nameSpace);
        const auto endpoint = SocketIoClient::endpointFor(address);
        if (url.isEmpty()) {
            QVERIFY(!endpoint);
            return;
        }
        QVERIFY(endpoint);
        // FullyEncoded keeps %2B as it was written, so the query comparison is exact.
        QCOMPARE(endpoint->url.toString(QUrl::FullyEncoded), url);
        QCOMPARE(QString::fromStdString(endpoint->nameSpace), nameSpace);
    }

    void roundTripWithAcknowledgement()
    {
        SocketIoClient client(m_server->address());
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        QSignalSpy connectedSpy(&client, &SocketIoClient::connected);
        Json ack;
        // The ack callback receives the server's acknowledgement arguments as an array.
        client.on(QStringLiteral("connect"), [&](const Json &) {
            client.emitEvent(QStringLiteral("check_token"), Json::array({"Ab3xY9"}),
                             [&](const Json &args) { ack = args; });
        });
        QCOMPARE(client.phase(), SocketIoClient::Phase::Idle); // no automatic connection
        client.connect();

        QTRY_COMPARE_WITH_TIMEOUT(rec.count("qr_code"), 1, 10000);
        JSON_COMPARE(rec.last("qr_code"),
                     Json::array({{{"data", "https://zelmora.test/easy-login/Ab3xY9"}}}));
        JSON_TRY_COMPARE(ack, Json::array({{{"received", "Ab3xY9"}}}));
        // One handshake emits connected exactly once.
        QCOMPARE(connectedSpy.count(), 1);
        QVERIFY(client.isConnected());

        // The server recorded one connect and exactly one event, so check_token went out only
        // once.
        QCOMPARE(m_server->eventsOf("connect", client.id()).size(), std::size_t(1));
        const Json events = m_server->eventsOf("event", client.id());
        QCOMPARE(events.size(), std::size_t(1));
        JSON_COMPARE(events[0]["event"], "check_token");
        JSON_COMPARE(events[0]["args"], Json::array({"Ab3xY9"}));
    }

    void namespaceQueryAuthAndAckArguments()
    {
        SocketIoClient::Options options;
        // Sent with the namespace connect packet; the server reports it back under "auth".
        options.auth = {{"token", "secret-ish"}};
        // The /qr path becomes the namespace, while ?device=desktop travels in the query the
        // server records.
        SocketIoClient client(m_server->address(QStringLiteral("/qr?device=desktop")), options);
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        client.connect();
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 10000);

        Json ack;
        // Mixed types, non-ASCII text and null check that arguments come back unchanged through
        // the server's echo acknowledgement.
        const Json args = Json::array({1, "دو", {{"three", 3}}, nullptr});
        client.emitEvent(QStringLiteral("echo"), args, [&](const Json &reply) { ack = reply; });
        JSON_TRY_COMPARE(ack, args);

        const Json connects = m_server->eventsOf("connect", client.id());
        QCOMPARE(connects.size(), std::size_t(1));
        JSON_COMPARE(connects[0]["namespace"], "/qr");
        JSON_COMPARE(connects[0]["auth"], options.auth);
        QVERIFY(connects[0]["query"].get<std::string>().find("device=desktop")
                != std::string::npos);
        // A plain text argument is sent as one argument.
        client.emitEvent(QStringLiteral("hello"), Json("world"));
        // back() is the newest recorded event, the hello just sent.
        JSON_TRY_COMPARE(m_server->eventsOf("event", client.id()).back()["args"],
                         Json::array({"world"}));
    }

    void answersAcknowledgementsTheServerAsks()
    {
        SocketIoClient client(m_server->address());
        int replies = 0;
        // In the two-argument handler form, the Reply sends the acknowledgement the server asked
        // for.
        client.on(QStringLiteral("api_key"),
                  [&](const Json &args, const SocketIoClient::Reply &reply) {
                      JSON_COMPARE(args, Json::array({{{"easy_login_token", "tok"}}}));
                      reply(Json::array({"got", 42}));
                      reply(Json::array({"again"})); // only the first answer goes out
                      ++replies;
                  });
        client.connect();
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 10000);
        m_server->post(
            QStringLiteral("emit"),
            {{"event", "api_key"}, {"args", {{{"easy_login_token", "tok"}}}}, {"ack", true}});
        // Exactly one ack reaches the server even though reply was called twice.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->eventsOf("ack", client.id()).size(), std::size_t(1),
                                  10000);
        QCOMPARE(replies, 1);
        JSON_COMPARE(m_server->eventsOf("ack", client.id())[0]["args"], Json::array({"got", 42}));
    }

    void eventsBeforeTheConnectAckAreKept()
    {
        // The real server emits these inside its connect handler, before its "40{sid}".
        m_server->post(QStringLiteral("config"),
                       {{"on_connect",
                         {{{"event", "new_token"}},
                          {{"event", "qr_code"}, {"args", {{{"data", "https://z/early"}}}}}}}});
        SocketIoClient client(m_server->address());
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        client.connect();
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("connect"), 1, 10000);
        // Events that arrived before the connect ack are delivered in order, and connect is
        // reported after them.
        QCOMPARE(rec.names(), QStringList({QStringLiteral("new_token"), QStringLiteral("qr_code"),
                                           QStringLiteral("connect")}));
        JSON_COMPARE(rec.last("qr_code"), Json::array({{{"data", "https://z/early"}}}));
    }

    void eventsBeforeTheConnectAckAreKeptRaw()
    {
        // before_ack frames are written raw ahead of the server's namespace connect
        // acknowledgement.
        m_server->post(QStringLiteral("config"),
                       {{"raw", {{"before_ack", {"42[\"early\",1]", "42[\"early\",2]"}}}}});
        SocketIoClient client(m_server->address(), rawOptions());
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        client.connect();
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("connect"), 1, 10000);
        QCOMPARE(rec.names(), QStringList({QStringLiteral("early"), QStringLiteral("early"),
                                           QStringLiteral("connect")}));
        // events holds (name, args) pairs in arrival order.
        JSON_COMPARE(rec.events[0].second, Json::array({1}));
        JSON_COMPARE(rec.events[1].second, Json::array({2}));
    }

    void deepEventsBeforeTheConnectAckAreDropped()
    {
        // The copy kept for delivery after the acknowledgement is never made of a packet nested too deep.
        m_server->post(QStringLiteral("config"),
                       {{"raw", {{"before_ack", {deepEvent("early", 29999), deepEvent("early", 63), "42[\"early\",2]"}}}}});
        SocketIoClient client(m_server->address(), rawOptions());
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        client.connect();
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("connect"), 1, 10000);
        QCOMPARE(rec.names(), QStringList({QStringLiteral("early"), QStringLiteral("early"),
                                           QStringLiteral("connect")}));
        // The kept deep event arrives with its 63 nested lists inside the arguments array.
        JSON_COMPARE(rec.events[0].second, Json::parse("[" + std::string(63, '[') + std::string(63, ']') + "]"));
        JSON_COMPARE(rec.events[1].second, Json::array({2}));
    }

    void messagesAboveTheLimitCloseTheConnection_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("delivered");
        // Boundary rows: exactly kMaxIncomingMessageSize is delivered, and one byte more closes
        // the connection.
        QTest::newRow("at the limit") << qint64(SocketIoClient::kMaxIncomingMessageSize) << true;
        QTest::newRow("one byte more") << qint64(SocketIoClient::kMaxIncomingMessageSize + 1) << false;
        QTest::newRow("300 MiB") << qint64(300) * 1024 * 1024 << false;
    }

    void messagesAboveTheLimitCloseTheConnection()
    {
        QFETCH(qint64, size);
        QFETCH(bool, delivered);
        // 42["after","xx…x"] of exactly `size` bytes; the largest one is announced but never sent whole.
        const Json frame = size <= 2 * qint64(SocketIoClient::kMaxIncomingMessageSize)
                               ? Json{{"after_bytes", size}}
                               : Json{{"announce_bytes", size}};
        // The trailing "ok" frame becomes the second "after" event only if the frame before it did
        // not close the connection.
        m_server->post(QStringLiteral("config"), {{"raw", {{"after_ack", {frame, "42[\"after\",\"ok\"]"}}}}});
        SocketIoClient::Options options = rawOptions();
        // With reconnection off, the client stays inactive after the close, which the failing rows
        // check.
        options.reconnection = false;
        SocketIoClient client(m_server->address(), options);
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        client.connect();
        if (delivered) {
            QTRY_COMPARE_WITH_TIMEOUT(rec.count("after"), 2, 10000);
            // The payload length is the frame size minus the 14-byte envelope 42["after",""].
            QCOMPARE(rec.events[1].second[0].get<std::string>().size(),
                     std::size_t(size) - std::strlen("42[\"after\",\"\"]"));
            QVERIFY(client.isConnected());
            return;
        }
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("disconnect"), 1, 10000);
        // No "after" event at all: the oversized frame ends the connection before the "ok" frame
        // is read.
        QCOMPARE(rec.names(), QStringList({QStringLiteral("connect"), QStringLiteral("disconnect")}));
        QVERIFY(!client.isActive());
    }

    void rejectedConnectReportsAndDoesNotRetry_data()
    {
        QTest::addColumn<QString>("reject");
        QTest::addColumn<QString>("nameSpace");
        QTest::addColumn<QString>("message");
        // A service rejection passes its own text through; an unknown namespace yields "Unable to
        // connect".
        QTest::newRow("refused by the service")
            << QStringLiteral("not allowed") << QString() << QStringLiteral("not allowed");
        QTest::newRow("unknown namespace")
            << QString() << QStringLiteral("/nope") << QStringLiteral("Unable to connect");
    }

    void rejectedConnectReportsAndDoesNotRetry()
    {
        QFETCH(QString, reject);
        QFETCH(QString, nameSpace);
        QFETCH(QString, message);
        if (!reject.isEmpty())
            m_server->post(QStringLiteral("config"), {{"reject", reject.toStdString()}});
        SocketIoClient client(m_server->address(nameSpace), fastReconnect());
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        QSignalSpy errors(&client, &SocketIoClient::connectError);
        client.connect();
        // connectError carries the message as its first argument, and the connect_error event
        // carries it inside an object.
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
        QCOMPARE(errors.at(0).at(0).toString(), message);
        JSON_COMPARE(rec.last("connect_error"),
                     Json::array({{{"message", message.toStdString()}}}));
        QCOMPARE(rec.count("connect"), 0);
        QCOMPARE(client.phase(), SocketIoClient::Phase::Idle); // no reconnection scheduled
        QVERIFY(!client.isActive());
    }

    void serverDropThenReconnect()
    {
        SocketIoClient client(m_server->address(), fastReconnect());
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        // Sent while the connection is down: kept and sent after the reconnection.
        client.on(QStringLiteral("disconnect"), [&](const Json &) {
            client.emitEvent(QStringLiteral("check_token"), Json::array({"again"}));
        });
        client.connect();
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 10000);
        const QString firstSid = client.id();

        // drop closes the server-side connections; the reply lists the dropped sessions, here
        // exactly one.
        QCOMPARE(m_server->post(QStringLiteral("drop"))["dropped"].size(), std::size_t(1));
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("disconnect"), 1, 10000);
        // A transport close is a loss the client recovers from, unlike a server-side disconnect.
        JSON_COMPARE(rec.last("disconnect"), Json::array({"transport close"}));
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("connect"), 2, 10000);
        // Reconnecting creates a new session, so the id changes.
        QVERIFY(client.id() != firstSid);
        // The check_token queued by the disconnect handler is sent after reconnecting, and this
        // qr_code is the answer to it.
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("qr_code"), 1, 10000);
        JSON_COMPARE(rec.last("qr_code"),
                     Json::array({{{"data", "https://zelmora.test/easy-login/again"}}}));
        JSON_TRY_COMPARE(m_server->connectedSids(), Json::array({client.id().toStdString()}));
    }

    void abruptLossThenReconnect()
    {
        SocketIoClient client(m_server->address(), rawOptions());
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        client.connect();
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 10000);
        // raw_drop cuts the raw connection abruptly; a second raw connection shows that a fresh
        // handshake took place.
        m_server->post(QStringLiteral("raw_drop"));
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("disconnect"), 1, 10000);
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("connect"), 2, 10000);
        QCOMPARE(m_server->rawConnections().size(), std::size_t(2));
    }

    void serverSideDisconnectDoesNotReconnect()
    {
        SocketIoClient client(m_server->address(), fastReconnect());
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        client.connect();
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 10000);
        // kick sends a server-side disconnect, which the client treats as final: its phase returns
        // to Idle with no retry.
        m_server->post(QStringLiteral("kick"));
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("disconnect"), 1, 10000);
        JSON_COMPARE(rec.last("disconnect"), Json::array({"io server disconnect"}));
        QCOMPARE(client.phase(), SocketIoClient::Phase::Idle);
        QVERIFY(!client.isActive());
    }

    void explicitDisconnectNeverReconnects()
    {
        SocketIoClient client(m_server->address(), fastReconnect());
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        client.connect();
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 10000);
        const QString sid = client.id();

        // disconnect() reports synchronously, so the next comparison needs no wait.
        client.disconnect();
        JSON_COMPARE(rec.last("disconnect"), Json::array({"io client disconnect"}));
        QCOMPARE(client.phase(), SocketIoClient::Phase::Idle);
        QVERIFY(!client.isActive());
        // The server saw a Socket.IO disconnect packet, not just a closed connection.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->eventsOf("disconnect_packet", sid).size(),
                                  std::size_t(1), 10000);
        JSON_TRY_COMPARE(m_server->connectedSids(), Json::array());
        client.disconnect(); // again: nothing happens
        QCOMPARE(rec.count("disconnect"), 1);

        // Explicit connect() after disconnect() works.
        client.connect();
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("connect"), 2, 10000);
    }

    void disconnectWhileWaitingToReconnect()
    {
        SocketIoClient::Options options = rawOptions();
        // A one-minute delay holds the client in WaitingToReconnect long enough to disconnect it
        // there.
        options.reconnectionDelayMs = 60000;
        options.reconnectionDelayMaxMs = 60000;
        SocketIoClient client(m_server->address(), options);
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        client.connect();
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 10000);
        m_server->post(QStringLiteral("raw_drop"));
        QTRY_COMPARE_WITH_TIMEOUT(client.phase(), SocketIoClient::Phase::WaitingToReconnect, 10000);
        QVERIFY(client.isActive());
        client.disconnect();
        QCOMPARE(client.phase(), SocketIoClient::Phase::Idle);
        QVERIFY(!client.isActive());
        QCOMPARE(rec.count("disconnect"), 1); // only the loss itself
    }

    void unreachableServerRetriesABoundedNumberOfTimes()
    {
        // Listening on port 0 and then closing yields a local port that refuses connections.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        const quint16 port = closed.serverPort();
        closed.close();

        SocketIoClient::Options options = fastReconnect();
        options.reconnectionAttempts = 2;
        SocketIoClient client(QStringLiteral("http://127.0.0.1:%1").arg(port), options);
        QSignalSpy errors(&client, &SocketIoClient::connectError);
        client.connect();
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 3, 10000); // first try and two retries
        QVERIFY(!client.isActive());
        QCOMPARE(client.phase(), SocketIoClient::Phase::Idle);
    }

    void invalidAddressReportsAnError()
    {
        // endpointFor cannot parse this address, so connect() reports the error without waiting.
        SocketIoClient client(QStringLiteral("not an address"));
        QSignalSpy errors(&client, &SocketIoClient::connectError);
        client.connect();
        QCOMPARE(errors.count(), 1);
        QVERIFY(!client.isActive());
        client.emitEvent(QStringLiteral("check_token"), Json::array({"x"})); // harmless
    }

    void missingPingsCloseAndReconnect()
    {
        // The raw handshake advertises a 100 ms ping interval and timeout; when no ping arrives in
        // time, the client closes with "ping timeout" and reconnects.
        m_server->post(QStringLiteral("config"),
                       {{"raw", {{"ping_interval", 100}, {"ping_timeout", 100}}}});
        SocketIoClient client(m_server->address(), rawOptions());
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        client.connect();
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("disconnect"), 1, 10000);
        JSON_COMPARE(rec.last("disconnect"), Json::array({"ping timeout"}));
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("connect"), 2, 10000);
    }

    void pingsAreAnswered()
    {
        // Pings every 150 ms. The wait for an answer is long (5 s): a client that answers none is
        // caught by its pong count either way, and a machine busy with other work must not drop
        // one that does answer (dropping is checked on its own, above).
        SocketTestServer server(0.15, 5.0);
        QVERIFY2(server.start(), qPrintable(server.error()));
        SocketIoClient client(server.address(), fastReconnect());
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        client.connect();
        QTRY_VERIFY_WITH_TIMEOUT(client.isConnected(), 10000);
        const QString sid = client.id();
        // At 150 ms per ping, six pongs span close to a second, many intervals longer than one
        // ping.
        QTRY_VERIFY_WITH_TIMEOUT(server.pongsOf(sid) >= 6, 10000);
        QVERIFY(client.isConnected());
        QCOMPARE(client.id(), sid);
        QCOMPARE(rec.count("disconnect"), 0);
        JSON_COMPARE(server.connectedSids(), Json::array({sid.toStdString()}));
    }

    void malformedFramesAreIgnored_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("binaryHex");
        // Text-frame rows leave binaryHex empty; the last row sends a binary websocket frame
        // instead.
        const auto row = [](const char *name, const char *frame) {
            QTest::newRow(name) << QString::fromUtf8(frame) << QString();
        };
        // Each frame is sent after the connect ack and followed by a valid "after" event. The
        // client must ignore the bad frame, deliver only that event and keep its session.
        row("empty", "");
        row("unknown engine type", "x");
        row("engine type 9", "9{}");
        row("empty message", "4");
        row("unknown socket type", "49[\"after\"]");
        row("event without payload", "42");
        row("broken json", "42[\"after\",");
        row("empty list", "42[]");
        row("name not text", "42[1,2]");
        row("payload not a list", "42\"after\"");
        row("reserved connect", "42[\"connect\"]");
        row("reserved disconnect", "42[\"disconnect\",\"x\"]");
        row("ack without id", "43[1]");
        row("ack nobody waits for", "4399[1]");
        row("ack not a list", "430{}");
        row("binary event", "451-[\"after\",{\"_placeholder\":true,\"num\":0}]");
        row("other namespace event", "42/other,[\"after\"]");
        row("other namespace disconnect", "41/other,");
        row("huge ack id", "4299999999999999999999[\"after\"]");
        // A second open or a late connect ack must not replace the session, which the raw-1 id
        // check confirms.
        row("second open", "0{\"sid\":\"x\",\"pingInterval\":1,\"pingTimeout\":1}");
        row("late connect ack", "40{\"sid\":\"other\"}");
        row("connect error after connect", "44{\"message\":\"late\"}");
        row("pong", "3");
        row("noop", "6");
        QTest::newRow("event nested 65 deep") << QString::fromStdString(deepEvent("after", 64)) << QString();
        QTest::newRow("event nested 30,000 deep") << QString::fromStdString(deepEvent("after", 29999)) << QString();
        QTest::newRow("ack nested 30,000 deep")
            << QStringLiteral("430") + QStringLiteral("[").repeated(30000) + QStringLiteral("]").repeated(30000)
            << QString();
        QTest::newRow("binary frame") << QString() << QStringLiteral("0442");
    }

    void malformedFramesAreIgnored()
    {
        QFETCH(QString, frame);
        QFETCH(QString, binaryHex);
        // binary_hex asks the raw endpoint to send these bytes as a binary frame.
        Json bad = binaryHex.isEmpty() ? Json(frame.toStdString())
                                       : Json{{"binary_hex", binaryHex.toStdString()}};
        m_server->post(QStringLiteral("config"),
                       {{"raw", {{"after_ack", {bad, "42[\"after\",\"ok\"]"}}}}});
        SocketIoClient client(m_server->address(), rawOptions());
        SocketRecorder rec;
        rec.attach(client, kAllEvents);
        client.connect();
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("after"), 1, 10000);
        QCOMPARE(rec.names(), QStringList({QStringLiteral("connect"), QStringLiteral("after")}));
        JSON_COMPARE(rec.last("after"), Json::array({"ok"}));
        QVERIFY(client.isConnected());
        // raw-1 is the raw endpoint's first session id after reset, so any other value means the
        // bad frame caused a new connection.
        QCOMPARE(client.id(), QStringLiteral("raw-1"));
    }

    void handshakeWithoutAcknowledgementTimesOut()
    {
        // The server never acknowledges the connect packet: the handshake times out.
        m_server->post(QStringLiteral("config"), {{"raw", {{"ack", false}}}});
        SocketIoClient::Options options = rawOptions();
        // A 300 ms handshake timeout and no retries make a single "timeout" error the end state.
        options.timeoutMs = 300;
        options.reconnectionAttempts = 0;
        SocketIoClient client(m_server->address(), options);
        QSignalSpy errors(&client, &SocketIoClient::connectError);
        client.connect();
        QTRY_COMPARE_WITH_TIMEOUT(errors.count(), 1, 10000);
        QCOMPARE(errors.at(0).at(0).toString(), QStringLiteral("timeout"));
        QVERIFY(!client.isActive());
    }

    void handlerMayDisposeTheClient()
    {
        m_server->post(QStringLiteral("config"),
                       {{"on_connect", {{{"event", "new_token"}}, {{"event", "new_token"}}}}});
        // Heap-allocated because the handler deletes it; the QPointer notices the deletion.
        auto *client = new SocketIoClient(m_server->address());
        QPointer<SocketIoClient> guard(client);
        int calls = 0;
        client->on(QStringLiteral("new_token"), [&](const Json &) {
            ++calls;
            client->dispose();
            client->deleteLater();
        });
        client->connect();
        QTRY_VERIFY_WITH_TIMEOUT(guard.isNull(), 10000);
        // Two new_token events are configured, but only one reaches the handler once it has
        // disposed the client.
        QCOMPARE(calls, 1);
    }
};

QTEST_GUILESS_MAIN(TestSocketIoClient)
#include "tst_socket_io_client.moc"
