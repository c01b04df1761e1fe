/*
 * Tests the process-wide socket holder: SocketHelper::connect() creates a SocketIoClient, socket()
 * hands it out, and disconnect() forgets and disposes it. socket() throws std::logic_error when
 * nothing is held. One SocketTestServer runs for the whole case. init() resets the server before
 * each test, and cleanup() disconnects so that no socket carries over into the next test. The
 * tests check that a second connect() closes the first client before the second exists, and that
 * disconnect() can be repeated, called mid-handshake, or called from inside an event handler.
 */
#include "utils/socket_helper.h"
#include "utils/socket_io_client.h"

#include "socket_recorder.h"
#include "support/socket_test_server.h"

#include <QPointer>
#include <QTest>

#include <memory>
#include <stdexcept>

using Json = nlohmann::json;

class TestSocketHelper : public QObject
{
    Q_OBJECT

private:
    // Shared by every test: started once in initTestCase and destroyed in cleanupTestCase.
    std::unique_ptr<SocketTestServer> m_server;

    // Returns the text of the std::logic_error that SocketHelper::socket() throws when nothing is
    // held, or an empty string if the call returns, so tests can compare the message directly.
    static QString socketError()
    {
        try {
            SocketHelper::socket();
        } catch (const std::logic_error &e) {
            return QString::fromUtf8(e.what());
        }
        return QString();
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_server = std::make_unique<SocketTestServer>();
        QVERIFY2(m_server->start(), qPrintable(m_server->error()));
    }

    // Asks the server's control channel to reset before each test; a null reply fails the test
    // before it starts.
    void init() { QVERIFY(!m_server->post(QStringLiteral("reset")).is_null()); }

    // Runs after every test, even a failed one, so the next test starts with no held socket.
    void cleanup() { SocketHelper::disconnect(); }

    void cleanupTestCase() { m_server.reset(); }

    void noSocketRaisesAndDisconnectIsSafe()
    {
        QVERIFY(!SocketHelper::hasSocket());
        QCOMPARE(socketError(), QStringLiteral("Socket is not connected"));
        // With nothing held, calling disconnect() twice must neither throw nor create a socket.
        SocketHelper::disconnect();
        SocketHelper::disconnect();
        QVERIFY(!SocketHelper::hasSocket());
    }

    void connectHoldsTheSocketAndCarriesTheQrChannel()
    {
        SocketHelper::connect(m_server->address());
        QVERIFY(SocketHelper::hasSocket());
        SocketIoClient &socket = SocketHelper::socket();
        QCOMPARE(socket.address(), m_server->address());
        QVERIFY(socket.isActive()); // connecting was started explicitly

        // Handlers registered right after connect() still see "connect".
        SocketRecorder rec;
        rec.attach(socket, {"connect", "qr_code", "api_key", "disconnect"});
        // The server answers check_token with a qr_code event whose URL ends in the token, so
        // "Tok123" shows up in the recorded data.
        socket.on(QStringLiteral("connect"), [&](const Json &) {
            socket.emitEvent(QStringLiteral("check_token"), Json::array({"Tok123"}));
        });
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("qr_code"), 1, 10000);
        JSON_COMPARE(rec.last("qr_code"),
                     Json::array({{{"data", "https://zelmora.test/easy-login/Tok123"}}}));

        // Pushes a server-side event through the control channel; its args list of one object
        // arrives as the same one-element array.
        m_server->post(QStringLiteral("emit"),
                       {{"event", "api_key"}, {"args", {{{"easy_login_token", "ELT"}}}}});
        QTRY_COMPARE_WITH_TIMEOUT(rec.count("api_key"), 1, 10000);
        JSON_COMPARE(rec.last("api_key"), Json::array({{{"easy_login_token", "ELT"}}}));
        // Receiving events does not replace the client; the helper still hands out the same
        // object.
        QCOMPARE(&SocketHelper::socket(), &socket);
        SocketHelper::disconnect(); // while the handlers' captures still live
        // The disconnect event is delivered during disconnect() itself, so it is counted without
        // waiting.
        QCOMPARE(rec.count("disconnect"), 1);
    }

    void connectTwiceClosesTheFirstBeforeOpeningTheSecond()
    {
        SocketHelper::connect(m_server->address());
        QPointer<SocketIoClient> first(&SocketHelper::socket());
        QTRY_VERIFY_WITH_TIMEOUT(first->isConnected(), 10000);
        const std::string firstSid = first->id().toStdString();
        // Starts true so that the later check fails if the disconnected slot never runs.
        bool secondExistedAtClose = true;
        QString closeReason;
        // Using first as the context object drops the connection when the first client is
        // destroyed.
        QObject::connect(first, &SocketIoClient::disconnected, first, [&](const QString &reason) {
            closeReason = reason;
            secondExistedAtClose = SocketHelper::hasSocket();
        });

        SocketHelper::connect(m_server->address());
        // Compared without waiting: the first client is closed inside the second connect() call.
        QCOMPARE(closeReason, QStringLiteral("io client disconnect"));
        // hasSocket() was false while the first closed, so the first is forgotten before the
        // second is created.
        QVERIFY(!secondExistedAtClose);
        SocketIoClient *second = &SocketHelper::socket();
        QVERIFY(second != first.data());
        QTRY_VERIFY(first.isNull()); // disposed and released
        QTRY_VERIFY_WITH_TIMEOUT(second->isConnected(), 10000);

        // Only the second session remains connected on the server.
        JSON_TRY_COMPARE(m_server->connectedSids(), Json::array({second->id().toStdString()}));
        // The first socket said goodbye with a Socket.IO disconnect packet.
        QTRY_VERIFY_WITH_TIMEOUT(m_server->hasEvent("disconnect_packet", firstSid), 10000);
    }

    void disconnectForgetsAndDisposes()
    {
        SocketHelper::connect(m_server->address());
        QPointer<SocketIoClient> socket(&SocketHelper::socket());
        // Counts new_token deliveries; it is checked to stay 0 once the client is disconnected and
        // disposed.
        int events = 0;
        socket->on(QStringLiteral("new_token"), [&](const Json &) { ++events; });
        QTRY_VERIFY_WITH_TIMEOUT(socket->isConnected(), 10000);

        SocketHelper::disconnect();
        QVERIFY(!SocketHelper::hasSocket());
        QCOMPARE(socketError(), QStringLiteral("Socket is not connected"));
        QTRY_VERIFY(socket.isNull());
        // The server notices the close asynchronously, so the test waits for its connected list to
        // empty.
        QTRY_COMPARE_WITH_TIMEOUT(m_server->connectedSids().size(), std::size_t(0), 10000);
        QCOMPARE(events, 0);
        SocketHelper::disconnect(); // again: nothing to do
    }

    void disconnectWhileStillConnecting()
    {
        SocketHelper::connect(m_server->address());
        QPointer<SocketIoClient> socket(&SocketHelper::socket());
        SocketHelper::disconnect(); // before the handshake finished
        QVERIFY(!SocketHelper::hasSocket());
        // Disposal is deferred, so QTRY waits for the QPointer to clear.
        QTRY_VERIFY(socket.isNull());
    }

    void disconnectFromInsideAHandler()
    {
        SocketHelper::connect(m_server->address());
        SocketIoClient &socket = SocketHelper::socket();
        // The reference dangles once the handler disconnects, so the QPointer is what tracks the
        // deletion.
        QPointer<SocketIoClient> guard(&socket);
        int calls = 0;
        socket.on(QStringLiteral("connect"), [&](const Json &) {
            socket.emitEvent(QStringLiteral("check_token"), Json::array({"T"}));
        });
        socket.on(QStringLiteral("qr_code"), [&](const Json &) {
            ++calls;
            SocketHelper::disconnect(); // e.g. the sign-in window closes
        });
        QTRY_COMPARE_WITH_TIMEOUT(calls, 1, 10000);
        // The disconnect made from inside the handler took effect even though the client was
        // dispatching an event at the time.
        QVERIFY(!SocketHelper::hasSocket());
        QTRY_VERIFY(guard.isNull());
    }
};

QTEST_GUILESS_MAIN(TestSocketHelper)
#include "tst_socket_helper.moc"
