/*
 * Declares a support ticket, one reply in its conversation, and a ticket paired with its replies,
 * all as Qt gadgets for QML. Optional fields stay std::optional in C++. QML sees each one through
 * a has- property or a value_or accessor, which gives an empty string when the value is missing.
 */
#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QObject>
#include <QString>

#include <optional>

// A support ticket or report.
struct Ticket
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(bool hasTitle READ hasTitle)
    Q_PROPERTY(QString title READ titleOrEmpty)
    Q_PROPERTY(int department MEMBER department)
    Q_PROPERTY(QString statusName MEMBER statusName)
    Q_PROPERTY(QString createdAt MEMBER createdAt)
    Q_PROPERTY(QString updatedAt MEMBER updatedAt)
public:
    int id = 0;
    // None when the title key is absent or null, unlike a present empty string; hasTitle tells the
    // two apart for QML.
    std::optional<QString> title;
    int department = 0; // category id
    QString statusName;
    QString createdAt;
    QString updatedAt;

    static Ticket fromJson(const nlohmann::json &json);

    bool hasTitle() const { return title.has_value(); }
    QString titleOrEmpty() const { return title.value_or(QString()); }

    bool operator==(const Ticket &) const = default;
};

// One message of a ticket's conversation. The server names its keys in several ways.
struct TicketReply
{
    Q_GADGET
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(QString createdAt READ createdAtOrEmpty)
    Q_PROPERTY(QString name READ nameOrEmpty)
    Q_PROPERTY(bool isFromSupport READ isFromSupport)
public:
    QString content;
    QString type;
    // None when none of the alternative keys the reader tries is present.
    std::optional<QString> createdAt;
    std::optional<QString> name;

    static TicketReply fromJson(const nlohmann::json &json);

    QString createdAtOrEmpty() const { return createdAt.value_or(QString()); }
    QString nameOrEmpty() const { return name.value_or(QString()); }

    // Whether the message is the service's, from its type alone.
    bool isFromSupport() const;

    bool operator==(const TicketReply &) const = default;
};

// A ticket with its conversation; replies keep the order of the server's array.
struct TicketDetails
{
    Q_GADGET
    Q_PROPERTY(Ticket ticket MEMBER ticket)
    Q_PROPERTY(QList<TicketReply> replies MEMBER replies)
public:
    Ticket ticket;
    QList<TicketReply> replies;

    static TicketDetails fromJson(const nlohmann::json &json);

    bool operator==(const TicketDetails &) const = default;
};
