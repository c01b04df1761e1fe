#include "config/deployment.h"

#include "deployment_defaults.h"

namespace {

QString valueOf(const char *name, const char *fallback)
{
    const QByteArray fromEnv = qgetenv(name);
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

} // namespace Deployment
