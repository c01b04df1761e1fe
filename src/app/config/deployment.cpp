/*
 * Resolves each deployment value from its environment variable, falling back to the build's
 * defaults, tells whether the configuration address can reach a real host, and can widen the
 * default TLS trust with a PEM file of extra authorities.
 */
#include "config/deployment.h"

#include "deployment_defaults.h"

#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace {

QString valueOf(const char *name, const char *fallback)
{
    const QByteArray fromEnv = qgetenv(name);
    // An empty variable counts as unset, so it cannot blank out a default.
    return fromEnv.isEmpty() ? QString::fromUtf8(fallback) : QString::fromUtf8(fromEnv);
}

} // namespace

namespace Deployment {

QString configUrl() { return valueOf("ZELMORA_CONFIG_URL", ZELMORA_DEFAULT_CONFIG_URL); }
QString configFileId() { return valueOf("ZELMORA_CONFIG_FILE_ID", ZELMORA_DEFAULT_CONFIG_FILE_ID); }
QString configAesKey() { return valueOf("ZELMORA_CONFIG_AES_KEY", ZELMORA_DEFAULT_CONFIG_AES_KEY); }
QString configAesIv() { return valueOf("ZELMORA_CONFIG_AES_IV", ZELMORA_DEFAULT_CONFIG_AES_IV); }
QString googleClientId() { return valueOf("ZELMORA_GOOGLE_CLIENT_ID", ZELMORA_DEFAULT_GOOGLE_CLIENT_ID); }
QString googleClientSecret()
{
    return valueOf("ZELMORA_GOOGLE_CLIENT_SECRET", ZELMORA_DEFAULT_GOOGLE_CLIENT_SECRET);
}

bool hasConfigUrl()
{
    const QUrl url(configUrl().trimmed());
    const QString host = url.host().toLower();
    return url.isValid() && !host.isEmpty() && host != QLatin1String("invalid")
        && !host.endsWith(QLatin1String(".invalid"));
}

bool trustExtraCertificateAuthorities()
{
    const QString file = qEnvironmentVariable("ZELMORA_EXTRA_CA_CERTS");
    // Nothing named means nothing to add, which counts as success.
    if (file.isEmpty())
        return true;
    const QList<QSslCertificate> extra = QSslCertificate::fromPath(file, QSsl::Pem);
    if (extra.isEmpty())
        return false;
    // Naming authorities ends Qt's loading of the system's on demand, so those are named too.
    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setCaCertificates(QSslConfiguration::systemCaCertificates() + extra);
    // Sets the process-wide default, so only connections configured after this call take up the
    // widened list.
    QSslConfiguration::setDefaultConfiguration(config);
    return true;
}

} // namespace Deployment
