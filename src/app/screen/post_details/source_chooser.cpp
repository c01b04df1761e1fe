/*
 * Holds the rules of the source chooser and the SourceChooser object that applies them. The rules
 * in SourceChooserRules work on the title's sources (a film's box or a series' seasons) and a
 * SourceChooserState of filters and expanded parts. They decide which kinds pass the Persian
 * filters, which quality labels exist, which sections and seasons survive, and the pill and menu
 * texts. SourceChooser keeps the sources and the state. Each mutator changes the state and then
 * calls refresh, which rebuilds the whole SourceChooserView and emits changed.
 */
#include "screen/post_details/source_chooser.h"

#include "utils/bidi_text.h"

#include <algorithm>

namespace SourceChooserRules {

// The fixed order of kinds (dubbed, subtitled, screen, original) that every section list and
// quality collection walks; only the first two set the accent flag.
const QList<ChooserKind> &kindsInOrder()
{
    static const QList<ChooserKind> kinds{
        {MovieType::dubbed, QStringLiteral("نسخه دوبله فارسی"), QStringLiteral("post_dubbed.svg"), true},
        {MovieType::subtitle, QStringLiteral("نسخه زیرنویس چسبیده"), QStringLiteral("post_subtitle.svg"), true},
        {MovieType::screen, QStringLiteral("نسخه پرده"), QStringLiteral("cinema_film.svg"), false},
        {MovieType::native_, QStringLiteral("نسخه اصلی"), QStringLiteral("play.svg"), false},
    };
    return kinds;
}

QString qualityLabel(const QString &mainQuality, const QString &quality)
{
    // The trimmed main quality wins when it has text, else the trimmed quality; with both blank
    // the label is empty.
    const QString main = mainQuality.trimmed();
    return main.isEmpty() ? quality.trimmed() : main;
}

QString qualityLabel(const MovieInfo &item)
{
    return qualityLabel(item.mainQuality, item.quality);
}

QString qualityLabel(const QualityInfo &quality)
{
    return qualityLabel(quality.mainQuality, quality.quality);
}

QStringList orderedByNumber(QStringList labels)
{
    // Stable sort by episodeNameSortKey, descending, so equal keys keep their collection order.
    std::stable_sort(labels.begin(), labels.end(), [](const QString &a, const QString &b) {
        return SeriesDownloadBox::episodeNameSortKey(a) > SeriesDownloadBox::episodeNameSortKey(b);
    });
    return labels;
}

QList<QualityInfo> orderedByNumber(QList<QualityInfo> qualities)
{
    std::stable_sort(qualities.begin(), qualities.end(), [](const QualityInfo &a, const QualityInfo &b) {
        return SeriesDownloadBox::episodeNameSortKey(qualityLabel(a))
               > SeriesDownloadBox::episodeNameSortKey(qualityLabel(b));
    });
    return qualities;
}

bool matchesType(const SourceChooserState &state, MovieType type)
{
    // With neither Persian filter on, every kind passes. With either on, only the kinds whose
    // filter is on pass, so screen and original are hidden; for example, subtitle on and dub off
    // keeps only subtitle.
    if (!state.persianSubtitle && !state.persianDub)
        return true;
    switch (type) {
    case MovieType::subtitle:
        return state.persianSubtitle;
    case MovieType::dubbed:
        return state.persianDub;
    case MovieType::native_:
    case MovieType::screen:
        return false;
    }
    return false;
}

namespace {

void collect(QStringList &out, const QString &label)
{
    // Skips empty labels and duplicates, keeping first-seen order.
    if (!label.isEmpty() && !out.contains(label))
        out.append(label);
}

bool seasonInSelection(const SourceChooserState &state, int index)
{
    // selectedSeason is 1-based with 0 meaning all seasons, so index i is in the selection when it
    // is 0 or i + 1.
    return state.selectedSeason == 0 || state.selectedSeason == index + 1;
}

} // namespace

QStringList qualityOptions(const ChooserSources &sources, const SourceChooserState &state)
{
    QStringList labels;
    // The selected quality is not applied while collecting, so the menu lists every quality the
    // type and season filters allow.
    if (!sources.isSeries) {
        if (!sources.movieBox)
            return {};
        for (const ChooserKind &kind : kindsInOrder()) {
            if (!matchesType(state, kind.type))
                continue;
            for (const MovieInfo &item : sources.movieBox->listByType(kind.type))
                collect(labels, qualityLabel(item));
        }
        return orderedByNumber(labels);
    }
    for (int i = 0; i < sources.seasons.size(); ++i) {
        if (!seasonInSelection(state, i))
            continue;
        for (const ChooserKind &kind : kindsInOrder()) {
            if (!matchesType(state, kind.type))
                continue;
            for (const QualityInfo &quality : sources.seasons[i].items.listByType(kind.type))
                collect(labels, qualityLabel(quality));
        }
    }
    return orderedByNumber(labels);
}

std::optional<QString> effectiveSelectedQuality(const ChooserSources &sources, const SourceChooserState &state)
{
    // A stored quality that the current filters no longer offer counts as none, without being
    // cleared from the state.
    if (!state.selectedQuality || !qualityOptions(sources, state).contains(*state.selectedQuality))
        return std::nullopt;
    return state.selectedQuality;
}

QStringList seasonOptions(const QList<Season> &seasons)
{
    // Entry 0 is all seasons, so entry i + 1 names seasons[i], matching the selectedSeason
    // numbering.
    QStringList options{QStringLiteral("همه\u200cی فصل\u200cها")};
    for (const Season &season : seasons)
        options.append(QStringLiteral("فصل ") + season.name);
    return options;
}

QString seasonPillText(const QList<Season> &seasons, const SourceChooserState &state)
{
    const QStringList options = seasonOptions(seasons);
    // The clamp keeps an out-of-range selection inside the list: selectedSeason 5 with two seasons
    // shows entry 2.
    return options.at(std::clamp(state.selectedSeason, 0, int(options.size()) - 1));
}

QString qualityPillText(const std::optional<QString> &effective)
{
    return effective ? QStringLiteral("کیفیت ") + BidiText::isolateLatinRuns(*effective)
                     : QStringLiteral("همه کیفیت\u200cها");
}

namespace {

bool matchesQuality(const std::optional<QString> &effective, const QString &label)
{
    return !effective || *effective == label;
}

} // namespace

QList<MovieSection> filteredMovieSections(const MovieDownloadBox &box, const SourceChooserState &state,
                                          const std::optional<QString> &effective)
{
    QList<MovieSection> out;
    for (const ChooserKind &kind : kindsInOrder()) {
        if (!matchesType(state, kind.type))
            continue;
        // fullIndexes records each kept item's position in the kind's unfiltered list, so a
        // filtered row maps back to the box.
        MovieSection section{kind, {}, {}};
        const QList<MovieInfo> &list = box.listByType(kind.type);
        for (int i = 0; i < list.size(); ++i) {
            if (matchesQuality(effective, qualityLabel(list[i]))) {
                section.items.append(list[i]);
                section.fullIndexes.append(i);
            }
        }
        // A kind left with no items after the quality filter gets no section.
        if (!section.items.isEmpty())
            out.append(section);
    }
    return out;
}

QList<SeriesSection> filteredSeriesSections(const SeriesDownloadBox &box, const SourceChooserState &state,
                                            const std::optional<QString> &effective)
{
    QList<SeriesSection> out;
    for (const ChooserKind &kind : kindsInOrder()) {
        if (!matchesType(state, kind.type))
            continue;
        QList<QualityInfo> kept;
        for (const QualityInfo &quality : box.listByType(kind.type)) {
            if (matchesQuality(effective, qualityLabel(quality)))
                kept.append(quality);
        }
        if (kept.isEmpty())
            continue;
        // With a quality chosen, the section shows the first match after ordering; with all
        // qualities, the matches are merged into one episode list.
        const QualityInfo shown =
            effective ? orderedByNumber(kept).first() : SeriesDownloadBox::mergeEpisodesAcrossQualities(kept);
        out.append(SeriesSection{kind, shown});
    }
    return out;
}

QList<int> seasonsInView(const QList<Season> &seasons, const SourceChooserState &state,
                         const std::optional<QString> &effective)
{
    QList<int> out;
    for (int i = 0; i < seasons.size(); ++i) {
        // A season is in view only when it is selected and keeps at least one section under the
        // filters.
        if (seasonInSelection(state, i) && !filteredSeriesSections(seasons[i].items, state, effective).isEmpty())
            out.append(i);
    }
    return out;
}

void selectSeason(SourceChooserState &state, int index)
{
    state.selectedSeason = index;
    // Choosing a single season also expands its card; choosing all leaves the expanded card as it
    // was.
    if (index > 0)
        state.expandedSeason = index - 1;
}

void cycleSeason(SourceChooserState &state, int step, int seasonCount)
{
    // n counts the all-seasons option plus each season. The double modulo wraps negative steps:
    // with three seasons, selection 0 and step -1, ((0 - 1) % 4 + 4) % 4 = 3, the last season.
    const int n = seasonCount + 1;
    if (n <= 1)
        return;
    selectSeason(state, ((state.selectedSeason + step) % n + n) % n);
}

void toggleSection(SourceChooserState &state, const QString &key, int index)
{
    const auto open = state.expandedSections.constFind(key);
    // At most one open section per key: toggling the open index closes it, and any other index
    // replaces it.
    if (open != state.expandedSections.constEnd() && *open == index)
        state.expandedSections.remove(key);
    else
        state.expandedSections.insert(key, index);
}

void toggleSeason(SourceChooserState &state, int index)
{
    if (state.expandedSeason == index)
        state.expandedSeason.reset();
    else
        state.expandedSeason = index;
}

QString seasonKey(int seasonIndex)
{
    // Keys of expandedSections for series cards; a film uses "movie" (see refresh).
    return QStringLiteral("s") + QString::number(seasonIndex);
}

QString episodeButtonLabel(const MovieInfo &episode, int position)
{
    return episode.episodeLabel(position + 1);
}

int episodeIndexOf(const SeriesDownloadBox &box, MovieType type, const MovieInfo &episode, int position)
{
    const int index = box.indexOfEpisode(type, episode);
    // A negative index, meaning the box did not find the episode, falls back to the button's
    // position.
    return index >= 0 ? index : position;
}

QString watchedKey(qint64 season, qint64 episode)
{
    // Season 2, episode 5 gives "2:5", the form refresh looks up in the watched set.
    return QString::number(season) + QLatin1Char(':') + QString::number(episode);
}

} // namespace SourceChooserRules

using namespace SourceChooserRules;

SourceChooser::SourceChooser(ChooserSources sources, QObject *parent) : QObject(parent), m_sources(std::move(sources))
{
    // Builds the first view at once, before any mutator runs.
    refresh();
}

std::optional<QString> SourceChooser::effectiveQuality() const
{
    return effectiveSelectedQuality(m_sources, m_state);
}

QStringList SourceChooser::qualityOptions() const
{
    return SourceChooserRules::qualityOptions(m_sources, m_state);
}

std::optional<QualityInfo> SourceChooser::shownQuality(int seasonIndex, MovieType type) const
{
    // An out-of-range season, or a kind filtered out, gives none.
    if (seasonIndex < 0 || seasonIndex >= m_sources.seasons.size())
        return std::nullopt;
    for (const SeriesSection &section :
         filteredSeriesSections(m_sources.seasons[seasonIndex].items, m_state, effectiveQuality())) {
        if (section.kind.type == type)
            return section.shown;
    }
    return std::nullopt;
}

void SourceChooser::setWatchedKeys(QSet<QString> keys)
{
    m_watched = std::move(keys);
    refresh();
}

void SourceChooser::setSelectedQuality(std::optional<QString> quality)
{
    m_state.selectedQuality = std::move(quality);
    refresh();
}

void SourceChooser::selectSeason(int index)
{
    SourceChooserRules::selectSeason(m_state, index);
    refresh();
}

void SourceChooser::cycleSeason(int step)
{
    SourceChooserRules::cycleSeason(m_state, step, int(m_sources.seasons.size()));
    refresh();
}

void SourceChooser::chooseQuality(const QString &value)
{
    // "__all__" is the value of the quality menu's first row and maps back to no selected quality.
    if (value == QLatin1String("__all__"))
        m_state.selectedQuality.reset();
    else
        m_state.selectedQuality = value;
    refresh();
}

void SourceChooser::togglePersianSubtitle()
{
    m_state.persianSubtitle = !m_state.persianSubtitle;
    refresh();
}

void SourceChooser::togglePersianDub()
{
    m_state.persianDub = !m_state.persianDub;
    refresh();
}

void SourceChooser::toggleSeason(int index)
{
    SourceChooserRules::toggleSeason(m_state, index);
    refresh();
}

void SourceChooser::toggleSection(const QString &key, int index)
{
    SourceChooserRules::toggleSection(m_state, key, index);
    refresh();
}

QList<ChooserMenuChoice> SourceChooser::seasonMenu() const
{
    QList<ChooserMenuChoice> out;
    const QStringList options = seasonOptions(m_sources.seasons);
    // Row values are option positions as strings; pickSeasonOf turns them back with toInt for
    // selectSeason.
    for (int i = 0; i < options.size(); ++i)
        out.append({QString::number(i), options[i]});
    return out;
}

QList<ChooserMenuChoice> SourceChooser::qualityMenu() const
{
    // The all-qualities row comes first. The other rows use the raw label as their value and a
    // bidi-isolated label for display.
    QList<ChooserMenuChoice> out{{QStringLiteral("__all__"), QStringLiteral("همه کیفیت\u200cها")}};
    for (const QString &label : qualityOptions())
        out.append({label, QStringLiteral("کیفیت ") + BidiText::isolateLatinRuns(label)});
    return out;
}

void SourceChooser::refresh()
{
    // Computed once, so the pill and every section use the same effective quality.
    const std::optional<QString> effective = effectiveQuality();
    SourceChooserView view;
    view.isSeries = m_sources.isSeries;
    view.seasonPill = seasonPillText(m_sources.seasons, m_state);
    view.qualityPill = qualityPillText(effective);
    view.persianSubtitle = m_state.persianSubtitle;
    view.persianDub = m_state.persianDub;

    if (!m_sources.isSeries) {
        if (m_sources.movieBox) {
            const QString key = QStringLiteral("movie");
            const auto open = m_state.expandedSections.constFind(key);
            const QList<MovieSection> sections = filteredMovieSections(*m_sources.movieBox, m_state, effective);
            for (int i = 0; i < sections.size(); ++i) {
                ChooserSection section;
                section.type = int(sections[i].kind.type);
                section.title = sections[i].kind.title;
                section.icon = sections[i].kind.icon;
                section.accent = sections[i].kind.accent;
                section.index = i;
                section.key = key;
                // A film has one key, so at most one of its sections is open.
                section.open = open != m_state.expandedSections.constEnd() && *open == i;
                section.items = sections[i].items;
                section.itemIndexes = sections[i].fullIndexes;
                view.movieSections.append(section);
            }
        }
        view.empty = view.movieSections.isEmpty();
    } else {
        for (const int s : seasonsInView(m_sources.seasons, m_state, effective)) {
            const Season &season = m_sources.seasons[s];
            ChooserSeasonCard card;
            card.index = s;
            card.name = season.name;
            card.title = QStringLiteral("فصل ") + season.name;
            card.open = m_state.expandedSeason == s;
            const QString key = seasonKey(s);
            const auto open = m_state.expandedSections.constFind(key);
            const QList<SeriesSection> sections = filteredSeriesSections(season.items, m_state, effective);
            for (int i = 0; i < sections.size(); ++i) {
                ChooserSection section;
                section.type = int(sections[i].kind.type);
                section.title = sections[i].kind.title;
                section.icon = sections[i].kind.icon;
                section.accent = sections[i].kind.accent;
                section.index = i;
                section.key = key;
                section.seasonIndex = s;
                section.open = open != m_state.expandedSections.constEnd() && *open == i;
                // Only an open card lists its episodes; the others stay cheap to redraw.
                if (card.open && section.open) {
                    // An episode whose trimmed name is among the kind's canonical names takes that
                    // index, otherwise its position; the watched lookup uses that index.
                    const QStringList names = season.items.canonicalEpisodeNames(sections[i].kind.type);
                    const QList<MovieInfo> &episodes = sections[i].shown.episodes;
                    for (int p = 0; p < episodes.size(); ++p) {
                        ChooserEpisode episode;
                        episode.item = episodes[p];
                        episode.position = p;
                        episode.label = episodeButtonLabel(episodes[p], p);
                        const QString name = episodes[p].name.trimmed();
                        const int named = name.isEmpty() ? -1 : int(names.indexOf(name));
                        episode.episodeIndex = named >= 0 ? named : p;
                        episode.watched = m_watched.contains(watchedKey(s, episode.episodeIndex));
                        section.episodes.append(episode);
                    }
                }
                card.sections.append(section);
            }
            view.seasons.append(card);
        }
        view.empty = view.seasons.isEmpty();
    }
    // The whole view is replaced and changed fires on every refresh, even when nothing differs.
    m_view = view;
    Q_EMIT changed();
}
