#pragma once

#include <nlohmann/json.hpp>

// The record reader that keeps an answer's result as it came, for tests that look at it themselves.
inline nlohmann::json asJson(const nlohmann::json &value)
{
    return value;
}
