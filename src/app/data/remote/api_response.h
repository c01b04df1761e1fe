#pragma once

#include "data/remote/model/json_reader.h"

#include <QString>

#include <nlohmann/json.hpp>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <variant>

// The decoded envelope {"status", "message", "result"} of every API answer.
template<typename T>
struct ApiResponse
{
    bool status = false;
    QString message;         // "" when absent or null
    std::optional<T> result; // absent or null "result" leaves it empty and skips the parser

    static ApiResponse failure(QString text)
    {
        ApiResponse response;
        response.message = std::move(text);
        return response;
    }

    // Throws (nlohmann's type errors, or whatever `parser` throws) when a key has the wrong kind.
    template<typename Parser>
    static ApiResponse fromJson(const nlohmann::json &json, Parser &&parser)
    {
        ApiResponse response;
        if (const auto it = json.find("status"); it != json.end() && !it->is_null())
            response.status = it->template get<bool>();
        if (const auto it = json.find("message"); it != json.end() && !it->is_null())
            response.message = json_reader::toQString(it->template get_ref<const std::string &>());
        if (const auto it = json.find("result"); it != json.end() && !it->is_null())
            response.result = std::forward<Parser>(parser)(*it);
        return response;
    }
};

// Reader for operations whose "result" is not used.
inline std::monostate ignoreResult(const nlohmann::json &) { return {}; }
