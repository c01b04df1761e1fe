/*
 * A linear bracket scan bounds the nesting first, and nlohmann's parser then runs in its
 * non-throwing mode.
 */
#include "utils/network_json.h"

namespace NetworkJson {

// Counts brackets outside strings, and a backslash inside a string skips the next character.
// Example: with maxDepth 2, "[[[" returns true at the third bracket.
bool exceedsDepth(std::string_view text, int maxDepth)
{
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (const char c : text) {
        if (inString) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                inString = false;
            continue;
        }
        switch (c) {
        case '"':
            inString = true;
            break;
        case '[':
        case '{':
            if (++depth > maxDepth)
                return true;
            break;
        case ']':
        case '}':
            --depth;
            break;
        default:
            break;
        }
    }
    return false;
}

nlohmann::json parse(std::string_view text)
{
    if (exceedsDepth(text))
        return nlohmann::json(nlohmann::json::value_t::discarded);
    // The null callback and false make invalid text give a discarded value instead of throwing.
    return nlohmann::json::parse(text.begin(), text.end(), nullptr, false);
}

} // namespace NetworkJson
