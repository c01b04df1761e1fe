#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string_view>

// JSON that arrives from the network (API answers, Socket.IO packets). Copying, printing or reading a
// value recurses once per level of nesting, so an answer nested thousands deep would overflow the
// stack: such text is refused before it is parsed. No real answer comes near the limit.
namespace NetworkJson {

inline constexpr int kMaxDepth = 64;

// True when arrays and objects in the text nest deeper than `maxDepth` (brackets inside strings do not
// count). Exact for valid JSON; for any other text it only has to stop early, as the parser refuses
// that text anyway.
bool exceedsDepth(std::string_view text, int maxDepth = kMaxDepth);

// Parses without exceptions: a discarded value for text that is not JSON or that nests too deep.
nlohmann::json parse(std::string_view text);

} // namespace NetworkJson
