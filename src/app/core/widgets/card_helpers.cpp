#include "core/widgets/card_helpers.h"

#include "data/local/temp_db.h"
#include "data/remote/model/user/dashboard.h"
#include "data/remote/model/user/play_status.h"
#include "data/remote/model/videos/post.h"
#include "screen/main/bloc/main_layout_logic.h"

using namespace MainLayoutLogic;

namespace {

QList<int> intList(const QVariant &value)
{
    QList<int> out;
    for (const QVariant &v : value.toList())
        out.append(v.toInt());
    return out;
}

QVariantList variantList(const QList<int> &values)
{
    QVariantList out;
    for (int v : values)
        out.append(v);
    return out;
}

QVariantList entriesToVariant(const QList<FilterEntry> &entries)
{
    QVariantList out;
    for (const FilterEntry &e : entries) {
        out.append(QVariantMap{{QStringLiteral("label"), e.label},
                               {QStringLiteral("key"), e.key},
                               {QStringLiteral("value"), e.value}});
    }
    return out;
}

Device deviceFromMap(const QVariantMap &map)
{
    Device device;
    device.name = map.value(QStringLiteral("name")).toString();
    device.type = map.value(QStringLiteral("type")).toString();
    return device;
}

} // namespace

QVariantMap ZelmoraCards::postToMap(const Post &post)
{
    return {{QStringLiteral("id"), post.id},
            {QStringLiteral("title"), post.title},
            {QStringLiteral("faTitle"), post.faTitle},
            {QStringLiteral("thumbnail"), post.thumbnail},
            {QStringLiteral("bgThumbnail"), post.bgThumbnail},
            {QStringLiteral("imdbRate"), post.imdbRate},
            {QStringLiteral("hasDubbed"), post.hasDubbed},
            {QStringLiteral("genresId"), variantList(post.genresId)},
            {QStringLiteral("years"), variantList(post.years)},
            {QStringLiteral("summary"), post.summary}};
}

Post ZelmoraCards::postFromMap(const QVariantMap &map)
{
    Post post;
    post.id = map.value(QStringLiteral("id")).toInt();
    post.title = map.value(QStringLiteral("title")).toString();
    post.faTitle = map.value(QStringLiteral("faTitle")).toString();
    post.thumbnail = map.value(QStringLiteral("thumbnail")).toString();
    post.bgThumbnail = map.value(QStringLiteral("bgThumbnail")).toString();
    post.imdbRate = map.value(QStringLiteral("imdbRate")).toString();
    post.hasDubbed = map.value(QStringLiteral("hasDubbed")).toBool();
    post.genresId = intList(map.value(QStringLiteral("genresId")));
    post.years = intList(map.value(QStringLiteral("years")));
    post.summary = map.value(QStringLiteral("summary")).toString();
    return post;
}

QVariant ZelmoraCards::routePost(const QVariantMap &post) const
{
    return QVariant::fromValue(postFromMap(post));
}

QVariantMap ZelmoraCards::playStatusToMap(const PlayStatus &status)
{
    return {{QStringLiteral("post"), postToMap(status.post)},
            {QStringLiteral("remainingTime"), status.remainingTime},
            {QStringLiteral("watchPercentage"), status.watchPercentage}};
}

QString ZelmoraCards::cardTitle(const QVariantMap &post) const
{
    return MainLayoutLogic::cardTitle(postFromMap(post));
}

QVariantMap ZelmoraCards::cardInfo(const QVariantMap &map, bool withGenres) const
{
    const Post post = postFromMap(map);
    return {{QStringLiteral("title"), MainLayoutLogic::cardTitle(post)},
            {QStringLiteral("genre"), withGenres ? MainLayoutLogic::genreLine(post.genresId, TempDb::genres) : QString()},
            {QStringLiteral("year"), post.releaseYear()},
            {QStringLiteral("yearShown"), MainLayoutLogic::releaseYearShown(post)},
            {QStringLiteral("hasHoverLayer"), MainLayoutLogic::hasHoverLayer(post)}};
}

QString ZelmoraCards::genreLine(const QVariantMap &post) const
{
    return MainLayoutLogic::genreLine(intList(post.value(QStringLiteral("genresId"))), TempDb::genres);
}

QString ZelmoraCards::releaseYear(const QVariantMap &post) const
{
    return postFromMap(post).releaseYear();
}

bool ZelmoraCards::releaseYearShown(const QVariantMap &post) const
{
    return MainLayoutLogic::releaseYearShown(postFromMap(post));
}

bool ZelmoraCards::hasHoverLayer(const QVariantMap &post) const
{
    return MainLayoutLogic::hasHoverLayer(postFromMap(post));
}

double ZelmoraCards::watchProgress(double percentage) const
{
    return MainLayoutLogic::watchProgress(percentage);
}

QString ZelmoraCards::remainingText(const QString &remainingTime) const
{
    return MainLayoutLogic::remainingText(remainingTime);
}

QString ZelmoraCards::backdrop(const QVariantMap &post) const
{
    const QString bg = post.value(QStringLiteral("bgThumbnail")).toString();
    return bg.isEmpty() ? post.value(QStringLiteral("thumbnail")).toString() : bg;
}

QVariantList ZelmoraCards::typeChips() const
{
    QVariantList out;
    for (const TypeChip &chip : MainLayoutLogic::typeChips()) {
        out.append(QVariantMap{{QStringLiteral("label"), chip.label},
                               {QStringLiteral("type"), chip.type ? int(*chip.type) : -1}});
    }
    return out;
}

QVariantList ZelmoraCards::orderEntries() const
{
    return entriesToVariant(MainLayoutLogic::orderEntries());
}

QVariantList ZelmoraCards::imdbEntries() const
{
    return entriesToVariant(MainLayoutLogic::imdbEntries());
}

QVariantList ZelmoraCards::genreEntries() const
{
    return entriesToVariant(MainLayoutLogic::genreEntries(TempDb::genres));
}

QString ZelmoraCards::orderLabel(const QString &orderBy) const
{
    return MainLayoutLogic::orderLabel(orderBy);
}

QString ZelmoraCards::imdbLabel(int imdb) const
{
    return MainLayoutLogic::imdbLabel(imdb);
}

QString ZelmoraCards::genreValueLabel(int genreId) const
{
    return MainLayoutLogic::genreValueLabel(genreId, TempDb::genres);
}

QString ZelmoraCards::deviceName(const QVariantMap &device) const
{
    return MainLayoutLogic::deviceName(deviceFromMap(device));
}

QString ZelmoraCards::deviceIcon(const QVariantMap &device) const
{
    switch (iconForDevice(deviceFromMap(device))) {
    case DeviceIcon::Television:
        return QStringLiteral("tv");
    case DeviceIcon::Browser:
        return QStringLiteral("globe");
    case DeviceIcon::Laptop:
        break;
    }
    return QStringLiteral("laptop");
}
