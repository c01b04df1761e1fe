/*
 * Computes and compares public-key pins. pinOf parses the certificate's DER with OpenSSL,
 * re-encodes its public key as SubjectPublicKeyInfo and returns the Base64 of that key's SHA-256.
 * pinMatches normalises a configured pin before comparing, and accepts puts a host check in front
 * of both.
 */
#include "utils/certificate_pin.h"

#include <QCryptographicHash>

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <optional>

namespace {

std::optional<QByteArray> strictBase64(const QString &text)
{
    const auto result = QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Text whose length is not a multiple of four is refused even where the decoder would take it.
    // Unpadded pins therefore fall back to comparing texts.
    if (!result || text.size() % 4 != 0)
        return std::nullopt;
    // toLatin1 maps non-Latin-1 characters to '?', which the decoder rejects anyway.
    return *result;
}

} // namespace

namespace CertificatePin {

QString pinOf(const QSslCertificate &certificate)
{
    const QByteArray der = certificate.toDer();
    if (der.isEmpty())
        return {};
    const auto *cursor = reinterpret_cast<const unsigned char *>(der.constData());
    X509 *x509 = d2i_X509(nullptr, &cursor, der.size());
    if (!x509)
        return {};
    QString pin;
    // Ed25519 keys come back empty from QSslKey::toDer, so the SPKI is re-encoded by OpenSSL itself.
    if (EVP_PKEY *key = X509_get0_pubkey(x509)) {
        // Given a null pointer, i2d_PUBKEY allocates the output itself, which is why it is
        // released with OPENSSL_free after hashing.
        unsigned char *spki = nullptr;
        const int length = i2d_PUBKEY(key, &spki);
        if (length > 0) {
            const QByteArray bytes(reinterpret_cast<const char *>(spki), length);
            pin = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toBase64());
        }
        OPENSSL_free(spki);
    }
    X509_free(x509);
    return pin;
}

bool pinMatches(const QString &computed, const QString &configured)
{
    QString expected = configured;
    expected.remove(QStringLiteral("sha256/"));
    expected = expected.trimmed();
    if (computed.isEmpty() || expected.isEmpty())
        return false;
    const auto a = strictBase64(computed);
    const auto b = strictBase64(expected);
    if (!a || !b)
        return computed == expected;
    return *a == *b;
}

bool accepts(const QString &host, const QString &apiHost, const QSslCertificate &certificate,
             const QString &configuredPin)
{
    // Any other host is refused before the certificate is even read.
    if (host != apiHost)
        return false;
    return pinMatches(pinOf(certificate), configuredPin);
}

} // namespace CertificatePin
