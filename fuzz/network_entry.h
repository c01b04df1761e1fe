#pragma once

// One fuzz input run through every parser of what arrives from the network: the API answer (body
// decoding, envelope and error message), Socket.IO and Engine.IO packets, and the remote
// configuration text. None may throw, crash or trip a sanitizer, and no decoded JSON may nest
// beyond the limit of network JSON. Shared by the libFuzzer target and the test that replays the
// corpus.

#include "data/remote/api_service/base_api_service.h"
#include "data/remote/response_body.h"
#include "data/remote/url_helper.h"
#include "utils/aes_helper.h"
#include "utils/network_json.h"
#include "utils/socket_io_packet.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <openssl/evp.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace network_fuzz {

// Deployment values of the fuzz process: the configuration is enciphered with these.
inline constexpr char kAesKey[] = "fuzz-only-key-0123456789abcdefgh"; // 32 bytes
inline constexpr char kAesIv[] = "fuzz-only-iv-016";                  // 16 bytes

inline void useFuzzKeys()
{
    qputenv("ZELMORA_CONFIG_AES_KEY", kAesKey);
    qputenv("ZELMORA_CONFIG_AES_IV", kAesIv);
}

inline bool check(bool condition, const char *what, std::string *failure)
{
    if (!condition && failure && failure->empty())
        *failure = what;
    return condition;
}

// The decoded value is printed back and scanned: printing a value nested deeper than the limit is
// exactly what must never happen, so this also proves it never got that far.
inline bool withinDepth(const nlohmann::json &value)
{
    return !NetworkJson::exceedsDepth(value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

inline void runEnvelope(const QByteArray &bytes, std::string *failure)
{
    for (const QByteArray &contentType : {QByteArray("application/json; charset=utf-8"), QByteArray("text/plain")}) {
        const bool refused = isRefusedJsonBody(contentType, bytes);
        const ResponseBody body = decodeBody(contentType, bytes);
        check(!(refused && body.isJson()), "a refused body was decoded as JSON", failure);
        if (body.isJson())
            check(withinDepth(body.json), "decoded JSON nests beyond the limit", failure);
        for (const int status : {200, 422}) {
            try {
                // A reader that copies and prints what it is given, as record readers do.
                auto parser = [](const nlohmann::json &result) { return nlohmann::json(result).dump(); };
                const auto response = BaseApiService::parseResponse(HttpResponse{status, body}, parser);
                check(status < 400 || !response.status, "an error status read as a success", failure);
                const QString message = BaseApiService::errorMessage(HttpError{QString(), HttpResponse{status, body}});
                check(!message.isEmpty(), "empty error message", failure);
                // Only the service's own JSON messages are shown: a text body (a page, a portal's form) never is.
                check(!body.isText() || message == BaseApiService::serverErrorText(), "a text body reached the user",
                      failure);
                check(response.status || body.isJson() || response.message == BaseApiService::invalidResponseText()
                          || response.message == BaseApiService::serverErrorText(),
                      "a failed answer's own text reached the user", failure);
            } catch (...) {
                check(false, "reading an answer threw", failure);
            }
        }
    }
}

inline void runSocketPacket(std::string_view packet, std::string *failure)
{
    const std::optional<SocketIoPacket::Packet> read = SocketIoPacket::read(packet);
    if (!read)
        return;
    check(read->type >= '0' && read->type <= '6', "unknown packet type read", failure);
    check(!read->nameSpace.empty(), "empty namespace", failure);
    check(!read->id || *read->id >= 0, "negative acknowledgement id", failure);
    check(withinDepth(read->data), "packet data nests beyond the limit", failure);
    if (read->data.is_array() && !read->data.empty()) {
        const nlohmann::json arguments = SocketIoPacket::eventArguments(read->data);
        check(arguments.size() + 1 == read->data.size(), "event arguments lost or gained", failure);
    }
}

inline void runSocket(const QByteArray &bytes, std::string *failure)
{
    const std::string_view frame(bytes.constData(), std::size_t(bytes.size()));
    if (!frame.empty() && frame[0] == '0') {
        if (const auto open = SocketIoPacket::readEngineOpen(frame.substr(1))) {
            check(open->pingWindowMs >= 0 && open->pingWindowMs <= 24 * 3600 * 1000, "ping window out of range",
                  failure);
        }
    }
    if (!frame.empty() && frame[0] == '4')
        runSocketPacket(frame.substr(1), failure);
    runSocketPacket(frame, failure);
}

// AES-256-CBC with PKCS7 padding under the fuzz keys, in Base64: how the service writes the file.
inline QString encipher(const QByteArray &plain)
{
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    QByteArray out(plain.size() + 32, Qt::Uninitialized);
    int written = 0;
    int last = 0;
    auto *buffer = reinterpret_cast<unsigned char *>(out.data());
    if (!ctx
        || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char *>(kAesKey),
                              reinterpret_cast<const unsigned char *>(kAesIv))
               != 1
        || EVP_EncryptUpdate(ctx.get(), buffer, &written, reinterpret_cast<const unsigned char *>(plain.constData()),
                             int(plain.size()))
               != 1
        || EVP_EncryptFinal_ex(ctx.get(), buffer + written, &last) != 1)
        return {};
    out.truncate(written + last);
    return QString::fromLatin1(out.toBase64());
}

inline void runConfiguration(const QByteArray &bytes, std::string *failure)
{
    const QString text = QString::fromUtf8(bytes);
    try {
        (void)AESHelper::decodeBase64Loose(text);
    } catch (const std::runtime_error &) {
    }
    UrlHelper::reset();
    const bool applied = UrlHelper::setData(text);
    check(applied == UrlHelper::baseUrl.has_value(), "configuration applied without its values", failure);

    // The input as the plain text of a configuration file.
    UrlHelper::reset();
    const QStringList parts = QString::fromUtf8(bytes).split(QLatin1Char(';'));
    const bool appliedPlain = UrlHelper::setData(encipher(bytes));
    check(appliedPlain == (parts.size() >= 3), "three parts not taken, or fewer taken", failure);
    if (appliedPlain) {
        check(UrlHelper::baseUrl == parts.at(0) && UrlHelper::certificatePin == parts.at(1)
                  && UrlHelper::socketUrl == parts.at(2),
              "configuration parts taken out of order", failure);
    }
    UrlHelper::reset();
}

// Returns false and names the broken invariant in *failure when one does not hold.
inline bool runOne(const std::uint8_t *data, std::size_t size, std::string *failure = nullptr)
{
    std::string found;
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    runEnvelope(bytes, &found);
    runSocket(bytes, &found);
    runConfiguration(bytes, &found);
    if (failure)
        *failure = found;
    return found.empty();
}

} // namespace network_fuzz
