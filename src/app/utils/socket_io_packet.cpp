/*
 * Parses what the server sends, without any connection state: readEngineOpen checks the Engine.IO
 * handshake object, read splits a Socket.IO packet into type, namespace, ack id and JSON data, and
 * eventArguments drops an event's name. Each returns an empty result instead of failing.
 */
#include "utils/socket_io_packet.h"

#include "utils/network_json.h"

#include <algorithm>

namespace SocketIoPacket {

std::optional<EngineOpen> readEngineOpen(std::string_view payload)
{
    const nlohmann::json open = NetworkJson::parse(payload);
    if (!open.is_object())
        return std::nullopt;
    const auto sid = open.find("sid");
    const auto interval = open.find("pingInterval");
    const auto timeout = open.find("pingTimeout");
    // Unsigned numbers are required, so negative or fractional values reject the handshake.
    if (sid == open.end() || !sid->is_string() || interval == open.end() || !interval->is_number_unsigned()
        || timeout == open.end() || !timeout->is_number_unsigned())
        return std::nullopt;
    // pingInterval 25000 and pingTimeout 20000 give a 45000 ms window; the cap of one day keeps
    // the window inside an int.
    constexpr unsigned long long kDay = 24ULL * 3600 * 1000;
    // Each is capped first: their sum must not wrap around.
    const auto window = std::min(interval->get<unsigned long long>(), kDay)
                        + std::min(timeout->get<unsigned long long>(), kDay);
    return EngineOpen{sid->get<std::string>(), int(std::min(window, kDay))};
}

std::optional<Packet> read(std::string_view packet)
{
    if (packet.empty() || packet[0] < '0' || packet[0] > '6')
        return std::nullopt;
    Packet out;
    out.type = packet[0];
    std::size_t pos = 1;

    // "/chat,2[...]" gives "/chat"; without a comma the whole rest is taken as the namespace.
    if (pos < packet.size() && packet[pos] == '/') {
        const std::size_t comma = packet.find(',', pos);
        out.nameSpace = std::string(packet.substr(pos, comma == std::string_view::npos ? std::string_view::npos
                                                                                        : comma - pos));
        pos = comma == std::string_view::npos ? packet.size() : comma + 1;
    }

    const std::size_t digitsEnd = packet.find_first_not_of("0123456789", pos);
    const std::size_t digits = (digitsEnd == std::string_view::npos ? packet.size() : digitsEnd) - pos;
    if (digits > 0) {
        // At most 15 digits keeps the id below 10^15, so the loop below cannot overflow long long.
        if (digits > 15)
            return std::nullopt;
        long long id = 0;
        for (std::size_t i = pos; i < pos + digits; ++i)
            id = id * 10 + (packet[i] - '0');
        out.id = id;
        pos += digits;
    }

    // Data is optional: "3/chat,5" leaves data null.
    if (pos < packet.size()) {
        out.data = NetworkJson::parse(packet.substr(pos));
        if (out.data.is_discarded())
            return std::nullopt;
    }
    return out;
}

nlohmann::json eventArguments(const nlohmann::json &event)
{
    nlohmann::json rest = nlohmann::json::array();
    if (!event.is_array())
        return rest;
    for (std::size_t i = 1; i < event.size(); ++i)
        rest.push_back(event[i]);
    return rest;
}

} // namespace SocketIoPacket
