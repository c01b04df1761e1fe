#pragma once

#include <QObject>
#include <QStringList>
#include <QUrl>

#include <QCoro/QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QOAuth2AuthorizationCodeFlow;
class QNetworkAccessManager;
class SecureStore;

// What a Google sign-in gives back. The identity token may be empty.
struct GoogleCredentials
{
    QString accessToken;
    QString idToken;
    QString refreshToken;
};

// A sign-in that did not end with tokens: the listener could not start, the browser could not be
// opened, the provider refused (the user's cancel included), the token request failed or was refused,
// or no answer came before the time-out.
class GoogleSignInError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The desktop Google sign-in: the browser's authorization-code flow returning to a listener on the
// loopback interface, with a fresh state per sign-in (an answer without it, an error too, is ignored)
// and PKCE (S256). Tokens live only in the secure store, from the sign-in until signOut().
class GoogleSignInClient : public QObject
{
    Q_OBJECT

public:
    struct Config
    {
        quint16 redirectPort = 8000; // 0 picks a free port
        QStringList scopes;
        std::chrono::milliseconds timeout{60000};
        QString clientId;
        QString clientSecret;
        QUrl authorizationUrl;
        QUrl tokenUrl;
    };

    GoogleSignInClient(Config config, std::shared_ptr<SecureStore> secure, QObject *parent = nullptr);
    ~GoogleSignInClient() override;

    const Config &config() const { return m_config; }

    // Opens the browser and waits for the answer. Throws GoogleSignInError for every way it can fail,
    // at the latest when the time-out ends; nothing only when another sign-in is still running.
    QCoro::Task<std::optional<GoogleCredentials>> signIn();
    // Forgets the tokens of the last sign-in, in memory and in the secure store.
    QCoro::Task<void> signOut();

    // How the authorization page is opened; the system browser by default.
    void setBrowserOpener(std::function<bool(const QUrl &)> opener) { m_openBrowser = std::move(opener); }

    static constexpr const char *kAccessTokenKey = "google_access_token";
    static constexpr const char *kIdTokenKey = "google_id_token";
    static constexpr const char *kRefreshTokenKey = "google_refresh_token";

Q_SIGNALS:
    void attemptEnded(bool granted);

private:
    Config m_config;
    std::shared_ptr<SecureStore> m_secure;
    std::unique_ptr<QNetworkAccessManager> m_network;
    std::unique_ptr<QOAuth2AuthorizationCodeFlow> m_flow;
    std::function<bool(const QUrl &)> m_openBrowser;
    bool m_busy = false;
    QString m_failure; // why the running sign-in failed, for the log
};

// The fixed configuration of the desktop Google sign-in.
class GoogleAuthConfig
{
public:
    static constexpr quint16 kRedirectPort = 8000;
    static constexpr std::chrono::seconds kTimeout{60};
    static QStringList scopes();

    // The one sign-in client; the first call applies the configuration (client id and secret are
    // deployment settings) and creates it.
    static GoogleSignInClient &signIn();
    // How often the configuration was applied (once per run).
    static int configurationCount();

    static GoogleSignInClient::Config defaultConfig();
};

namespace Pkce {
// A fresh code verifier: 32 random bytes, base64url without padding (43 characters).
QByteArray makeVerifier();
// The S256 challenge of a verifier.
QByteArray challenge(const QByteArray &verifier);
} // namespace Pkce
