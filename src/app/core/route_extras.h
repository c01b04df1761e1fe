#pragma once

#include <QString>
#include <QVariant>

#include <optional>

// Conversion of route arguments ("extras") into the values the routes hand on. An extra is a QVariant:
// from QML a number arrives as a double and an object as a QVariantMap; from C++ any registered type.
namespace RouteExtras {

// An integral value: an integer type, or a double without a fractional part.
std::optional<qint64> asInteger(const QVariant &value);
// A text that reads as a whole number (blanks around it are allowed).
std::optional<qint64> parseInteger(const QString &text);
bool isText(const QVariant &value);
bool isMap(const QVariant &value);

// "/ticket-details": an integer is the id (type "ticket"); a map gives "id" (integer, or a text that
// reads as one) and "type" (a non-empty text, else "ticket"); anything else has no id.
struct TicketDetails
{
    qint64 id = 0;
    QString type;
    bool operator==(const TicketDetails &) const = default;
};
std::optional<TicketDetails> ticketDetails(const QVariant &extra);

// The archive record of "/taxonomy-posts" and "/post-type-archive" (same fields and rules as the
// archive screen's TaxonomyPostsArgs, which takes this over once it exists). Never empty for a valid
// extra; nullopt when a text key holds a value that is not text (the conversion fails).
struct TaxonomyArchive
{
    QString taxonomy = QStringLiteral("genres");
    qint64 id = 0;
    QString title = QString::fromUtf8("آرشیو");
    QString postTypes;
    QString broadcastStatus;
    QString dlboxType;
    QString miniSerial;
    QString free;
    QString dubbed;
    QString orderBy;
    bool operator==(const TaxonomyArchive &) const = default;
};
std::optional<TaxonomyArchive> taxonomyArchive(const QVariant &extra);

// "/user-list-posts": a map whose "listId" (or, without it, "id") is an integer or a text that reads as
// one; "title" in text form, default "لیست من". Anything else has no record.
struct UserListPosts
{
    qint64 listId = 0;
    QString title;
    bool operator==(const UserListPosts &) const = default;
};
std::optional<UserListPosts> userListPosts(const QVariant &extra);

} // namespace RouteExtras

Q_DECLARE_METATYPE(RouteExtras::TicketDetails)
Q_DECLARE_METATYPE(RouteExtras::TaxonomyArchive)
Q_DECLARE_METATYPE(RouteExtras::UserListPosts)
