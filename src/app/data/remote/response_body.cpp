/*
 * Classifies a response by its content type and turns the bytes into a ResponseBody. The same JSON
 * test serves both the refusal check and the decoder, and the parsing and depth limit come from
 * NetworkJson.
 */
#include "data/remote/response_body.h"

#include "utils/network_json.h"

#include <QList>

#include <string_view>

namespace {

std::string_view viewOf(const QByteArray &bytes)
{
    // A view over the bytes without copying them, valid only while the array lives, which holds
    // within each call below.
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

bool isJsonContentType(const QByteArray &contentType)
{
    // Even an empty header splits into one empty part, so first() always has an element.
    // "Application/Problem+JSON; charset=utf-8" becomes "application/problem+json" and matches by
    // its suffix.
    const QByteArray mime = contentType.split(';').first().trimmed().toLower();
    return mime == "application/json" || mime == "text/json" || mime.endsWith("+json");
}

bool isRefusedJsonBody(const QByteArray &contentType, const QByteArray &bytes)
{
    return isJsonContentType(contentType) && NetworkJson::exceedsDepth(viewOf(bytes));
}

ResponseBody decodeBody(const QByteArray &contentType, const QByteArray &bytes)
{
    if (isJsonContentType(contentType)) {
        if (bytes.isEmpty())
            return ResponseBody::none();
        nlohmann::json value = NetworkJson::parse(viewOf(bytes));
        // A discarded value means the parse failed, and the bytes then fall through to the text
        // branch.
        if (!value.is_discarded())
            return ResponseBody::fromJson(std::move(value));
    }
    return ResponseBody::fromText(QString::fromUtf8(bytes));
}
