/*
 * Runs the desktop Google sign-in on Qt's OAuth2 authorization-code flow. signIn() starts a
 * loopback listener and wraps it in a handler that passes on only answers bearing the current
 * state. It adds the PKCE parameters, calls grant() and waits for attemptEnded, which the flow's
 * signals, the browser opener and the token checks all emit. Afterwards every per-sign-in object
 * is detached and destroyed before the tokens are written to the secure store. GoogleAuthConfig
 * builds the single client from its fixed settings.
 */
#include "data/remote/google_auth_config.h"

#include "config/deployment.h"
#include "data/local/secure_store.h"

#include <QCoro/QCoroSignal>
#include <QCryptographicHash>
#include <QDesktopServices>
#include <QMultiMap>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QOAuth2AuthorizationCodeFlow>
#include <QOAuthHttpServerReplyHandler>
#include <QOAuthOobReplyHandler>
#include <QRandomGenerator>

#include <functional>

namespace {

// Counts how often GoogleAuthConfig::signIn() built the client; its function-local static leaves
// this at 1 after the first call.
int g_configured = 0;

// Base64url without '=' padding, so the encoded text needs no percent-encoding in a URL.
constexpr auto kBase64Url = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

// Any page on this machine can call the loopback listener. The flow only hears the answers that carry
// the state of the sign-in it started; every other one, an error included, is dropped here.
// The token request's answer passes here too: the flow itself only logs a failed or unreadable one and
// goes on waiting, so this handler reports it.
class StateCheckingReplyHandler : public QOAuthOobReplyHandler
{
public:
    StateCheckingReplyHandler(QOAuthHttpServerReplyHandler *listener, std::function<QString()> expectedState,
                              std::function<void(const QString &)> tokenFailed)
        : m_listener(listener), m_tokenFailed(std::move(tokenFailed))
    {
        // Runs inside the base class's parsing, called from networkReplyFinished(); it sets the
        // flag there, so a parse that emits nothing is caught.
        connect(this, &QAbstractOAuthReplyHandler::tokensReceived, this, [this](const QVariantMap &tokens) {
            m_tokensSeen = true;
            const QString error = tokens.value(QStringLiteral("error")).toString();
            if (!error.isEmpty())
                m_tokenFailed(QStringLiteral("the token request was refused: ") + error);
            else if (tokens.value(QStringLiteral("access_token")).toString().isEmpty())
                m_tokenFailed(QStringLiteral("the token answer holds no access token"));
        });
        connect(listener, &QAbstractOAuthReplyHandler::callbackReceived, this,
                [this, expectedState = std::move(expectedState)](const QVariantMap &values) {
                    // The state is read when each callback arrives, so it follows the flow's
                    // current state; an empty state drops every answer.
                    const QString expected = expectedState();
                    if (expected.isEmpty() || values.value(QStringLiteral("state")).toString() != expected)
                        return;
                    Q_EMIT callbackReceived(values);
                });
    }

    // The redirect address sent to the provider is the listener's, so the browser returns to the
    // loopback port although this handler is the flow's reply handler.
    QString callback() const override { return m_listener->callback(); }

    void networkReplyFinished(QNetworkReply *reply) override
    {
        // A transport error is reported here and never reaches the base class, so the flow does
        // not see it.
        if (reply->error() != QNetworkReply::NoError) {
            m_tokenFailed(QStringLiteral("the token request failed: ") + reply->errorString());
            return;
        }
        // Reset before each parse, so a flag left from an earlier answer cannot hide an unreadable
        // one.
        m_tokensSeen = false;
        QOAuthOobReplyHandler::networkReplyFinished(reply);
        if (!m_tokensSeen)
            m_tokenFailed(QStringLiteral("the token answer could not be read"));
    }

private:
    QOAuthHttpServerReplyHandler *m_listener;
    std::function<void(const QString &)> m_tokenFailed;
    bool m_tokensSeen = false;
};

// A state of its own for every sign-in: 32 random bytes, Base64url (nothing to percent-encode).
QString freshState()
{
    // 32 bytes encode to 43 characters without padding.
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return QString::fromLatin1(bytes.toBase64(kBase64Url));
}

} // namespace

namespace Pkce {

QByteArray makeVerifier()
{
    QByteArray bytes(32, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes.toBase64(kBase64Url);
}

QByteArray challenge(const QByteArray &verifier)
{
    // The SHA-256 digest is 32 bytes, so the challenge is also 43 characters.
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256).toBase64(kBase64Url);
}

} // namespace Pkce

GoogleSignInClient::GoogleSignInClient(Config config, std::shared_ptr<SecureStore> secure, QObject *parent)
    : QObject(parent), m_config(std::move(config)), m_secure(std::move(secure)),
      m_network(std::make_unique<QNetworkAccessManager>()),
      m_flow(std::make_unique<QOAuth2AuthorizationCodeFlow>(m_network.get())),
      m_openBrowser([](const QUrl &url) { return QDesktopServices::openUrl(url); })
{
    m_flow->setAuthorizationUrl(m_config.authorizationUrl);
    m_flow->setAccessTokenUrl(m_config.tokenUrl);
    m_flow->setClientIdentifier(m_config.clientId);
    m_flow->setClientIdentifierSharedKey(m_config.clientSecret);
    // The scopes are joined with spaces: openid, profile and email give "openid profile email".
    m_flow->setScope(m_config.scopes.join(QLatin1Char(' ')));
    connect(m_flow.get(), &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl &url) {
        // Runs inside grant(), so m_failure is already set when grant() returns.
        if (!m_openBrowser(url)) {
            m_failure = QStringLiteral("the browser could not be opened");
            Q_EMIT attemptEnded(false);
        }
    });
    connect(m_flow.get(), &QAbstractOAuth::granted, this, [this] { Q_EMIT attemptEnded(true); });
    connect(m_flow.get(), &QAbstractOAuth::requestFailed, this, [this] {
        m_failure = QStringLiteral("the request failed");
        Q_EMIT attemptEnded(false);
    });
    // The provider's refusal, a cancel on its page included.
    connect(m_flow.get(), &QAbstractOAuth2::error, this, [this](const QString &error) {
        m_failure = QStringLiteral("the provider answered ") + error;
        Q_EMIT attemptEnded(false);
    });
}

GoogleSignInClient::~GoogleSignInClient()
{
    // Detaches any reply handler from the flow before the members are destroyed.
    m_flow->setReplyHandler(nullptr);
}

QCoro::Task<std::optional<GoogleCredentials>> GoogleSignInClient::signIn()
{
    // A second call while one runs returns at once with nothing and does not throw.
    if (m_busy)
        co_return std::nullopt;
    m_busy = true;
    // Listens only while a sign-in runs, and only on the loopback interface.
    auto handler = std::make_unique<QOAuthHttpServerReplyHandler>(QHostAddress(QHostAddress::LocalHost),
                                                                  m_config.redirectPort);
    // m_busy is reset before throwing so the next sign-in can start.
    if (!handler->isListening()) {
        m_busy = false;
        throw GoogleSignInError("the loopback listener could not start");
    }
    // Cleared before anything of this attempt can set it, so a reason from an earlier attempt is
    // never reported.
    m_failure.clear();
    QOAuth2AuthorizationCodeFlow *flow = m_flow.get();
    // The state getter captures the flow pointer, not a copy of the state, so it always compares
    // against the state set below.
    auto checked = std::make_unique<StateCheckingReplyHandler>(
        handler.get(), [flow] { return flow->state(); },
        [this](const QString &why) {
            m_failure = why;
            Q_EMIT attemptEnded(false);
        });
    // The fresh state is set before the handler is attached, so no answer can be checked against
    // the previous attempt's state.
    m_flow->setState(freshState());
    m_flow->setReplyHandler(checked.get());

    // One verifier per sign-in, captured by value into the parameter hook; the authorization stage
    // sends its challenge and the token stage sends the verifier itself.
    const QByteArray verifier = Pkce::makeVerifier();
    m_flow->setModifyParametersFunction(
        [verifier](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant> *parameters) {
            if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
                parameters->insert(QStringLiteral("code_challenge"), QString::fromLatin1(Pkce::challenge(verifier)));
                parameters->insert(QStringLiteral("code_challenge_method"), QStringLiteral("S256"));
            } else if (stage == QAbstractOAuth::Stage::RequestingAccessToken) {
                // The listener hands the code over still percent-encoded; send it as issued.
                const QString code = parameters->value(QStringLiteral("code")).toString();
                parameters->replace(QStringLiteral("code"), QUrl::fromPercentEncoding(code.toUtf8()));
                parameters->insert(QStringLiteral("code_verifier"), QString::fromLatin1(verifier));
            }
        });

    m_flow->grant();
    // A browser that could not be opened has ended the attempt inside grant(), before any wait.
    std::optional<bool> outcome;
    if (!m_failure.isEmpty()) {
        outcome = false;
    } else {
        // With a time-out, qCoro yields an empty optional when no attemptEnded arrives in time,
        // and the signal's bool otherwise.
        const auto waited = co_await qCoro(this, &GoogleSignInClient::attemptEnded, m_config.timeout);
        outcome = waited;
    }

    // Cleanup runs on every path that reached the wait. The flow drops the hook and the handler
    // first, then the wrapper goes, then the listener it points to, so nothing is left holding a
    // destroyed object.
    m_flow->setModifyParametersFunction({});
    m_flow->setReplyHandler(nullptr);
    checked.reset();
    handler.reset();
    m_busy = false;

    // Thrown only after cleanup, so the listener is closed and m_busy is false whatever the
    // outcome.
    if (!outcome)
        throw GoogleSignInError("no answer came before the time-out");
    // A granted signal with an empty token still counts as a failure.
    if (!*outcome || m_flow->token().isEmpty()) {
        const QString why = m_failure.isEmpty() ? QStringLiteral("no token was granted") : m_failure;
        throw GoogleSignInError(why.toStdString());
    }
    // The identity token comes from the flow's extra token fields and may be empty.
    GoogleCredentials credentials{m_flow->token(), m_flow->extraTokens().value(QStringLiteral("id_token")).toString(),
                                  m_flow->refreshToken()};
    co_await m_secure->write(QString::fromLatin1(kAccessTokenKey), credentials.accessToken);
    // Empty identity or refresh tokens are not written; the access token always is.
    if (!credentials.idToken.isEmpty())
        co_await m_secure->write(QString::fromLatin1(kIdTokenKey), credentials.idToken);
    if (!credentials.refreshToken.isEmpty())
        co_await m_secure->write(QString::fromLatin1(kRefreshTokenKey), credentials.refreshToken);
    co_return credentials;
}

QCoro::Task<void> GoogleSignInClient::signOut()
{
    m_flow->setToken(QString());
    m_flow->setRefreshToken(QString());
    // The three keys are removed one after another, each awaited before the next.
    for (const char *key : {kAccessTokenKey, kIdTokenKey, kRefreshTokenKey})
        co_await m_secure->remove(QString::fromLatin1(key));
}

QStringList GoogleAuthConfig::scopes()
{
    return {QStringLiteral("openid"), QStringLiteral("profile"), QStringLiteral("email")};
}

GoogleSignInClient::Config GoogleAuthConfig::defaultConfig()
{
    GoogleSignInClient::Config config;
    config.redirectPort = kRedirectPort;
    config.scopes = scopes();
    config.timeout = kTimeout;
    config.clientId = Deployment::googleClientId();
    config.clientSecret = Deployment::googleClientSecret();
    config.authorizationUrl = QUrl(QStringLiteral("https://accounts.google.com/o/oauth2/v2/auth"));
    config.tokenUrl = QUrl(QStringLiteral("https://oauth2.googleapis.com/token"));
    return config;
}

GoogleSignInClient &GoogleAuthConfig::signIn()
{
    // A function-local static is initialised once, on the first call, so the configuration is
    // applied and the client created only once per run.
    static GoogleSignInClient *client = [] {
        ++g_configured;
        return new GoogleSignInClient(defaultConfig(), std::make_shared<KeychainSecureStore>());
    }();
    return *client;
}

int GoogleAuthConfig::configurationCount()
{
    return g_configured;
}
