/*
 * Reads tickets, their replies, and a ticket together with its replies, and decides from a reply's
 * type text whether it came from support. Reply dates and author names are looked up under several
 * alternative keys, and the first one present is kept.
 */
#include "data/remote/model/user/ticket.h"

#include "data/remote/model/json_reader.h"

#include <initializer_list>

using namespace json_reader;

namespace {

// Returns the text form of the first key whose value is present and not null; a present empty
// string still wins over later keys.
std::optional<QString> firstTextForm(const nlohmann::json &json, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        if (const nlohmann::json *value = find(json, key))
            return textForm(*value);
    }
    return std::nullopt;
}

} // namespace

Ticket Ticket::fromJson(const nlohmann::json &json)
{
    requireObject(json, "ticket");
    Ticket t;
    // ID comes as a digit string; a non-numeric one reads as 0, while an absent one throws.
    t.id = digitsLenient(json, "ID");
    t.title = optionalText(json, "title");
    t.department = digitsLenient(json, "department");
    t.statusName = text(json, "status_name");
    t.createdAt = text(json, "created_at");
    t.updatedAt = text(json, "updated_at");
    return t;
}

TicketReply TicketReply::fromJson(const nlohmann::json &json)
{
    requireObject(json, "reply");
    TicketReply r;
    r.content = textForm(json, "content");
    r.type = textForm(json, "type");
    r.createdAt = firstTextForm(json, {"created_at", "date", "time"});
    r.name = firstTextForm(json, {"name", "author", "username", "user_name"});
    return r;
}

bool TicketReply::isFromSupport() const
{
    const QString t = type.trimmed().toLower();
    if (t.isEmpty())
        return false;
    // An exact user-side type ends the check early as not from support.
    for (const char *user : {"user", "customer", "client"}) {
        if (t == QLatin1String(user))
            return false;
    }
    // Substring match on the lowered type, so "Support_Team" or "super_admin" count as support.
    for (const QString &marker : {QStringLiteral("admin"), QStringLiteral("support"),
                                  QStringLiteral("staff"), QStringLiteral("agent"),
                                  QStringLiteral("پشتیبان")}) {
        if (t.contains(marker))
            return true;
    }
    return t == QLatin1String("admin_reply") || t == QLatin1String("1");
}

TicketDetails TicketDetails::fromJson(const nlohmann::json &json)
{
    requireObject(json, "ticket_details");
    TicketDetails d;
    d.ticket = object<Ticket>(json, "ticket");
    d.replies = objectList<TicketReply>(json, "replies");
    return d;
}
