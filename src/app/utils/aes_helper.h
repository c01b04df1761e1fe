#pragma once

#include <QByteArray>
#include <QString>

// Deciphers the remote configuration: Base64 of AES-256-CBC with PKCS7 padding. The key and the
// initialisation vector are deployment values, used as the bytes of their UTF-8 text.
class AESHelper
{
public:
    // The plain text, with malformed UTF-8 replaced; "" when the text cannot be deciphered.
    QString decrypt(const QString &text) const;

    // Lenient Base64: trims, drops all white space, maps the URL-safe alphabet to the standard
    // one and pads with "=". Throws std::runtime_error on text that is still not Base64.
    static QByteArray decodeBase64Loose(const QString &text);
};
