/*
 * Turns loosely typed route extras into the records that routes pass on. Values from QML arrive as
 * doubles, texts, bools or maps, so the shared helpers accept an integer in several forms. They
 * also tell a missing key apart from one that holds the wrong type. Each reader returns nullopt
 * when an extra cannot be read. One exception is TaxonomyPostsArgs::fromExtra, which gives the
 * default record for any extra that is not a map. The remaining functions build fixed search
 * presets and test which filters are set.
 */
#include "core/route_extras.h"

#include <QVariantMap>

#include <cmath>

namespace RouteExtras {

std::optional<qint64> asInteger(const QVariant &value)
{
    // Text is never an integer here, so "12" gives nullopt; callers that allow text call
    // parseInteger as a second step.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return value.toLongLong();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // The bound stays below 2^53, where every double is an exact integer. So 3.0 gives 3,
        // while 3.5, NaN and 1e16 give nullopt.
        if (std::isfinite(d) && std::trunc(d) == d && std::fabs(d) < 9.0e15)
            return qint64(d);
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

std::optional<qint64> parseInteger(const QString &text)
{
    bool ok = false;
    // Blanks around the number are dropped, so " 42 " gives 42. An empty text or "4a" sets ok to
    // false and gives nullopt.
    const qint64 n = text.trimmed().toLongLong(&ok);
    return ok ? std::optional<qint64>(n) : std::nullopt;
}

bool isText(const QVariant &value)
{
    return value.typeId() == QMetaType::QString;
}

bool isMap(const QVariant &value)
{
    return value.typeId() == QMetaType::QVariantMap;
}

namespace {

bool isAbsent(const QVariant &value)
{
    // A missing map key yields an invalid variant and a JS null yields a null one, so both count
    // as absent and take the fallback.
    return !value.isValid() || value.isNull();
}

// A text entry of a map: nullopt (failure) when present but not text.
std::optional<QString> textEntry(const QVariantMap &map, const QString &key, const QString &fallback)
{
    const QVariant value = map.value(key);
    if (isAbsent(value))
        return fallback;
    if (!isText(value))
        return std::nullopt;
    return value.toString();
}

QString flag(const QVariant &value)
{
    // Only a bool or a text counts: true, "on", "1" and "true" give "on". The number 1 or the text
    // "yes" gives an empty string.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? QStringLiteral("on") : QString();
    if (isText(value)) {
        const QString text = value.toString();
        if (text == QLatin1String("on") || text == QLatin1String("1") || text == QLatin1String("true"))
            return QStringLiteral("on");
    }
    return QString();
}

} // namespace

std::optional<TicketDetails> ticketDetails(const QVariant &extra)
{
    // The integer form is tried before the map form, so 7 gives {7, "ticket"}. A bare text "7" is
    // neither, so it gives nullopt.
    if (const auto id = asInteger(extra))
        return TicketDetails{*id, QStringLiteral("ticket")};
    if (!isMap(extra))
        return std::nullopt;
    const QVariantMap map = extra.toMap();
    const QVariant rawId = map.value(QStringLiteral("id"));
    std::optional<qint64> id = asInteger(rawId);
    if (!id && isText(rawId))
        id = parseInteger(rawId.toString());
    if (!id)
        return std::nullopt;
    const QVariant rawType = map.value(QStringLiteral("type"));
    QString type = QStringLiteral("ticket");
    // A map with "type" set to an empty text, or to a non-text value, keeps "ticket".
    if (isText(rawType) && !rawType.toString().isEmpty())
        type = rawType.toString();
    return TicketDetails{*id, type};
}

TaxonomyPostsArgs TaxonomyPostsArgs::genre(qint64 id, const QString &name)
{
    TaxonomyPostsArgs record;
    record.id = id;
    record.title = name;
    return record;
}

std::optional<TaxonomyPostsArgs> TaxonomyPostsArgs::fromExtra(const QVariant &extra)
{
    if (extra.metaType() == QMetaType::fromType<TaxonomyPostsArgs>())
        return extra.value<TaxonomyPostsArgs>();
    // An invalid variant or a number is not a failure here: it yields the default record in
    // taxonomy mode.
    if (!isMap(extra))
        return TaxonomyPostsArgs{};
    const QVariantMap map = extra.toMap();
    TaxonomyPostsArgs record;
    // The fallback here is empty, not the member default "genres", so a map without "taxonomy"
    // selects title-kind mode.
    const auto taxonomy = textEntry(map, QStringLiteral("taxonomy"), QString());
    const auto title = textEntry(map, QStringLiteral("title"), record.title);
    if (!taxonomy || !title)
        return std::nullopt;
    record.taxonomy = *taxonomy;
    record.title = *title;
    if (!record.taxonomy.isEmpty()) {
        const QVariant rawId = map.value(QStringLiteral("id"));
        // A taxonomy id that cannot be read falls to 0 instead of failing. A missing "id" converts
        // to an empty text, and "abc" does not parse, so both give 0.
        if (const auto id = asInteger(rawId))
            record.id = *id;
        else
            record.id = parseInteger(rawId.toString()).value_or(0);
        return record;
    }
    const auto postTypes = textEntry(map, QStringLiteral("postTypes"), QString());
    const auto broadcastStatus = textEntry(map, QStringLiteral("broadcastStatus"), QString());
    const auto dlboxType = textEntry(map, QStringLiteral("dlboxType"), QString());
    const auto orderBy = textEntry(map, QStringLiteral("orderBy"), QString());
    // A single non-text value in any of these keys fails the whole conversion, even when the other
    // keys are valid.
    if (!postTypes || !broadcastStatus || !dlboxType || !orderBy)
        return std::nullopt;
    record.postTypes = *postTypes;
    record.broadcastStatus = *broadcastStatus;
    record.dlboxType = *dlboxType;
    record.orderBy = *orderBy;
    record.miniSerial = flag(map.value(QStringLiteral("miniSerial")));
    record.free = flag(map.value(QStringLiteral("free")));
    record.dubbed = flag(map.value(QStringLiteral("dubbed")));
    // Title-kind mode always uses id 0, whatever the map's "id" holds.
    record.id = 0;
    return record;
}

bool SearchFilters::hasChipFilters() const
{
    // An actor or director of blanks only does not count, so {actor: "  "} alone gives false;
    // orderBy and network are never tested.
    return !type.isEmpty() || genreId != 0 || imdb != 0 || country != 0 || language != 0 || !ageRate.isEmpty()
        || !actor.trimmed().isEmpty() || !director.trimmed().isEmpty() || isDubbed || yearFrom != 0 || yearTo != 0;
}

SearchLaunchArgs SearchLaunchArgs::dubbed()
{
    SearchLaunchArgs args;
    args.title = QString::fromUtf8("دوبله فارسی");
    // Setting isDubbed makes hasChipFilters true for this preset, while the subtitled preset sets
    // no filter and stays false.
    args.filters.isDubbed = true;
    return args;
}

SearchLaunchArgs SearchLaunchArgs::subtitled()
{
    SearchLaunchArgs args;
    args.title = QString::fromUtf8("زیرنویس فارسی");
    return args;
}

std::optional<UserListPosts> userListPosts(const QVariant &extra)
{
    if (extra.metaType() == QMetaType::fromType<UserListPosts>())
        return extra.value<UserListPosts>();
    if (!isMap(extra))
        return std::nullopt;
    const QVariantMap map = extra.toMap();
    // contains tests the key, not its value, so {listId: null, id: 5} reads the null listId and
    // gives nullopt.
    const QVariant rawId = map.contains(QStringLiteral("listId")) ? map.value(QStringLiteral("listId"))
                                                                   : map.value(QStringLiteral("id"));
    std::optional<qint64> id = asInteger(rawId);
    if (!id && isText(rawId))
        id = parseInteger(rawId.toString());
    if (!id)
        return std::nullopt;
    const QVariant rawTitle = map.value(QStringLiteral("title"));
    // Unlike fromExtra, a non-text title is not a failure: a number 3 becomes the title "3".
    const QString title = isAbsent(rawTitle) ? QString::fromUtf8("لیست من") : rawTitle.toString();
    return UserListPosts{*id, title};
}

} // namespace RouteExtras
