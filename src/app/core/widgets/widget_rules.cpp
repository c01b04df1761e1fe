/*
 * Plain functions that decide what the shared widgets show: card titles and genre lines from post
 * data, the filter bar's entries and the label for a chosen value, the title-kind chips, and a
 * device's icon and name. A value that no lookup finds gets a fixed fallback label, so a widget
 * always has text.
 */
#include "core/widgets/widget_rules.h"

#include <QHash>

#include <algorithm>
#include <cmath>

namespace WidgetRules {

namespace {

QString u(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

double clamp01(double value)
{
    if (std::isnan(value))
        return 0.0;
    return std::clamp(value, 0.0, 1.0);
}

} // namespace

QString cardTitle(const Post &post)
{
    return post.faTitle.isEmpty() ? post.title : post.faTitle;
}

QString genreLine(const QList<int> &genreIds, const QList<Genre> &genres)
{
    if (genreIds.isEmpty() || genres.isEmpty())
        return {};
    QHash<int, QString> names;
    for (const Genre &genre : genres)
        names.insert(genre.id, genre.name); // a later entry with the same id wins
    QStringList picked;
    // Ids are taken in the post's order, and unknown or nameless ones are skipped. With ids [3,
    // 99, 5, 7] and 99 unknown, the line holds the names of 3 and 5 only.
    for (int id : genreIds) {
        const auto it = names.constFind(id);
        if (it == names.constEnd() || it->isEmpty())
            continue;
        picked.append(*it);
        if (picked.size() == 2)
            break;
    }
    return picked.join(u("، "));
}

bool releaseYearShown(const Post &post)
{
    const QString year = post.releaseYear();
    return !year.isEmpty() && year != QLatin1String("0");
}

bool hasHoverLayer(const Post &post)
{
    return !post.summary.isEmpty() || releaseYearShown(post);
}

double watchProgress(double percentage)
{
    return clamp01(percentage / 100.0);
}

QString remainingText(const QString &remainingTime)
{
    // An empty time gives an empty text rather than the suffix alone.
    return remainingTime.isEmpty() ? QString() : remainingTime + u(" مانده");
}

QList<FilterEntry> orderEntries()
{
    return {
        {u("مرتب‌سازی"), QString(), 0},
        {u("جدید‌ترین"), QStringLiteral("date"), 0},
        {u("به‌روز‌ترین"), QStringLiteral("modified"), 0},
        {u("سال انتشار"), QStringLiteral("release"), 0},
        {u("امتیاز IMDb"), QStringLiteral("imdb_rate"), 0},
        {u("محبوب‌ترین"), QStringLiteral("popular"), 0},
    };
}

QList<FilterEntry> imdbEntries()
{
    return {
        {u("همه امتیاز‌ها"), QString(), 0}, {u("بالای ۹"), QString(), 9}, {u("بالای ۸"), QString(), 8},
        {u("بالای ۷"), QString(), 7},      {u("بالای ۶"), QString(), 6}, {u("بالای ۵"), QString(), 5},
    };
}

QList<FilterEntry> genreEntries(const QList<Genre> &genres)
{
    QList<FilterEntry> out{{u("همه ژانر‌ها"), QString(), 0}};
    for (const Genre &genre : genres)
        out.append({genre.name, QString(), genre.id});
    return out;
}

QString orderLabel(const QString &orderBy)
{
    const auto entries = orderEntries();
    // Index 0 is the placeholder. Any key not among the other entries, including an empty one,
    // gives the placeholder's label.
    for (qsizetype i = 1; i < entries.size(); ++i) {
        if (entries[i].key == orderBy)
            return entries[i].label;
    }
    return entries.front().label;
}

QString imdbLabel(int imdb)
{
    // 0 matches the all-ratings entry. A rating with no entry, such as 4, gives the generic IMDb
    // label.
    for (const FilterEntry &entry : imdbEntries()) {
        if (entry.value == imdb)
            return entry.label;
    }
    return u("امتیاز IMDb");
}

QString genreValueLabel(int genreId, const QList<Genre> &genres)
{
    // Id 0 means no genre is chosen. An id missing from the list gives a generic label, not a
    // number.
    if (genreId == 0)
        return u("همه ژانر‌ها");
    for (const Genre &genre : genres) {
        if (genre.id == genreId)
            return genre.name;
    }
    return u("ژانر");
}

QList<TypeChip> typeChips()
{
    return {
        {u("همه"), std::nullopt},
        {u("فیلم"), PostType::movie},
        {u("سریال"), PostType::series},
        {u("انیمیشن"), PostType::animation},
        {u("انیمه"), PostType::anime},
    };
}

DeviceIcon iconForDevice(const Device &device)
{
    // Type and name are joined and lower-cased, so a word in either one matches. TV words are
    // tested before browser words, so "Web TV" gets the television icon, and anything else gets
    // the laptop.
    const QString probe = (device.type + QLatin1Char(' ') + device.name).toLower();
    const auto any = [&probe](std::initializer_list<const char *> words) {
        return std::any_of(words.begin(), words.end(),
                           [&probe](const char *w) { return probe.contains(QLatin1String(w)); });
    };
    if (any({"tv", "television", "smarttv", "androidtv"}))
        return DeviceIcon::Television;
    if (any({"chrome", "firefox", "safari", "edge", "browser", "web"}))
        return DeviceIcon::Browser;
    return DeviceIcon::Laptop;
}

QString deviceName(const Device &device)
{
    return device.name.isEmpty() ? u("دستگاه") : device.name;
}

} // namespace WidgetRules
