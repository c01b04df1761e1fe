/*
 * Tests the sign-in client built from GoogleAuthConfig: its fixed defaults, the PKCE challenge and
 * verifier, the state carried through the browser redirect, and how each failure of the wait or
 * the token step ends a sign-in. testConfig turns the default configuration into one aimed at a
 * local FakeTokenServer with a chosen time-out. SignInAttempt runs one signIn coroutine at a time.
 * It records the URL handed to the browser opener and whether the coroutine ended with credentials
 * or a GoogleSignInError. Tests then play the browser by sending queries to the redirect_uri taken
 * from that URL, and read the fake server's request count and last form to see whether a token
 * request was made.
 */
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

#include <chrono>
#include <memory>
#include <optional>

namespace {

// Starts from defaultConfig so the scopes stay as shipped, and overrides only what tests control.
// Because the listener port is chosen at run time, callers must read the redirect address from the
// opened URL rather than build it.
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

// Percent-encodes code and state before adding them, so a code such as 4/0Ab-cd travels as
// 4%2F0Ab-cd and decodes back unchanged, then hands the query to callListener at the given
// redirect address and returns its reply for the test to watch.
QNetworkReply *redirectBack(const QUrl &redirect, const QString &code, const QString &state)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("code"), QString::fromLatin1(QUrl::toPercentEncoding(code)));
    query.addQueryItem(QStringLiteral("state"), QString::fromLatin1(QUrl::toPercentEncoding(state)));
    return callListener(redirect, query);
}

// One sign-in at a time on a client of its own: where the browser was sent, and how the sign-in
// ended.
class SignInAttempt
{
public:
    // Every attempt owns its client. The opener only records the URL and returns true, so no real
    // browser opens and start() has something to wait on. A test passes its own secure store when
    // it must read back what the sign-in saved.
    SignInAttempt(const QUrl &tokenUrl, std::chrono::milliseconds timeout,
                  std::shared_ptr<SecureStore> secure = std::make_shared<MemorySecureStore>())
        : client(testConfig(tokenUrl, timeout), std::move(secure))
    {
        client.setBrowserOpener([this](const QUrl &url) {
            opened = url;
            return true;
        });
    }

    // Starts a sign-in; true once the browser has been sent to the provider.
    bool start()
    {
        // Resetting every result field first lets one attempt be started again after the previous
        // sign-in ended, as tokenFailuresEndAtOnce does; opened must be empty or the wait below
        // would succeed at once on the old URL.
        opened.clear();
        credentials.reset();
        failed = false;
        done = false;
        // emplace destroys any earlier, finished task before storing the new one, so only one
        // sign-in per attempt is kept running.
        m_running.emplace(run());
        // qWaitFor spins the event loop until the opener has run, returning false if its default
        // time-out passes first.
        return QTest::qWaitFor([this] { return opened.isValid(); });
    }

    QUrlQuery asked() const { return QUrlQuery(opened); }
    // Read fully decoded, so the value equals what the client generated and can be sent back
    // verbatim.
    QString state() const { return asked().queryItemValue(QStringLiteral("state"), QUrl::FullyDecoded); }
    QUrl redirect() const { return QUrl(asked().queryItemValue(QStringLiteral("redirect_uri"), QUrl::FullyDecoded)); }

    // The browser coming back with this query, as a local page could send it.
    QNetworkReply *comeBack(const QUrlQuery &query) const { return callListener(redirect(), query); }
    // The provider's answer: the code, with this sign-in's state.
    QNetworkReply *answer(const QString &code) const { return redirectBack(redirect(), code, state()); }

    // Public so tests read outcomes directly: credentials is whatever signIn yielded, failed marks
    // a GoogleSignInError, and done is set once run() finishes either way.
    GoogleSignInClient client;
    QUrl opened;
    std::optional<GoogleCredentials> credentials;
    bool failed = false;
    bool done = false;

private:
    // Only GoogleSignInError is caught; any other exception skips the assignment of done, so a
    // QTRY_VERIFY on done would then time out instead of passing.
    QCoro::Task<void> run()
    {
        try {
            auto signingIn = client.signIn();
            const std::optional<GoogleCredentials> got = co_await signingIn;
            credentials = got;
        } catch (const GoogleSignInError &) {
            failed = true;
        }
        done = true;
    }

    // The task is never awaited; the test learns the outcome only through the fields run() sets.
    std::optional<QCoro::Task<void>> m_running;
};

} // namespace

class TestGoogleAuth : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Checks the shipped defaults and that GoogleAuthConfig::signIn() builds its client once: the
    // count is 0 before the first call and 1 after two calls returning the same object. The 0
    // holds only if no earlier slot in this run has called signIn().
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
        // Two verifiers must differ, so a fixed or repeating source would fail here.
        const QByteArray a = Pkce::makeVerifier();
        QCOMPARE(a.size(), 43);
        QVERIFY(a != Pkce::makeVerifier());
    }

    // One sign-in end to end: the authorization parameters, a forged redirect that must be
    // dropped, the real answer, the posted verifier matched against the earlier challenge, the
    // stored tokens, and their removal by signOut.
    void signInWithStateAndPkce()
    {
        FakeTokenServer tokens;
        auto secure = std::make_shared<MemorySecureStore>();
        SignInAttempt attempt(tokens.url(), std::chrono::seconds(20), secure);
        QVERIFY(attempt.start());
        const QUrlQuery query = attempt.asked();
        QCOMPARE(query.queryItemValue(QStringLiteral("client_id")), QStringLiteral("client-1"));
        QCOMPARE(query.queryItemValue(QStringLiteral("response_type")), QStringLiteral("code"));
        QCOMPARE(query.queryItemValue(QStringLiteral("scope"), QUrl::FullyDecoded), QStringLiteral("openid profile email"));
        QCOMPARE(query.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("S256"));
        const QString challenge = query.queryItemValue(QStringLiteral("code_challenge"));
        // The redirect must target the loopback address where the local listener waits.
        QCOMPARE(attempt.redirect().host(), QStringLiteral("127.0.0.1"));
        QVERIFY(!attempt.state().isEmpty());

        // A forged answer with another state is dropped: no token request.
        QPointer<QNetworkReply> forged = redirectBack(attempt.redirect(), QStringLiteral("forged"), QStringLiteral("not-the-state"));
        // The listener has answered (and handled) it once the reply is gone.
        QTRY_VERIFY(forged.isNull());
        QCOMPARE(tokens.requests, 0);
        QVERIFY(!attempt.done);

        // answer() sends the state read from the opened URL, so this is the reply the client
        // accepts.
        attempt.answer(QStringLiteral("4/0Ab-cd"));
        QTRY_VERIFY(attempt.done);
        QVERIFY(!attempt.failed);
        QCOMPARE(tokens.requests, 1);
        QCOMPARE(tokens.lastForm.queryItemValue(QStringLiteral("code"), QUrl::FullyDecoded), QStringLiteral("4/0Ab-cd"));
        const QByteArray verifier =
            tokens.lastForm.queryItemValue(QStringLiteral("code_verifier"), QUrl::FullyDecoded).toLatin1();
        // Recomputing the challenge from the posted verifier proves the token request used the
        // same verifier that produced the challenge in the URL.
        QCOMPARE(QString::fromLatin1(Pkce::challenge(verifier)), challenge);

        const std::optional<GoogleCredentials> &result = attempt.credentials;
        QVERIFY(result);
        QCOMPARE(result->accessToken, QStringLiteral("at-1"));
        QCOMPARE(result->idToken, QStringLiteral("id-1"));
        QCOMPARE(result->refreshToken, QStringLiteral("rt-1"));
        // Only the id token's key is checked after sign-in; the loop below covers all three keys
        // after signOut.
        QCOMPARE(waitOrThrow(secure->read(QStringLiteral("google_id_token"))), std::optional<QString>(QStringLiteral("id-1")));

        waitOrThrow(attempt.client.signOut());
        // Each key must read back as nullopt, meaning removed, not merely set to an empty string.
        for (const char *key : {"google_access_token", "google_id_token", "google_refresh_token"})
            QCOMPARE(waitOrThrow(secure->read(QString::fromLatin1(key))), std::nullopt);
    }

    // Each row must be dropped because its state is missing, wrong, empty or only a prefix of the
    // real one. With a real state abc, the last row becomes code=forged&state=abc-, which starts
    // like the real state yet must still be refused.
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
        SignInAttempt attempt(tokens.url(), std::chrono::seconds(20));
        QVERIFY(attempt.start());
        const QString state = attempt.state();
        QVERIFY(!state.isEmpty());

        QString text = forged;
        // Puts the real state in place of the STATE placeholder before the query is sent.
        text.replace(QStringLiteral("STATE"), state);
        QPointer<QNetworkReply> reply = attempt.comeBack(QUrlQuery(text));
        QTRY_VERIFY(reply.isNull());
        QVERIFY(!attempt.done);
        QCOMPARE(tokens.requests, 0);

        // The provider's own error, with this sign-in's state, still ends it, as a failure.
        QUrlQuery denied;
        denied.addQueryItem(QStringLiteral("error"), QStringLiteral("access_denied"));
        denied.addQueryItem(QStringLiteral("state"), state);
        attempt.comeBack(denied);
        QTRY_VERIFY(attempt.done);
        QVERIFY(attempt.failed);
        // An error carrying the right state fails the sign-in without any call to the token
        // endpoint.
        QCOMPARE(tokens.requests, 0);
    }

    // A 300 ms time-out and a token address nobody answers make each signIn fail by timing out,
    // after the opener has captured its state; two states of at least 32 characters that differ
    // show one is made per sign-in.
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
        // The second signIn starts only after the first has thrown, so the two never overlap.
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
        // The opener reports success but nothing answers, so this throws after about 300 ms.
        QVERIFY_THROWS_EXCEPTION(GoogleSignInError, waitOrThrow(client.signIn()));

        // With a one-hour time-out, a prompt throw can only come from the opener returning false;
        // a time-out here would stall the test.
        GoogleSignInClient patient(testConfig(QUrl(QStringLiteral("http://127.0.0.1:9/token")), std::chrono::hours(1)),
                                   secure);
        patient.setBrowserOpener([](const QUrl &) { return false; });
        QVERIFY_THROWS_EXCEPTION(GoogleSignInError, waitOrThrow(patient.signIn()));
    }

    // Each way the token step can fail ends the sign-in with an error as soon as the answer is in,
    // long before the time-out (the flow alone would only log it and wait).
    void tokenFailuresEndAtOnce_data()
    {
        // Every row but the last makes the fake server reply with this status, content type and
        // body; the last row sends the token request to an unused port so it fails before any
        // answer.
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
        // The one-hour time-out means reaching done within QTRY_VERIFY's wait proves the failure
        // came from the token answer, not the timer.
        SignInAttempt attempt(tokenUrl, std::chrono::hours(1));
        QVERIFY(attempt.start());
        attempt.answer(QStringLiteral("4/0Ab-cd"));
        QTRY_VERIFY(attempt.done);
        QVERIFY(attempt.failed);
        // The unreachable case never reaches the fake server, so its count stays 0 and there is no
        // second sign-in to try.
        QCOMPARE(tokens.requests, unreachable ? 0 : 1);
        if (unreachable)
            return;

        // The client is free again: the next sign-in starts (and is answered).
        tokens.status = "200 OK";
        tokens.contentType = "application/json";
        // No refresh_token in this body; the sign-in still succeeds with the access and id tokens
        // alone.
        tokens.body = R"({"access_token":"at-2","id_token":"id-2","expires_in":3600,"token_type":"Bearer"})";
        // start() resets the attempt's fields and the new URL brings a new state, which answer()
        // then uses.
        QVERIFY(attempt.start());
        attempt.answer(QStringLiteral("4/0Ab-ef"));
        QTRY_VERIFY(attempt.done);
        QVERIFY(!attempt.failed);
        QVERIFY(attempt.credentials);
        QCOMPARE(attempt.credentials->idToken, QStringLiteral("id-2"));
    }
};

// QTEST_GUILESS_MAIN provides the core event loop that the coroutines, the listener and the waits
// all need.
QTEST_GUILESS_MAIN(TestGoogleAuth)
#include "tst_google_auth.moc"
