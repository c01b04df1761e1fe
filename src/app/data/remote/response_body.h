#pragma once

#include <QByteArray>
#include <QString>

#include <nlohmann/json.hpp>

// A decoded response body: nothing, UTF-8 text, or a JSON value (for JSON content types).
struct ResponseBody
{
    enum class Kind { None, Text, Json };

    Kind kind = Kind::None;
    QString text;
    nlohmann::json json;

    static ResponseBody none() { return {}; }
    static ResponseBody fromText(QString value) { return {Kind::Text, std::move(value), {}}; }
    static ResponseBody fromJson(nlohmann::json value) { return {Kind::Json, {}, std::move(value)}; }

    bool isNone() const { return kind == Kind::None; }
    bool isText() const { return kind == Kind::Text; }
    bool isJson() const { return kind == Kind::Json; }
};

// "application/json", "text/json" and any "+json" type, parameters ignored.
bool isJsonContentType(const QByteArray &contentType);

// A JSON body nested deeper than any real answer (see NetworkJson): the client refuses the whole
// answer instead of decoding it.
bool isRefusedJsonBody(const QByteArray &contentType, const QByteArray &bytes);

// Decodes a body by its content type: JSON types give JSON (an empty body gives nothing; a body that
// does not parse, or nests too deep, is kept as text), anything else gives UTF-8 text with malformed
// bytes replaced.
ResponseBody decodeBody(const QByteArray &contentType, const QByteArray &bytes);
