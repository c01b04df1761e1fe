#pragma once

#include <QObject>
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

// The archive record of "/taxonomy-posts" and "/post-type-archive". Taxonomy mode when `taxonomy` is
// set (the titles of one term: "/archive/<taxonomy>/<id>"), title-kind mode otherwise (the titles of
// `postTypes` under fixed conditions: "/archive/<postTypes>").
struct TaxonomyPostsArgs
{
    Q_GADGET
    Q_PROPERTY(QString taxonomy MEMBER taxonomy)
    Q_PROPERTY(qint64 id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString postTypes MEMBER postTypes)
    Q_PROPERTY(QString broadcastStatus MEMBER broadcastStatus)
    Q_PROPERTY(QString dlboxType MEMBER dlboxType)
    Q_PROPERTY(QString miniSerial MEMBER miniSerial)
    Q_PROPERTY(QString free MEMBER free)
    Q_PROPERTY(QString dubbed MEMBER dubbed)
    Q_PROPERTY(QString orderBy MEMBER orderBy)

public:
    QString taxonomy = QStringLiteral("genres");
    qint64 id = 0;
    QString title = QString::fromUtf8("آرشیو");
    QString postTypes;
    QString broadcastStatus;
    QString dlboxType;
    QString miniSerial; // "on" or empty, as are free and dubbed
    QString free;
    QString dubbed;
    QString orderBy;

    // A genre's archive.
    static TaxonomyPostsArgs genre(qint64 id, const QString &name);
    // The record itself; a map read key by key; anything else the default record (genre 0, "آرشیو").
    // nullopt when a text key holds a value that is not text (the conversion fails).
    static std::optional<TaxonomyPostsArgs> fromExtra(const QVariant &extra);

    bool operator==(const TaxonomyPostsArgs &) const = default;
};

// The advanced search's filters; `network` is always 0 (nothing sets it).
struct SearchFilters
{
    Q_GADGET
    Q_PROPERTY(QString type MEMBER type)
    Q_PROPERTY(int genreId MEMBER genreId)
    Q_PROPERTY(int imdb MEMBER imdb)
    Q_PROPERTY(QString orderBy MEMBER orderBy)
    Q_PROPERTY(int country MEMBER country)
    Q_PROPERTY(int language MEMBER language)
    Q_PROPERTY(QString ageRate MEMBER ageRate)
    Q_PROPERTY(int network MEMBER network)
    Q_PROPERTY(QString actor MEMBER actor)
    Q_PROPERTY(QString director MEMBER director)
    Q_PROPERTY(bool isDubbed MEMBER isDubbed)
    Q_PROPERTY(int yearFrom MEMBER yearFrom)
    Q_PROPERTY(int yearTo MEMBER yearTo)
    Q_PROPERTY(bool hasChipFilters READ hasChipFilters)

public:
    QString type; // empty, "movies", "series", "animations" or "anime"
    int genreId = 0;
    int imdb = 0;
    QString orderBy = QStringLiteral("date");
    int country = 0;
    int language = 0;
    QString ageRate; // by name
    int network = 0;
    QString actor;
    QString director;
    bool isDubbed = false;
    int yearFrom = 0;
    int yearTo = 0;

    // Any filter that shows as a chip (the sort and the network do not).
    bool hasChipFilters() const;

    bool operator==(const SearchFilters &) const = default;
};

// The optional preset of "/search": a heading and the filters searched at once.
struct SearchLaunchArgs
{
    Q_GADGET
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(SearchFilters filters MEMBER filters)

public:
    QString title;
    SearchFilters filters;

    // The title page's two presets.
    static SearchLaunchArgs dubbed();
    static SearchLaunchArgs subtitled();

    bool operator==(const SearchLaunchArgs &) const = default;
};

// The two rankings of "/top-250/movies" and "/top-250/series".
enum class Top250Type { movies, series };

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
Q_DECLARE_METATYPE(RouteExtras::TaxonomyPostsArgs)
Q_DECLARE_METATYPE(RouteExtras::SearchFilters)
Q_DECLARE_METATYPE(RouteExtras::SearchLaunchArgs)
Q_DECLARE_METATYPE(RouteExtras::Top250Type)
Q_DECLARE_METATYPE(RouteExtras::UserListPosts)
