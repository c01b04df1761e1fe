#pragma once

#include "repository/download_repository.h"
#include "screen/post_details/post_piece.h"
#include "screen/post_details/source_chooser.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>

class TempDb;

// What the download chooser sends and offers, apart from the screen.
namespace DownloadChoice {

// A season's qualities of one kind (narrowed to the effective selection), highest first.
QList<QualityInfo> allQualitiesForType(const SeriesDownloadBox &box, MovieType type,
                                       const std::optional<QString> &effective);
// The episode with its empty values taken from its quality.
MovieInfo enrichEpisode(const MovieInfo &episode, const QualityInfo &quality);
QString qualityPickLabel(const QualityInfo &quality, const MovieInfo &episode);
QString bulkQualityPickLabel(const QualityInfo &quality);

struct EpisodeChoice
{
    MovieInfo episode; // enriched
    QString label;
};
// The qualities in which one episode (at `position`, from 1, in the shown entry) can be taken: with
// a quality selected only the shown entry's own episode; else its counterpart in each quality that
// has one with a link (by trimmed name, or by position when it has no name).
QList<EpisodeChoice> episodeChoices(const QualityInfo &shown, int position, const MovieInfo &episode,
                                    const QList<QualityInfo> &qualities, bool qualitySelected);
struct BulkChoice
{
    QualityInfo quality;
    QString label;
};
// The qualities that a whole-season action can take: with a quality selected the shown entry alone;
// else each quality that has an episode with a link.
QList<BulkChoice> bulkChoices(const QualityInfo &shown, const QList<QualityInfo> &qualities, bool qualitySelected);

// The title of a queued download: the title, "فصل" + season, "قسمت" + name or number, joined by " - ".
QString composeTitle(const QString &title, const std::optional<QString> &seasonName, const MovieInfo &item,
                     std::optional<int> episodeNumber);
DownloadRequest requestFor(const QString &title, qint64 postId, const QString &posterUrl, const MovieInfo &item,
                            std::optional<int> episodeNumber, const std::optional<QString> &seasonName);
// A whole quality of a season: one request per episode with a link, in list order, numbered from 1.
QList<DownloadRequest> seasonRequests(const QualityInfo &quality, const QString &title, qint64 postId,
                                       const QString &posterUrl, const QString &seasonName);
// The non-empty links, one per line.
QString linksText(const QStringList &links);

} // namespace DownloadChoice

// The download chooser ("باکس دانلود") of one open sheet: the shared chooser design (its child
// piece) plus what a choice turns into — a request handed to the download engine, or a link on the
// clipboard. Every request and copy passes the access guard ("دانلود"). A bloc of the screen kit:
// closing it ends the menus and guards it waits for, so nothing chosen after that is sent. Its
// effects: a message for the sheet (what was queued or copied), Navigate to the page the guard
// offered, and its questions (the guard's, the menus, download or copy). Made by PostPlayLauncher;
// its sheet and the popups of its questions are declared by the page.
class PostDownloadChooser : public PostPiece
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by PostPlayLauncher")
    Q_PROPERTY(SourceChooser *chooser READ chooser CONSTANT)
    Q_PROPERTY(bool shown READ isShown NOTIFY closed)

public:
    struct Input
    {
        bool isSeries = false;
        QString title;
        qint64 postId = 0;
        QString posterUrl;
        std::optional<MovieDownloadBox> movieBox;
        QList<Season> seasons;
    };
    // Takes one request, without the chooser waiting for it.
    using Sink = std::function<void(DownloadRequest)>;

    // `sink` defaults to the locator's DownloadRepository.
    PostDownloadChooser(Input input, std::shared_ptr<const TempDb> tempDb, Sink sink = {}, QObject *parent = nullptr);

    SourceChooser *chooser() { return &m_chooser; }
    bool isShown() const { return !isClosed(); }
    // The season and quality pills' menus.
    Q_INVOKABLE void pickSeason();
    Q_INVOKABLE void pickQuality();

    Q_INVOKABLE void close() override { BlocBase::close(); }

    // A film's source card: download or copy.
    Q_INVOKABLE void chooseFilmItem(const MovieInfo &item);
    // An episode button (position from 0 in its section's shown list) and its copy button.
    Q_INVOKABLE void downloadEpisode(int seasonIndex, int type, int position);
    Q_INVOKABLE void copyEpisode(int seasonIndex, int type, int position);
    Q_INVOKABLE void downloadAllEpisodes(int seasonIndex, int type);
    Q_INVOKABLE void copyAllEpisodes(int seasonIndex, int type);

    BlocTask<> filmFlow(MovieInfo item);
    BlocTask<> episodeFlow(int seasonIndex, MovieType type, int position, bool copy);
    BlocTask<> downloadAllFlow(int seasonIndex, MovieType type);
    BlocTask<> copyAllFlow(int seasonIndex, MovieType type);

private:
    BlocTask<std::optional<MovieInfo>> pickEpisodeQuality(int seasonIndex, MovieType type, int position);
    BlocTask<std::optional<QualityInfo>> pickBulkQuality(int seasonIndex, MovieType type);
    BlocTask<std::optional<int>> pickRow(QStringList labels);
    BlocTask<> enqueue(MovieInfo item, std::optional<int> episodeNumber, std::optional<QString> seasonName);
    BlocTask<> copyLinks(QStringList links, bool single);
    // Whether the guard let the user go on; the way it offered, taken, goes to the view.
    bool goOn(const MediaAccessAnswer &access);
    void send(const DownloadRequest &request);

    Input m_input;
    Sink m_sink;
    SourceChooser m_chooser;
};
