/*
 * Tests the sign-in client's authorization-code flow with PKCE without a real provider. A stubbed
 * browser opener captures the authorization URL. callListener and redirectBack play the browser's
 * redirect to the client's loopback listener. FakeTokenServer answers and records the code
 * exchange. The tests cover the default configuration and the shared client, the S256 challenge,
 * exact state matching, and storing and clearing tokens in a MemorySecureStore. They also check
 * that a sign-in ends with no credentials when nothing answers before the timeout or when the
 * opener fails.
 */
#include "config/google_auth_config.h"
#include "data/local/secure_store.h"
#include "support/wait.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

namespace {

// A token endpoint that answers every request with fixed tokens and keeps the last form it got.
class FakeTokenServer : public QObject
{
public:
    // Listens on a localhost port the system picks. The loop drains every pending connection,
    // because one newConnection signal can stand for several.
    FakeTokenServer()
    {
        QVERIFY(m_server.listen(QHostAddress::LocalHost, 0));
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onData(socket); });
            }
        });
    }

    // Only meaningful after listen succeeded, since serverPort is 0 before that.
    QUrl url() const { return QUrl(QStringLiteral("http://127.0.0.1:%1/token").arg(m_server.serverPort())); }
    QUrlQuery lastForm;
    // Counts complete token requests answered. Tests check that it stays 0 whenever the listener
    // must drop an answer.
    int requests = 0;

private:
    // One buffer serves every connection, so requests are assumed not to interleave. The handler
    // returns early until both the headers and the whole body have arrived. Only then does it
    // parse the body as a URL-encoded form and reply.
    void onData(QTcpSocket *socket)
    {
        m_buffer += socket->readAll();
        const int end = m_buffer.indexOf("\r\n\r\n");
        if (end < 0)
            return;
        const QByteArray head = m_buffer.left(end).toLower();
        const int at = head.indexOf("content-length:");
        // Worked example: for "content-length: 27" the substring starts 15 characters past the
        // match, which skips "content-length:". It runs to that line's CRLF, and " 27" trims to
        // 27. With no header the length is 0.
        const int length = at < 0 ? 0 : head.mid(at + 15, head.indexOf("\r\n", at) - at - 15).trimmed().toInt();
        // The headers end at end, then the 4 bytes of the blank line, then length body bytes.
        if (m_buffer.size() < end + 4 + length)
            return;
        lastForm = QUrlQuery(QString::fromUtf8(m_buffer.mid(end + 4, length)));
        m_buffer.clear();
        ++requests;
        const QByteArray body = R"({"access_token":"at-1","id_token":"id-1","refresh_token":"rt-1",)"
                                R"("expires_in":3600,"token_type":"Bearer"})";
        // Connection: close plus the disconnect means each exchange uses a fresh connection, so
        // the shared buffer is empty again at the next request.
        socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: "
                      + QByteArray::number(body.size()) + "\r\n\r\n" + body);
        socket->disconnectFromHost();
    }

    QTcpServer m_server;
    QByteArray m_buffer;
};

// Starts from the defaults and overrides only what the tests need. The authorization URL is never
// fetched, because every test stubs the browser opener.
GoogleSignInClient::Config testConfig(const QUrl &tokenUrl, std::chrono::milliseconds timeout)
{
    GoogleSignInClient::Config config = GoogleAuthConfig::defaultConfig();
    config.redirectPort = 0; // a free port: tests run side by side
    config.timeout = timeout;
    config.clientId = QStringLiteral("client-1");
    config.clientSecret = QStringLiteral("secret-1");
    config.authorizationUrl = QUrl(QStringLiteral("https://accounts.example.test/auth"));
    config.tokenUrl = tokenUrl;
    return config;
}

// What the browser does once the user agreed: follows the redirect back to the listener.
QNetworkReply *callListener(const QUrl &redirect, const QUrlQuery &query)
{
    QUrl back = redirect;
    back.setQuery(query);
    // A new manager per call. It is deleted once the reply finishes, and the reply goes with it as
    // its child, which is what the QPointer checks below wait for.
    auto *network = new QNetworkAccessManager;
    QNetworkReply *reply = network->get(QNetworkRequest(back));
    QObject::connect(reply, &QNetworkReply::finished, network, &QObject::deleteLater);
    return reply;
}

// Percent-encodes both values before they go into the query. The token form later shows "4/0Ab-cd"
// decoded back with its slash.
QNetworkReply *redirectBack(const QUrl &redirect, const QString &code, const QString &state)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
    query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
    return callListener(redirect, query);
}

} // namespace

class TestGoogleAuth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Relies on nothing having touched the shared client earlier in this process. The count goes 0
    // to 1 only on the first signIn(), and a second call returns the same object.
    void fixedConfiguration()
    {
        const auto config = GoogleAuthConfig::defaultConfig();
        QCOMPARE(config.redirectPort, quint16(8000));
        QCOMPARE(config.scopes, (QStringList{QStringLiteral("openid"), QStringLiteral("profile"), QStringLiteral("email")}));
        QCOMPARE(config.timeout, std::chrono::milliseconds(60000));

        QCOMPARE(GoogleAuthConfig::configurationCount(), 0);
        GoogleSignInClient &first = GoogleAuthConfig::signIn();
        GoogleSignInClient &second = GoogleAuthConfig::signIn();
        QCOMPARE(&first, &second);
        QCOMPARE(GoogleAuthConfig::configurationCount(), 1);
    }

    void pkceChallengeIsS256()
    {
        // RFC 7636, appendix B.
        QCOMPARE(Pkce::challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
                 QByteArray("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
        // A verifier is 43 characters, and two calls give different values.
        const QByteArray a = Pkce::makeVerifier();
        QCOMPARE(a.size(), 43);
        QVERIFY(a != Pkce::makeVerifier());
    }

    void signInWithStateAndPkce()
    {
        FakeTokenServer tokens;
        auto secure = std::make_shared<MemorySecureStore>();
        GoogleSignInClient client(testConfig(tokens.url(), std::chrono::seconds(20)), secure);
        QUrl opened;
        client.setBrowserOpener([&opened](const QUrl &url) {
            opened = url;
            return true;
        });

        std::optional<GoogleCredentials> result;
        bool done = false;
        // The coroutine starts at once. task keeps it alive while the test spins the event loop
        // with QTRY_VERIFY.
        auto run = [&]() -> QCoro::Task<void> {
            result = co_await client.signIn();
            done = true;
        };
        auto task = run();
        QTRY_VERIFY(opened.isValid());
        const QUrlQuery query(opened);
        QCOMPARE(query.queryItemValue(QStringLiteral("client_id")), QStringLiteral("client-1"));
        QCOMPARE(query.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
        QCOMPARE(query.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), QStringLiteral("openid profile email"));
        QCOMPARE(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        const QString challenge = query.queryItemValue(QStringLiteral("code_challenge"));
        const QString state = query.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        // The client's loopback listener, on the free port testConfig asked for.
        const QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        QVERIFY(!state.isEmpty());

        // A forged answer with another state is dropped: no token request.
        QPointer<QNetworkReply> forged = redirectBack(redirect, QStringLiteral("forged"), QStringLiteral("not-the-state"));
        // The listener has answered (and handled) it once the reply is gone.
        QTRY_VERIFY(forged.isNull());
        // Still 0 proves the forged code never reached the token endpoint.
        QCOMPARE(tokens.requests, 0);
        QVERIFY(!done);

        // The real state is sent this time, so the client exchanges the code. The verifier in that
        // form must hash to the challenge sent in the authorization URL, which ties both halves of
        // PKCE to one sign-in.
        redirectBack(redirect, QStringLiteral("4/0Ab-cd"), state);
        QTRY_VERIFY(done);
        QCOMPARE(tokens.requests, 1);
        QCOMPARE(tokens.lastForm.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), QStringLiteral("4/0Ab-cd"));
        const QByteArray verifier =
            tokens.lastForm.queryItemValue(QStringLiteral("code_verifier"), QUrl::FullyDecoded).toLatin1();
        QCOMPARE(QString::fromLatin1(Pkce::challenge(verifier)), challenge);

        QVERIFY(result);
        QCOMPARE(result->accessToken, QStringLiteral("at-1"));
        QCOMPARE(result->idToken, QStringLiteral("id-1"));
        QCOMPARE(result->refreshToken, QStringLiteral("rt-1"));
        // The id token is stored under google_id_token.
        QCOMPARE(waitOrThrow(secure->read(QStringLiteral("google_id_token"))), std::optional<QString>(QStringLiteral("id-1")));

        // Signing out removes all three token keys.
        waitOrThrow(client.signOut());
        for (const char *key : {"google_access_token", "google_id_token", "google_refresh_token"})
            QCOMPARE(waitOrThrow(secure->read(QString::fromLatin1(key))), std::nullopt);
    }

    void answersWithoutTheStateAreIgnored_data()
    {
        QTest::addColumn<QString>("forged"); // the query a local page sends; STATE stands for the real one
        QTest::newRow("error without a state") << QStringLiteral("error=access_denied");
        QTest::newRow("error with another state") << QStringLiteral("error=access_denied&state=other");
        QTest::newRow("error with an empty state") << QStringLiteral("error=access_denied&state=");
        QTest::newRow("code without a state") << QStringLiteral("code=forged");
        // STATE becomes the real state followed by "-". The value starts with the real state but
        // is not equal to it, so only an exact match ends the sign-in.
        QTest::newRow("code with the state's start") << QStringLiteral("code=forged&state=STATE-");
    }

    void answersWithoutTheStateAreIgnored()
    {
        QFETCH(QString, forged);
        FakeTokenServer tokens;
        GoogleSignInClient client(testConfig(tokens.url(), std::chrono::seconds(20)), std::make_shared<MemorySecureStore>());
        QUrl opened;
        client.setBrowserOpener([&opened](const QUrl &url) {
            opened = url;
            return true;
        });
        std::optional<GoogleCredentials> result;
        bool done = false;
        auto run = [&]() -> QCoro::Task<void> {
            result = co_await client.signIn();
            done = true;
        };
        auto task = run();
        QTRY_VERIFY(opened.isValid());
        const QUrlQuery asked(opened);
        const QString state = asked.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        const QUrl redirect(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QVERIFY(!state.isEmpty());

        // Puts the real state into the row's query before it is sent to the listener.
        QString text = forged;
        text.replace(QStringLiteral("STATE"), state);
        QPointer<QNetworkReply> reply = callListener(redirect, QUrlQuery(text));
        QTRY_VERIFY(reply.isNull());
        QVERIFY(!done);
        QCOMPARE(tokens.requests, 0);

        // The provider's own error, with this sign-in's state, still ends it.
        QUrlQuery denied;
        denied.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        denied.addQueryItem(QStringLiteral("state"), state);
        callListener(redirect, denied);
        // An error with the matching state ends the sign-in with no result and no token request.
        QTRY_VERIFY(done);
        QVERIFY(!result);
        QCOMPARE(tokens.requests, 0);
    }

    void eachSignInHasItsOwnState()
    {
        // The 300 ms timeout ends each sign-in, because no redirect ever arrives. The token URL is
        // never contacted.
        GoogleSignInClient client(testConfig(QUrl(QStringLiteral("http://127.0.0.1:9/token")),
                                             std::chrono::milliseconds(300)),
                                  std::make_shared<MemorySecureStore>());
        QStringList states;
        client.setBrowserOpener([&states](const QUrl &url) {
            states.append(QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
            return true;
        });
        QCOMPARE(waitOrThrow(client.signIn()).has_value(), false);
        QCOMPARE(waitOrThrow(client.signIn()).has_value(), false);
        QCOMPARE(states.size(), 2);
        // Each state is at least 32 characters, and two sign-ins never share one.
        QVERIFY(states[0].size() >= 32);
        QVERIFY(states[0] != states[1]);
    }

    void noAnswerEndsWithNothing()
    {
        auto secure = std::make_shared<MemorySecureStore>();
        GoogleSignInClient client(testConfig(QUrl(QStringLiteral("http://127.0.0.1:9/token")),
                                             std::chrono::milliseconds(300)),
                                  secure);
        // The opener reports success but nothing calls back, so the sign-in waits out the timeout.
        client.setBrowserOpener([](const QUrl &) { return true; });
        QCOMPARE(waitOrThrow(client.signIn()).has_value(), false);

        // A browser that cannot be opened ends at once.
        client.setBrowserOpener([](const QUrl &) { return false; });
        QCOMPARE(waitOrThrow(client.signIn()).has_value(), false);
    }
};

QTEST_GUILESS_MAIN(TestGoogleAuth)
#include "tst_google_auth.moc"
