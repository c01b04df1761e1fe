#pragma once

#include "data/remote/model/videos/post_details.h"
#include "screen/player/engine/media_engine.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// The choice of what the player plays: the item (quality) of a film or an episode in a language
// type, and the audio and subtitle tracks of what plays.
namespace PlayerChoice {

// A link from the service is a stream: http(s) with a host, nothing else. Only downloaded files are
// opened from the disk, and those never come from a link (file://, a bare path, the engine's own
// protocols all give an address the engine refuses).
QUrl streamAddress(const QString &link);

// The season of a series, or null.
const Season *season(const PostDetails &post, int season);
// The item's texts (quality, code, encoder) and its link; empty when the post has no such item. A
// film ignores `season` and `episode`.
QStringList itemInfo(const PostDetails &post, int season, int episode, MovieType type, int quality);
QString link(const PostDetails &post, int season, int episode, MovieType type, int quality);
// One label per item of the episode (or film type): quality, " - ", encoder.
QStringList qualityLabels(const PostDetails &post, int season, int episode, MovieType type);
// The item played when none was chosen, from the stored quality preference; -1 when there is none.
int defaultQuality(const PostDetails &post, int season, int episode, MovieType type, int preference);

// Tracks other than the engine's "auto" and "no".
QList<MediaTrack> usableTracks(const QList<MediaTrack> &tracks);
// The position of the engine's current track among the usable ones; "auto" is the default-flagged one.
int currentTrackIndex(const QList<MediaTrack> &usable, const QString &currentId);
// The track to select by default: the first with the default flag, else the first in Persian.
std::optional<QString> defaultTrackId(const QList<MediaTrack> &tracks);

// The Persian name of a language code (lower case), empty for a code it does not know.
QString languageCodeToPersianName(const QString &code);
// A track's menu label: a dubbing studio's title is marked Persian, others name their language;
// with neither title nor language the track's id.
QString trackDisplayName(const QString &title, const QString &language, const QString &id);

// The header's second line of an episode: "فصل <season> - قسمت <episode>"; empty without seasons.
QString episodeLine(const PostDetails &post, int season, int episode, MovieType type);
// The Latin part of a title: its Persian letters dropped.
QString latinTitle(const QString &title);

} // namespace PlayerChoice
