/*
 * Builds the player's episode chooser from a title's seasons. Each season card holds one section
 * per source type, in the fixed kTypes order, and each section shows the highest-numbered quality
 * that passes the quality and language filters. setSession or setup supplies the data and resets
 * every filter and open mark. Each select, cycle, choose and toggle call changes one piece of
 * state and emits changed. seasons() rebuilds every card from that state each time it is read. The
 * open section is remembered per season under a string key, so each season keeps its own open
 * section across card toggles.
 */
#include "screen/player/player_seasons_chooser.h"

#include "core/widgets/widget_helpers.h"
#include "screen/player/player_session.h"

#include <algorithm>

namespace {

// One type section's fixed look: its heading text, its icon file (turned into a URL by
// zelmoraImageUrl when a card is built) and whether it is drawn accented.
struct TypeEntry
{
    MovieType type;
    const char *title;
    const char *icon;
    bool accent;
};

// The fixed order of the type sections.
const TypeEntry kTypes[] = {
    {MovieType::dubbed, "نسخه دوبله فارسی", "post_dubbed.svg", true},
    {MovieType::subtitle, "نسخه زیرنویس چسبیده", "post_subtitle.svg", true},
    {MovieType::screen, "نسخه پرده", "player/player_cinema.svg", false},
    {MovieType::native_, "نسخه اصلی", "player/player_play.svg", false},
};

// The key of a season in m_openSections; season 2 gives "s2".
QString seasonKey(int season)
{
    return QStringLiteral("s") + QString::number(season);
}

// Labels ordered by their first number, highest first; equal numbers keep their order.
void sortByNumber(QStringList &labels)
{
    std::stable_sort(labels.begin(), labels.end(), [](const QString &a, const QString &b) {
        return SeriesDownloadBox::episodeNameSortKey(a) > SeriesDownloadBox::episodeNameSortKey(b);
    });
}

} // namespace

PlayerSeasonsChooser::PlayerSeasonsChooser(QObject *parent) : QObject(parent) {}

void PlayerSeasonsChooser::setSession(PlayerSession *session)
{
    // Only the first non-null session is taken; a null and every later call are ignored.
    if (!session || m_session)
        return;
    m_session = session;
    const PostDetails &post = session->args().post;
    // The marks are the session's while it is open; it closes before it goes (its page leaving), and
    // the chooser lets go of it then.
    setup(post.seriesDlbox.value_or(QList<Season>()), session->seasonIndex(), session->episodeIndex(),
          session->type(), session->watchedMarks());
    // Dropping m_watched stops cells from reading the closed session's marks; with an empty
    // function every cell shows as unwatched.
    connect(session, &BlocBase::closed, this, [this] {
        m_session = nullptr;
        m_watched = {};
    });
}

void PlayerSeasonsChooser::setup(QList<Season> seasons, int currentSeason, int currentEpisode, MovieType currentType,
                                 std::function<bool(int, int)> watched)
{
    m_seasons = std::move(seasons);
    m_currentSeason = currentSeason;
    m_currentEpisode = currentEpisode;
    m_currentType = currentType;
    m_watched = std::move(watched);
    // Every filter and open mark starts over: all seasons, all qualities, both language toggles
    // off, and only the playing season's card open.
    m_seasonFilter = 0;
    m_quality.reset();
    m_subtitle = false;
    m_dub = false;
    m_openSections.clear();
    m_openSeason = currentSeason;
    // The type that plays opens in the season that plays, else its first type.
    std::optional<int> open;
    if (!m_seasons.isEmpty()) {
        // An out-of-range season is clamped only for looking up its types; the mark below is still
        // stored under the unclamped index.
        const int season = std::clamp(currentSeason, 0, int(m_seasons.size()) - 1);
        // position counts only the types this season has. For example, a season with subtitle and
        // native_ items and currentType native_: dubbed is skipped, subtitle sets open to 0 and
        // position to 1, and native_ then matches, giving open = 1.
        int position = 0;
        for (const TypeEntry &entry : kTypes) {
            if (m_seasons[season].items.listByType(entry.type).isEmpty())
                continue;
            if (!open)
                open = 0;
            if (entry.type == currentType) {
                open = position;
                break;
            }
            ++position;
        }
    }
    // With no seasons, open stays nullopt, so no section is open. When the playing type is absent,
    // it stays 0, the first type present.
    m_openSections.insert(seasonKey(currentSeason), open);
    Q_EMIT changed();
}

QString PlayerSeasonsChooser::qualityLabel(const QualityInfo &quality)
{
    const QString main = quality.mainQuality.trimmed();
    // mainQuality wins when it has non-space text; otherwise the trimmed quality field is used,
    // which may itself be empty.
    return main.isEmpty() ? quality.quality.trimmed() : main;
}

bool PlayerSeasonsChooser::matchesType(MovieType type) const
{
    // With either toggle on, only the subtitle and dubbed types can pass, each by its own toggle,
    // so screen and native_ sections vanish.
    if (!m_subtitle && !m_dub)
        return true;
    if (type == MovieType::subtitle)
        return m_subtitle;
    if (type == MovieType::dubbed)
        return m_dub;
    return false;
}

QStringList PlayerSeasonsChooser::seasonOptions() const
{
    // Option 0 is the all-seasons entry, so option n stands for season index n-1; m_seasonFilter
    // and selectSeason use the same offset.
    QStringList options{QStringLiteral("همه لینک ها")};
    for (const Season &season : m_seasons)
        options.append(QStringLiteral("فصل ") + season.name);
    return options;
}

QString PlayerSeasonsChooser::seasonPill() const
{
    const QStringList options = seasonOptions();
    // The list always holds option 0, so size-1 is never negative and the clamp keeps the index in
    // range.
    return options.value(std::clamp(m_seasonFilter, 0, int(options.size()) - 1));
}

QStringList PlayerSeasonsChooser::qualityOptions() const
{
    QStringList labels;
    for (int s = 0; s < m_seasons.size(); ++s) {
        // A filter of 0 keeps every season; a filter of 3 keeps only index 2.
        if (m_seasonFilter > 0 && s != m_seasonFilter - 1)
            continue;
        for (const TypeEntry &entry : kTypes) {
            if (!matchesType(entry.type))
                continue;
            for (const QualityInfo &quality : m_seasons[s].items.listByType(entry.type)) {
                const QString label = qualityLabel(quality);
                // Empty labels are dropped, and a label found in several seasons or types is
                // listed once.
                if (!label.isEmpty() && !labels.contains(label))
                    labels.append(label);
            }
        }
    }
    sortByNumber(labels);
    return labels;
}

std::optional<QString> PlayerSeasonsChooser::effectiveQuality() const
{
    // A chosen quality that the current season and language filters no longer offer counts as no
    // filter. m_quality itself is kept, so the filter applies again once that quality is offered
    // again.
    if (m_quality && qualityOptions().contains(*m_quality))
        return m_quality;
    return std::nullopt;
}

QString PlayerSeasonsChooser::qualityPill() const
{
    const auto quality = effectiveQuality();
    return quality ? QStringLiteral("کیفیت ") + *quality : QStringLiteral("همه کیفیت‌ها");
}

QList<PlayerSeasonsChooser::Section> PlayerSeasonsChooser::filteredSections(int season) const
{
    QList<Section> sections;
    if (season < 0 || season >= m_seasons.size())
        return sections;
    const auto quality = effectiveQuality();
    for (const TypeEntry &entry : kTypes) {
        if (!matchesType(entry.type))
            continue;
        const QualityInfo *best = nullptr;
        qint64 bestKey = -1;
        for (const QualityInfo &item : m_seasons[season].items.listByType(entry.type)) {
            const QString label = qualityLabel(item);
            if (quality && label != *quality)
                continue;
            // The highest-numbered quality; the first of equals.
            const qint64 key = SeriesDownloadBox::episodeNameSortKey(label);
            // The strict > keeps the first item among equal keys; the first item always wins
            // against the -1 start.
            if (!best || key > bestKey) {
                best = &item;
                bestKey = key;
            }
        }
        // A type with no passing item gets no section, so section positions in a card count only
        // the types shown.
        if (best)
            sections.append({entry.type, best});
    }
    return sections;
}

QList<int> PlayerSeasonsChooser::visibleSeasons() const
{
    QList<int> visible;
    for (int s = 0; s < m_seasons.size(); ++s) {
        if (m_seasonFilter > 0 && s != m_seasonFilter - 1)
            continue;
        // Seasons left without any section get no card.
        if (!filteredSections(s).isEmpty())
            visible.append(s);
    }
    return visible;
}

int PlayerSeasonsChooser::episodeIndexOf(int season, MovieType type, const MovieInfo &item, int position) const
{
    if (season < 0 || season >= m_seasons.size())
        return position;
    const int index = m_seasons[season].items.indexOfEpisode(type, item);
    // indexOfEpisode answers -1 when the item is not found; the cell then answers its place in the
    // shown list.
    return index >= 0 ? index : position;
}

QList<SeasonCard> PlayerSeasonsChooser::seasons() const
{
    QList<SeasonCard> out;
    for (const int s : visibleSeasons()) {
        SeasonCard season;
        season.season = s;
        season.title = QStringLiteral("فصل ") + m_seasons[s].name;
        season.open = m_openSeason == s;
        // A season never stored reads as nullopt, which equals no position, so none of its
        // sections is open.
        const std::optional<int> openSection = m_openSections.value(seasonKey(s));
        const QList<Section> filtered = filteredSections(s);
        for (int p = 0; p < filtered.size(); ++p) {
            const Section &section = filtered[p];
            // Each section's type comes from kTypes, so the lookup always finds its entry.
            const TypeEntry *entry = std::find_if(std::begin(kTypes), std::end(kTypes),
                                                  [&](const TypeEntry &e) { return e.type == section.type; });
            SeasonCardSection shown;
            shown.type = static_cast<int>(section.type);
            shown.title = QString::fromUtf8(entry->title);
            shown.icon = zelmoraImageUrl(QString::fromUtf8(entry->icon));
            shown.accent = entry->accent;
            shown.open = openSection == p;
            const QList<MovieInfo> &items = section.quality->episodes;
            for (int i = 0; i < items.size(); ++i) {
                // The label numbers cells 1, 2, 3 by list position, while the answered index may
                // differ when the shown quality skips episodes.
                const int episode = episodeIndexOf(s, section.type, items[i], i);
                shown.episodes.append({items[i].episodeLabel(i + 1), episode, m_watched && m_watched(s, episode),
                                       s == m_currentSeason && episode == m_currentEpisode
                                           && section.type == m_currentType});
            }
            season.sections.append(shown);
        }
        out.append(season);
    }
    return out;
}

void PlayerSeasonsChooser::storeOpenSection(int season, std::optional<int> position, bool keepStored)
{
    const QString key = seasonKey(season);
    // With keepStored, a season that already has a mark keeps it, including a stored "none". Only
    // a season never seen gets its first section opened.
    if (keepStored && m_openSections.contains(key))
        return;
    m_openSections.insert(key, position);
}

void PlayerSeasonsChooser::selectSeason(int option)
{
    // Out-of-range options are ignored and emit nothing.
    if (option < 0 || option >= seasonOptions().size())
        return;
    m_seasonFilter = option;
    // Option 0 (all seasons) leaves the open card as it was.
    if (option > 0) {
        m_openSeason = option - 1;
        storeOpenSection(option - 1, 0, true);
    }
    Q_EMIT changed();
}

void PlayerSeasonsChooser::cycleSeason(int step)
{
    const int count = int(seasonOptions().size());
    if (count <= 1)
        return;
    // The double modulo wraps negative steps: with filter 0, step -1 and 4 options, (-1 % 4 + 4) %
    // 4 = 3. A count of 1 means there are no seasons.
    selectSeason(((m_seasonFilter + step) % count + count) % count);
}

void PlayerSeasonsChooser::chooseQuality(const QString &value)
{
    // "__all__" is the view's sentinel for clearing the filter; any other string is kept even when
    // no option matches it.
    if (value == QLatin1String("__all__"))
        m_quality.reset();
    else
        m_quality = value;
    Q_EMIT changed();
}

void PlayerSeasonsChooser::toggleSubtitle()
{
    m_subtitle = !m_subtitle;
    Q_EMIT changed();
}

void PlayerSeasonsChooser::toggleDub()
{
    m_dub = !m_dub;
    Q_EMIT changed();
}

void PlayerSeasonsChooser::toggleSeasonCard(int season)
{
    // Only one card is open at a time: opening another season replaces m_openSeason, and toggling
    // the open one closes all cards.
    if (m_openSeason == season) {
        m_openSeason.reset();
    } else {
        m_openSeason = season;
        storeOpenSection(season, 0, true);
    }
    Q_EMIT changed();
}

void PlayerSeasonsChooser::toggleSection(int season, int position)
{
    const QString key = seasonKey(season);
    // Toggling the open position stores an explicit nullopt, which storeOpenSection then keeps
    // when the card is opened again.
    if (m_openSections.value(key) == position)
        m_openSections.insert(key, std::nullopt);
    else
        m_openSections.insert(key, position);
    Q_EMIT changed();
}
