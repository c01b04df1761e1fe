#pragma once

#include <QString>

// Deployment values of this build. Each comes from the build's configuration and may be overridden
// by the environment variable of the same name. They are secrets of the deployment: never log them.
namespace Deployment {

QString configUrl();          // ZELMORA_CONFIG_URL
QString configFileId();       // ZELMORA_CONFIG_FILE_ID
QString configAesKey();       // ZELMORA_CONFIG_AES_KEY
QString configAesIv();        // ZELMORA_CONFIG_AES_IV
QString googleClientId();     // ZELMORA_GOOGLE_CLIENT_ID
QString googleClientSecret(); // ZELMORA_GOOGLE_CLIENT_SECRET

// False while the configuration address is the build's placeholder (a host under ".invalid") or
// empty: such a program cannot reach any service.
bool hasConfigUrl();

// ZELMORA_EXTRA_CA_CERTS: a PEM file of certificate authorities trusted next to the system's, for a
// deployment (or a test) whose servers use a private authority. Unset by default: the system's alone.
// Returns false when the file is named but holds no certificate.
bool trustExtraCertificateAuthorities();

} // namespace Deployment
