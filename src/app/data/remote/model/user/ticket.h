#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>

#include <optional>

// A support ticket or report.
struct Ticket
{
    int id = 0;
    std::optional<QString> title;
    int department = 0; // category id
    QString statusName;
    QString createdAt;
    QString updatedAt;

    static Ticket fromJson(const nlohmann::json &json);

    bool operator==(const Ticket &) const = default;
};

// One message of a ticket's conversation. The server names its keys in several ways.
struct TicketReply
{
    QString content;
    QString type;
    std::optional<QString> createdAt;
    std::optional<QString> name;

    static TicketReply fromJson(const nlohmann::json &json);

    // Whether the message is the service's, from its type alone.
    bool isFromSupport() const;

    bool operator==(const TicketReply &) const = default;
};

struct TicketDetails
{
    Ticket ticket;
    QList<TicketReply> replies;

    static TicketDetails fromJson(const nlohmann::json &json);

    bool operator==(const TicketDetails &) const = default;
};
