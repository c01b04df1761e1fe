/*
 * Turns the remote configuration's Base64 ciphertext back into text. decodeBase64Loose normalises
 * and strictly decodes the text, and decrypt runs AES-256-CBC through OpenSSL's EVP interface with
 * the deployment key and IV. Every failure, thrown or returned, ends as an empty string.
 */
#include "utils/aes_helper.h"

#include "config/deployment.h"

#include <openssl/evp.h>

#include <memory>
#include <stdexcept>

QByteArray AESHelper::decodeBase64Loose(const QString &text)
{
    QString loose = text.trimmed();
    loose.removeIf([](QChar c) { return c.isSpace(); });
    loose.replace(QLatin1Char('-'), QLatin1Char('+')).replace(QLatin1Char('_'), QLatin1Char('/'));
    // Padding only fixes the length: a 6-character text gets two "=" to reach 8.
    while (loose.size() % 4 != 0)
        loose.append(QLatin1Char('='));
    // Anything beyond ASCII is refused here, before toLatin1 could turn it into other bytes.
    for (QChar c : loose) {
        if (c.unicode() > 0x7f)
            throw std::runtime_error("invalid Base64 text");
    }
    const auto decoded = QByteArray::fromBase64Encoding(loose.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        throw std::runtime_error("invalid Base64 text");
    return *decoded;
}

QString AESHelper::decrypt(const QString &text) const
{
    try {
        const QByteArray cipherText = decodeBase64Loose(text);
        const QByteArray key = Deployment::configAesKey().toUtf8();
        const QByteArray iv = Deployment::configAesIv().toUtf8();
        // AES-256 needs a 32-byte key and CBC a 16-byte IV, and the ciphertext must be whole
        // 16-byte blocks. Other sizes are refused before OpenSSL is called.
        if (key.size() != 32 || iv.size() != 16 || cipherText.isEmpty() || cipherText.size() % 16 != 0)
            return {};
        std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                              &EVP_CIPHER_CTX_free);
        if (!ctx)
            return {};
        const auto *keyBytes = reinterpret_cast<const unsigned char *>(key.constData());
        const auto *ivBytes = reinterpret_cast<const unsigned char *>(iv.constData());
        if (EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, keyBytes, ivBytes) != 1)
            return {};
        // One spare block of room is kept. DecryptFinal_ex checks and strips the PKCS7 padding,
        // and truncate keeps only what both calls wrote. Example: 32 ciphertext bytes with 5
        // padding bytes leave 16 + 11 = 27.
        QByteArray plain(cipherText.size() + 16, Qt::Uninitialized);
        int written = 0;
        int finalWritten = 0;
        auto *out = reinterpret_cast<unsigned char *>(plain.data());
        if (EVP_DecryptUpdate(ctx.get(), out, &written, reinterpret_cast<const unsigned char *>(cipherText.constData()),
                              int(cipherText.size()))
                != 1
            || EVP_DecryptFinal_ex(ctx.get(), out + written, &finalWritten) != 1)
            return {};
        plain.truncate(written + finalWritten);
        return QString::fromUtf8(plain);
    } catch (const std::exception &) {
        return {};
    }
}
