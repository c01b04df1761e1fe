#include "data/remote/google_auth_config.h"
#include "data/local/secure_store.h"
#include "support/fake_token_server.h"
#include "support/wait.h"

#include <QCoro/QCoroTask>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTest>
#include <QUrlQuery>

namespace {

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
        const QUrl redirect(query.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QCOMPARE(redirect.host(), QStringLiteral("127.0.0.1"));
        QVERIFY(!state.isEmpty());

        // A forged answer with another state is dropped: no token request.
        QPointer<QNetworkReply> forged = redirectBack(redirect, QStringLiteral("forged"), QStringLiteral("not-the-state"));
        // The listener has answered (and handled) it once the reply is gone.
        QTRY_VERIFY(forged.isNull());
        QCOMPARE(tokens.requests, 0);
        QVERIFY(!done);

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
        QCOMPARE(waitOrThrow(secure->read(QStringLiteral("google_id_token"))), std::optional<QString>(QStringLiteral("id-1")));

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
        bool failed = false;
        bool done = false;
        auto run = [&]() -> QCoro::Task<void> {
            try {
                auto signingIn = client.signIn();
                const std::optional<GoogleCredentials> got = co_await signingIn;
                Q_UNUSED(got);
            } catch (const GoogleSignInError &) {
                failed = true;
            }
            done = true;
        };
        auto task = run();
        QTRY_VERIFY(opened.isValid());
        const QUrlQuery asked(opened);
        const QString state = asked.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        const QUrl redirect(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        QVERIFY(!state.isEmpty());

        QString text = forged;
        text.replace(QStringLiteral("STATE"), state);
        QPointer<QNetworkReply> reply = callListener(redirect, QUrlQuery(text));
        QTRY_VERIFY(reply.isNull());
        QVERIFY(!done);
        QCOMPARE(tokens.requests, 0);

        // The provider's own error, with this sign-in's state, still ends it, as a failure.
        QUrlQuery denied;
        denied.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        denied.addQueryItem(QStringLiteral("state"), state);
        callListener(redirect, denied);
        QTRY_VERIFY(done);
        QVERIFY(failed);
        QCOMPARE(tokens.requests, 0);
    }

    void eachSignInHasItsOwnState()
    {
        GoogleSignInClient client(testConfig(QUrl(QStringLiteral("http://127.0.0.1:9/token")),
                                             std::chrono::milliseconds(300)),
                                  std::make_shared<MemorySecureStore>());
        QStringList states;
        client.setBrowserOpener([&states](const QUrl &url) {
            states.append(QUrlQuery(url).queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
            return true;
        });
        QVERIFY_THROWS_EXCEPTION(GoogleSignInError, waitOrThrow(client.signIn()));
        QVERIFY_THROWS_EXCEPTION(GoogleSignInError, waitOrThrow(client.signIn()));
        QCOMPARE(states.size(), 2);
        QVERIFY(states[0].size() >= 32);
        QVERIFY(states[0] != states[1]);
    }

    // No answer (a browser closed without a choice) fails when the time-out ends; a browser that
    // cannot be opened fails at once.
    void noAnswerFailsAtTheTimeOut()
    {
        auto secure = std::make_shared<MemorySecureStore>();
        GoogleSignInClient client(testConfig(QUrl(QStringLiteral("http://127.0.0.1:9/token")),
                                             std::chrono::milliseconds(300)),
                                  secure);
        client.setBrowserOpener([](const QUrl &) { return true; });
        QVERIFY_THROWS_EXCEPTION(GoogleSignInError, waitOrThrow(client.signIn()));

        GoogleSignInClient patient(testConfig(QUrl(QStringLiteral("http://127.0.0.1:9/token")), std::chrono::hours(1)),
                                   secure);
        patient.setBrowserOpener([](const QUrl &) { return false; });
        QVERIFY_THROWS_EXCEPTION(GoogleSignInError, waitOrThrow(patient.signIn()));
    }

    // Each way the token step can fail ends the sign-in with an error as soon as the answer is in,
    // long before the time-out (the flow alone would only log it and wait).
    void tokenFailuresEndAtOnce_data()
    {
        QTest::addColumn<QByteArray>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("unreachable");
        QTest::newRow("refused code") << QByteArray("400 Bad Request") << QByteArray("application/json")
                                      << QByteArray(R"({"error":"invalid_grant"})") << false;
        QTest::newRow("error in an ok answer") << QByteArray("200 OK") << QByteArray("application/json")
                                               << QByteArray(R"({"error":"invalid_grant"})") << false;
        QTest::newRow("answer without a token") << QByteArray("200 OK") << QByteArray("application/json")
                                                << QByteArray(R"({"token_type":"Bearer"})") << false;
        QTest::newRow("unreadable answer") << QByteArray("200 OK") << QByteArray("text/plain") << QByteArray("oops")
                                           << false;
        QTest::newRow("server error") << QByteArray("500 Internal Server Error") << QByteArray("text/html")
                                      << QByteArray("<p>down</p>") << false;
        QTest::newRow("no network") << QByteArray() << QByteArray() << QByteArray() << true;
    }
    void tokenFailuresEndAtOnce()
    {
        QFETCH(QByteArray, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, unreachable);
        FakeTokenServer tokens;
        tokens.status = status;
        tokens.contentType = contentType;
        tokens.body = body;
        // Nothing listens on the discard port.
        const QUrl tokenUrl = unreachable ? QUrl(QStringLiteral("http://127.0.0.1:9/token")) : tokens.url();
        GoogleSignInClient client(testConfig(tokenUrl, std::chrono::hours(1)), std::make_shared<MemorySecureStore>());
        QUrl opened;
        client.setBrowserOpener([&opened](const QUrl &url) {
            opened = url;
            return true;
        });
        bool failed = false;
        bool done = false;
        auto run = [&]() -> QCoro::Task<void> {
            try {
                auto signingIn = client.signIn();
                const std::optional<GoogleCredentials> got = co_await signingIn;
                Q_UNUSED(got);
            } catch (const GoogleSignInError &) {
                failed = true;
            }
            done = true;
        };
        auto task = run();
        QTRY_VERIFY(opened.isValid());
        const QUrlQuery asked(opened);
        const QString state = asked.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded);
        const QUrl redirect(asked.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded));
        redirectBack(redirect, QStringLiteral("4/0Ab-cd"), state);
        QTRY_VERIFY(done);
        QVERIFY(failed);
        QCOMPARE(tokens.requests, unreachable ? 0 : 1);

        // The client is free again: the next sign-in starts (and is answered).
        tokens.status = "200 OK";
        tokens.contentType = "application/json";
        tokens.body = R"({"access_token":"at-2","id_token":"id-2","expires_in":3600,"token_type":"Bearer"})";
        if (unreachable)
            return;
        opened.clear();
        std::optional<GoogleCredentials> second;
        auto again = [&]() -> QCoro::Task<void> {
            auto signingIn = client.signIn();
            const std::optional<GoogleCredentials> got = co_await signingIn;
            second = got;
        };
        auto next = again();
        QTRY_VERIFY(opened.isValid());
        const QUrlQuery askedAgain(opened);
        redirectBack(QUrl(askedAgain.queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)),
                     QStringLiteral("4/0Ab-ef"), askedAgain.queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded));
        QTRY_VERIFY(second.has_value());
        QCOMPARE(second->idToken, QStringLiteral("id-2"));
    }
};

QTEST_GUILESS_MAIN(TestGoogleAuth)
#include "tst_google_auth.moc"
