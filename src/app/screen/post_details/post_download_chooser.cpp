/*
 * Drives the title page's download sheet. The DownloadChoice helpers turn season and quality data
 * into menu labels, enriched episodes and download requests. PostDownloadChooser's slots start
 * coroutines that pick a quality row, check media access, then either hand requests to the sink or
 * copy links to the clipboard. Each slot's task is left to run on its own. Access is checked after
 * the picking and before anything is sent or copied, and a refusal that carries a route becomes a
 * navigate effect.
 */
#include "screen/post_details/post_download_chooser.h"

#include "utils/bidi_text.h"

#include "data/local/temp_db.h"
#include "screen/post_details/download_or_copy_action.h"
#include "utils/locator.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLoggingCategory>

#include <algorithm>

using namespace SourceChooserRules;

namespace DownloadChoice {

namespace {

// Lets an episode's own non-empty value win over its quality's.
QString orElse(const QString &own, const QString &fallback)
{
    return own.isEmpty() ? fallback : own;
}

QString joinParts(const QStringList &parts)
{
    // Empty parts are dropped so no separator is left dangling: ["a", "", "b"] joins to "a · b".
    QStringList kept;
    for (const QString &part : parts)
        if (!part.isEmpty())
            kept.append(part);
    // Sizes and quality codes keep their order inside the Persian line.
    return BidiText::isolateLatinRuns(kept.join(QStringLiteral(" · ")));
}

} // namespace

QList<QualityInfo> allQualitiesForType(const SeriesDownloadBox &box, MovieType type,
                                       const std::optional<QString> &effective)
{
    QList<QualityInfo> kept;
    // With no effective quality, every quality of the type is kept; with one, only those whose
    // label matches it are kept.
    for (const QualityInfo &quality : box.listByType(type))
        if (!effective || qualityLabel(quality) == *effective)
            kept.append(quality);
    return orderedByNumber(kept);
}

MovieInfo enrichEpisode(const MovieInfo &episode, const QualityInfo &quality)
{
    // Each empty episode field is filled from the quality, with the quality's encoders filling the
    // encoder.
    MovieInfo out = episode;
    out.quality = orElse(episode.quality, quality.quality);
    out.mainQuality = orElse(episode.mainQuality, quality.mainQuality);
    out.qualityCode = orElse(episode.qualityCode, quality.qualityCode);
    out.subtitleTypes = orElse(episode.subtitleTypes, quality.subtitleTypes);
    out.encoder = orElse(episode.encoder, quality.encoders);
    out.size = orElse(episode.size, quality.size);
    return out;
}

QString qualityPickLabel(const QualityInfo &quality, const MovieInfo &episode)
{
    return joinParts({QStringLiteral("کیفیت ") + qualityLabel(quality), orElse(episode.encoder, quality.encoders),
                      orElse(episode.size, quality.size)});
}

QString bulkQualityPickLabel(const QualityInfo &quality)
{
    return joinParts({QStringLiteral("کیفیت ") + qualityLabel(quality), quality.encoders, quality.size});
}

QList<EpisodeChoice> episodeChoices(const QualityInfo &shown, int position, const MovieInfo &episode,
                                    const QList<QualityInfo> &qualities, bool qualitySelected)
{
    // A quality that is already selected offers only the shown quality's own episode, enriched,
    // without looking at the others.
    if (qualitySelected) {
        const MovieInfo enriched = enrichEpisode(episode, shown);
        return {{enriched, qualityPickLabel(shown, episode)}};
    }
    const QString name = episode.name.trimmed();
    QList<EpisodeChoice> out;
    for (const QualityInfo &quality : qualities) {
        const MovieInfo *counterpart = nullptr;
        // Episodes are matched by trimmed name. Only a nameless episode falls back to its 1-based
        // position, so position 3 is found in a quality with five episodes but not in one with
        // two.
        if (!name.isEmpty()) {
            const auto found = std::find_if(quality.episodes.cbegin(), quality.episodes.cend(),
                                            [&name](const MovieInfo &e) { return e.name.trimmed() == name; });
            if (found != quality.episodes.cend())
                counterpart = &*found;
        } else if (position >= 1 && position <= quality.episodes.size()) {
            counterpart = &quality.episodes[position - 1];
        }
        // A counterpart without a link gives no row.
        if (counterpart && !counterpart->link.isEmpty())
            out.append({enrichEpisode(*counterpart, quality), qualityPickLabel(quality, *counterpart)});
    }
    return out;
}

QList<BulkChoice> bulkChoices(const QualityInfo &shown, const QList<QualityInfo> &qualities, bool qualitySelected)
{
    if (qualitySelected)
        return {{shown, bulkQualityPickLabel(shown)}};
    QList<BulkChoice> out;
    for (const QualityInfo &quality : qualities) {
        // A quality in which no episode has a link is not offered for bulk download.
        const bool anyLink = std::any_of(quality.episodes.cbegin(), quality.episodes.cend(),
                                         [](const MovieInfo &e) { return !e.link.isEmpty(); });
        if (anyLink)
            out.append({quality, bulkQualityPickLabel(quality)});
    }
    return out;
}

QString composeTitle(const QString &title, const std::optional<QString> &seasonName, const MovieInfo &item,
                     std::optional<int> episodeNumber)
{
    QStringList parts{title};
    // The season part is added only for a non-empty name, and the episode part prefers the trimmed
    // name over the number; the parts are joined with " - ".
    if (seasonName && !seasonName->isEmpty())
        parts.append(QStringLiteral("فصل ") + *seasonName);
    const QString name = item.name.trimmed();
    if (!name.isEmpty())
        parts.append(QStringLiteral("قسمت ") + name);
    else if (episodeNumber)
        parts.append(QStringLiteral("قسمت ") + QString::number(*episodeNumber));
    return parts.join(QStringLiteral(" - "));
}

DownloadRequest requestFor(const QString &title, qint64 postId, const QString &posterUrl, const MovieInfo &item,
                            std::optional<int> episodeNumber, const std::optional<QString> &seasonName)
{
    DownloadRequest request;
    request.url = item.link;
    request.title = composeTitle(title, seasonName, item, episodeNumber);
    request.postId = postId;
    request.posterUrl = posterUrl;
    // The quality text carries the encoder after " - " when there is one.
    request.quality = item.encoder.isEmpty() ? item.quality : item.quality + QStringLiteral(" - ") + item.encoder;
    request.sizeLabel = item.size;
    return request;
}

QList<DownloadRequest> seasonRequests(const QualityInfo &quality, const QString &title, qint64 postId,
                                       const QString &posterUrl, const QString &seasonName)
{
    QList<DownloadRequest> out;
    // p + 1 keeps each episode's place in the list, which is used when an episode has no name.
    // With episodes [a, b without a link, c], the requests are numbered 1 and 3.
    for (int p = 0; p < quality.episodes.size(); ++p) {
        const MovieInfo episode = enrichEpisode(quality.episodes[p], quality);
        if (!episode.link.isEmpty())
            out.append(requestFor(title, postId, posterUrl, episode, p + 1, seasonName));
    }
    return out;
}

QString linksText(const QStringList &links)
{
    QStringList kept;
    // Empty links are dropped, so a list of only empty links gives empty text.
    for (const QString &link : links)
        if (!link.isEmpty())
            kept.append(link);
    return kept.join(QLatin1Char('\n'));
}

} // namespace DownloadChoice

using namespace DownloadChoice;

namespace {

Q_LOGGING_CATEGORY(lcDownloadChoice, "zelmora.post.download")

const QString kDownloadAction = QStringLiteral("دانلود");

PostDownloadChooser::Sink engineSink()
{
    // Without a registered download engine, requests are dropped silently.
    if (!locator().isRegistered<DownloadRepository>())
        return [](DownloadRequest) {};
    return [engine = locator().getShared<DownloadRepository>()](DownloadRequest request) {
        // The engine finishes the request whatever becomes of the sheet.
        [[maybe_unused]] auto run = engine->enqueue(std::move(request));
    };
}

} // namespace

// A given sink is used as it is, and an empty one falls back to the engine's. m_chooser reads the
// moved-in m_input, so m_input has to be declared before m_chooser.
PostDownloadChooser::PostDownloadChooser(Input input, std::shared_ptr<const TempDb> tempDb, Sink sink, QObject *parent)
    : PostPiece(lcDownloadChoice(), std::move(tempDb), parent), m_input(std::move(input)),
      m_sink(sink ? std::move(sink) : engineSink()),
      m_chooser(ChooserSources{m_input.isSeries, m_input.movieBox, m_input.seasons})
{
}

void PostDownloadChooser::pickSeason()
{
    // The task runs on the chooser's m_chooser and is not awaited.
    [[maybe_unused]] auto run = pickSeasonOf(m_chooser);
}

void PostDownloadChooser::pickQuality()
{
    [[maybe_unused]] auto run = pickQualityOf(m_chooser);
}

void PostDownloadChooser::chooseFilmItem(const MovieInfo &item)
{
    [[maybe_unused]] auto run = filmFlow(item);
}

void PostDownloadChooser::downloadEpisode(int seasonIndex, int type, int position)
{
    // `type` arrives from QML as an index, and `position` is the episode's 0-based place in the
    // shown quality's list.
    [[maybe_unused]] auto run = episodeFlow(seasonIndex, movieTypeFromIndex(type), position, false);
}

void PostDownloadChooser::copyEpisode(int seasonIndex, int type, int position)
{
    [[maybe_unused]] auto run = episodeFlow(seasonIndex, movieTypeFromIndex(type), position, true);
}

void PostDownloadChooser::downloadAllEpisodes(int seasonIndex, int type)
{
    [[maybe_unused]] auto run = downloadAllFlow(seasonIndex, movieTypeFromIndex(type));
}

void PostDownloadChooser::copyAllEpisodes(int seasonIndex, int type)
{
    [[maybe_unused]] auto run = copyAllFlow(seasonIndex, movieTypeFromIndex(type));
}

BlocTask<> PostDownloadChooser::filmFlow(MovieInfo item)
{
    PostQuestion question;
    question.kind = PostQuestionKinds::DownloadOrCopy;
    // The dialog answers with an int; no reply, or a value outside the enum, ends the flow
    // quietly.
    const std::optional<QVariant> reply = co_await ask(question);
    const std::optional<DownloadOrCopyAction> action =
        reply ? DownloadOrCopy::fromDialogResult(reply->toInt()) : std::nullopt;
    if (!action)
        co_return;
    if (*action == DownloadOrCopyAction::copy) {
        const QStringList links{item.link};
        co_await copyLinks(links, true);
    } else {
        // A film passes no episode number and no season name.
        co_await enqueue(item, std::nullopt, std::nullopt);
    }
}

BlocTask<> PostDownloadChooser::episodeFlow(int seasonIndex, MovieType type, int position, bool copy)
{
    const std::optional<MovieInfo> picked = co_await pickEpisodeQuality(seasonIndex, type, position);
    if (!picked)
        co_return;
    if (copy) {
        const QStringList links{picked->link};
        co_await copyLinks(links, true);
    } else {
        // position + 1 turns the 0-based row into the episode number, which is used when the
        // episode has no name.
        const std::optional<QString> seasonName = m_input.seasons[seasonIndex].name;
        co_await enqueue(*picked, position + 1, seasonName);
    }
}

// The row the user picks among `labels`: the only one without asking, else from the dark menu;
// none when the menu was closed.
BlocTask<std::optional<int>> PostDownloadChooser::pickRow(QStringList labels)
{
    if (labels.size() == 1)
        co_return 0;
    QList<ChooserMenuChoice> menu;
    // Each row's value is its index as text, which is read back with toInt after the menu closes.
    for (int i = 0; i < labels.size(); ++i)
        menu.append({QString::number(i), labels[i]});
    const std::optional<QString> chosen = co_await chooseFromMenu(menu);
    if (!chosen)
        co_return std::nullopt;
    co_return chosen->toInt();
}

BlocTask<std::optional<MovieInfo>> PostDownloadChooser::pickEpisodeQuality(int seasonIndex, MovieType type,
                                                                           int position)
{
    const std::optional<QualityInfo> shown = m_chooser.shownQuality(seasonIndex, type);
    // No shown quality, or a position outside its episodes, ends the pick with none.
    if (!shown || position < 0 || position >= shown->episodes.size())
        co_return std::nullopt;
    const std::optional<QString> effective = m_chooser.effectiveQuality();
    const QList<QualityInfo> qualities = allQualitiesForType(m_input.seasons[seasonIndex].items, type, effective);
    // A set `effective` means a quality is selected, so only the shown quality's own episode is
    // offered.
    const QList<EpisodeChoice> choices =
        episodeChoices(*shown, position + 1, shown->episodes[position], qualities, effective.has_value());
    // No choice with a link means no menu and no result.
    if (choices.isEmpty())
        co_return std::nullopt;
    QStringList labels;
    for (const EpisodeChoice &choice : choices)
        labels.append(choice.label);
    const std::optional<int> row = co_await pickRow(labels);
    if (!row)
        co_return std::nullopt;
    // QList::value gives a default MovieInfo for a row that is out of range, rather than failing.
    co_return choices.value(*row).episode;
}

BlocTask<std::optional<QualityInfo>> PostDownloadChooser::pickBulkQuality(int seasonIndex, MovieType type)
{
    const std::optional<QualityInfo> shown = m_chooser.shownQuality(seasonIndex, type);
    if (!shown)
        co_return std::nullopt;
    const std::optional<QString> effective = m_chooser.effectiveQuality();
    const QList<QualityInfo> qualities = allQualitiesForType(m_input.seasons[seasonIndex].items, type, effective);
    const QList<BulkChoice> choices = bulkChoices(*shown, qualities, effective.has_value());
    if (choices.isEmpty())
        co_return std::nullopt;
    QStringList labels;
    for (const BulkChoice &choice : choices)
        labels.append(choice.label);
    const std::optional<int> row = co_await pickRow(labels);
    if (!row)
        co_return std::nullopt;
    co_return choices.value(*row).quality;
}

BlocTask<> PostDownloadChooser::downloadAllFlow(int seasonIndex, MovieType type)
{
    const std::optional<QualityInfo> chosen = co_await pickBulkQuality(seasonIndex, type);
    if (!chosen)
        co_return;
    // Access is asked only after the quality is picked, so a refusal comes after the menu.
    const MediaAccessAnswer access = co_await ensureMediaAccess(kDownloadAction);
    if (!goOn(access))
        co_return;
    const QList<DownloadRequest> requests = seasonRequests(*chosen, m_input.title, m_input.postId,
                                                           m_input.posterUrl, m_input.seasons[seasonIndex].name);
    for (const DownloadRequest &request : requests)
        send(request);
    // The count message appears only when at least one episode had a link.
    if (!requests.isEmpty())
        emitEffect(BlocEffect::message(QString::number(requests.size()) + QStringLiteral(" قسمت به دانلود اضافه شد"),
                                       false));
}

BlocTask<> PostDownloadChooser::copyAllFlow(int seasonIndex, MovieType type)
{
    const std::optional<QualityInfo> chosen = co_await pickBulkQuality(seasonIndex, type);
    if (!chosen)
        co_return;
    QStringList links;
    // Links are taken as they are, empty ones included; linksText drops the empty ones later.
    for (const MovieInfo &episode : chosen->episodes)
        links.append(episode.link);
    co_await copyLinks(links, false);
}

BlocTask<> PostDownloadChooser::enqueue(MovieInfo item, std::optional<int> episodeNumber,
                                        std::optional<QString> seasonName)
{
    const MediaAccessAnswer access = co_await ensureMediaAccess(kDownloadAction);
    // An item without a link is dropped after the access check, so the question may still be asked
    // for it.
    if (!goOn(access) || item.link.isEmpty())
        co_return;
    send(requestFor(m_input.title, m_input.postId, m_input.posterUrl, item, episodeNumber, seasonName));
}

BlocTask<> PostDownloadChooser::copyLinks(QStringList links, bool single)
{
    const MediaAccessAnswer access = co_await ensureMediaAccess(kDownloadAction);
    if (!goOn(access))
        co_return;
    const QString text = linksText(links);
    // Nothing is copied and no message is shown when every link was empty.
    if (text.isEmpty())
        co_return;
    QGuiApplication::clipboard()->setText(text);
    emitEffect(BlocEffect::message(single ? QStringLiteral("لینک کپی شد") : QStringLiteral("همه لینک\u200cها کپی شدند"),
                                   false));
}

bool PostDownloadChooser::goOn(const MediaAccessAnswer &access)
{
    // The way to sign in or subscribe: the view leaves the page, which closes this chooser; nothing
    // of it is touched after that.
    if (!access.allowed && !access.leaveFor.isEmpty())
        emitEffect(BlocEffect::navigate(access.leaveFor));
    return access.allowed;
}

void PostDownloadChooser::send(const DownloadRequest &request)
{
    // Every request goes through the sink chosen at construction.
    m_sink(request);
}
