#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

// Reading what a Socket.IO v5 server sends over Engine.IO v4, apart from the connection so that it
// can be tested and fuzzed on its own. Nothing here throws.
namespace SocketIoPacket {

// The handshake values of an Engine.IO open packet.
struct EngineOpen
{
    std::string sid;
    int pingWindowMs = 0; // ping interval + ping time-out, at most a day
};

// The payload of an open packet (the text after its "0"); nothing when it is not a complete handshake.
std::optional<EngineOpen> readEngineOpen(std::string_view payload);

struct Packet
{
    char type = '0';               // Socket.IO packet type, '0'..'6'
    std::string nameSpace = "/";   // "/" when the packet names none
    std::optional<long long> id;   // acknowledgement id
    nlohmann::json data;           // null when the packet carries none
};

// A Socket.IO packet (an Engine.IO message without its "4"). Nothing for an unknown type, an id of
// more than 15 digits, or data that is not JSON or nests deeper than network JSON may.
std::optional<Packet> read(std::string_view packet);

// The arguments of an event packet's data: [name, a, b] gives [a, b].
nlohmann::json eventArguments(const nlohmann::json &event);

} // namespace SocketIoPacket
