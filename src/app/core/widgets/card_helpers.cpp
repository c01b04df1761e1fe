/*
 * Gives QML one singleton whose calls pass the cards' texts, filter entries, labels and device
 * names through to WidgetRules, adding the genre list from a shared TempDb where a rule needs it.
 * QML gets it only through create(), which installs the card art provider on the engine before it
 * returns an instance over the locator's TempDb. The only logic of its own is the backdrop
 * fallback, the size check on the watching frame and the mapping of device kinds to icon names.
 */
#include "core/widgets/card_helpers.h"

#include "core/widgets/card_art.h"
#include "data/local/temp_db.h"
#include "data/remote/model/user/dashboard.h"
#include "core/widgets/widget_rules.h"
#include "utils/locator.h"

using namespace WidgetRules;

ZelmoraCards::ZelmoraCards(std::shared_ptr<const TempDb> tempDb, QObject *parent)
    : QObject(parent), m_tempDb(std::move(tempDb))
{
}

ZelmoraCards *ZelmoraCards::create(QQmlEngine *engine, QJSEngine *)
{
    // The continue-watching card asks this singleton for its frame before the picture loads.
    CardArtProvider::ensureInstalled(engine);
    // Made without a QObject parent.
    return new ZelmoraCards(locator().getShared<TempDb>(), nullptr);
}

QString ZelmoraCards::cardTitle(const Post &post) const
{
    return WidgetRules::cardTitle(post);
}

double ZelmoraCards::watchProgress(double percentage) const
{
    return WidgetRules::watchProgress(percentage);
}

QString ZelmoraCards::remainingText(const QString &remainingTime) const
{
    return WidgetRules::remainingText(remainingTime);
}

QString ZelmoraCards::backdrop(const Post &post) const
{
    // An empty bgThumbnail gives thumbnail, which may itself be empty.
    return post.bgThumbnail.isEmpty() ? post.thumbnail : post.bgThumbnail;
}

QUrl ZelmoraCards::watchingFrame(qreal width, qreal height, const QColor &corner) const
{
    // A zero or negative size, as before layout gives the card one, yields an empty URL rather
    // than a frame request.
    if (width <= 0 || height <= 0)
        return {};
    return CardArtProvider::frameUrl(QSizeF(width, height), CardArtProvider::kWatchingRadius, corner);
}

QList<TypeChip> ZelmoraCards::typeChips() const
{
    return WidgetRules::typeChips();
}

QList<FilterEntry> ZelmoraCards::orderEntries() const
{
    return WidgetRules::orderEntries();
}

QList<FilterEntry> ZelmoraCards::imdbEntries() const
{
    return WidgetRules::imdbEntries();
}

QList<FilterEntry> ZelmoraCards::genreEntries() const
{
    // Read from the TempDb at each call, so the entries follow its current genres.
    return WidgetRules::genreEntries(m_tempDb->genres);
}

QString ZelmoraCards::orderLabel(const QString &orderBy) const
{
    return WidgetRules::orderLabel(orderBy);
}

QString ZelmoraCards::imdbLabel(int imdb) const
{
    return WidgetRules::imdbLabel(imdb);
}

QString ZelmoraCards::genreValueLabel(int genreId) const
{
    return WidgetRules::genreValueLabel(genreId, m_tempDb->genres);
}

QString ZelmoraCards::deviceName(const Device &device) const
{
    return WidgetRules::deviceName(device);
}

QString ZelmoraCards::deviceIcon(const Device &device) const
{
    // Laptop falls through to the return after the switch, which also takes any value not listed
    // here.
    switch (iconForDevice(device)) {
    case DeviceIcon::Television:
        return QStringLiteral("tv");
    case DeviceIcon::Browser:
        return QStringLiteral("globe");
    case DeviceIcon::Laptop:
        break;
    }
    return QStringLiteral("laptop");
}
