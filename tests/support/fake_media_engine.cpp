/*
 * Implements the scriptable engine. Command methods either append to the public call logs (opens,
 * seeks, subtitlesAdded, calls) or only store the value the getters answer, without emitting. The
 * emit* methods store the value first and then emit its signal, so a getter read inside a
 * connected slot already sees the new value. open() answers the preset openResult; addSubtitle()
 * answers addSubtitleResult and, on success, plays the engine's part by adding and selecting a
 * track through the same emit* path.
 */
#include "fake_media_engine.h"

#include <algorithm>

// There is no suspension point: the call is recorded and the task completes with openResult.
QCoro::Task<MediaOpenResult> FakeMediaEngine::open(QUrl address, Micros start, bool play)
{
    recordOpen(std::move(address), start, play);
    co_return openResult;
}

// Kept out of the coroutines: g++ 12 mishandles aggregate temporaries in a coroutine frame.
void FakeMediaEngine::recordOpen(QUrl address, Micros start, bool play)
{
    opens.append(OpenCall{std::move(address), start, play});
}

void FakeMediaEngine::recordSubtitle(QUrl address, QString title)
{
    subtitlesAdded.append(SubtitleCall{std::move(address), std::move(title)});
}

void FakeMediaEngine::play()
{
    calls.append(QStringLiteral("play"));
}

void FakeMediaEngine::pause()
{
    calls.append(QStringLiteral("pause"));
}

void FakeMediaEngine::playOrPause()
{
    calls.append(QStringLiteral("playOrPause"));
}

void FakeMediaEngine::stop()
{
    calls.append(QStringLiteral("stop"));
}

void FakeMediaEngine::seek(Micros position)
{
    seeks.append(position);
}

// Only stores the rate; rateChanged comes from emitRate, as the engine's confirmation would.
void FakeMediaEngine::setRate(double rate)
{
    m_rate = rate;
}

// Clamped like an engine would: 150 is stored as 100, -5 as 0. No signal; emitVolume stores its
// value unclamped.
void FakeMediaEngine::setVolume(double volume)
{
    m_volume = std::clamp(volume, 0.0, 100.0);
}

// Stored without announcing it; a test calls emitCurrentAudioTrack to confirm the choice.
void FakeMediaEngine::selectAudioTrack(const QString &id)
{
    m_aid = id;
}

void FakeMediaEngine::selectSubtitleTrack(const QString &id)
{
    m_sid = id;
}

QCoro::Task<bool> FakeMediaEngine::addSubtitle(QUrl address, QString title)
{
    recordSubtitle(address, title);
    // A refused file is still recorded above, and the tracks stay as they were.
    if (!addSubtitleResult)
        co_return false;
    // As the engine does: a new track after the others, listed, then selected.
    int last = 0;
    // Ids are read as numbers and a non-numeric id such as "auto" or "no" counts as 0, so after
    // auto, no, 3 the new id is 4, and with only the two pseudo entries it is 1.
    for (const MediaTrack &track : m_tracks.subtitle)
        last = std::max(last, track.id.toInt());
    MediaTracks tracks = m_tracks;
    // With no subtitle list announced yet, the pseudo entries go first so the new track follows
    // "auto" and "no".
    if (tracks.subtitle.isEmpty())
        tracks.subtitle = makeTracks({}, {}).subtitle;
    const QString id = QString::number(last + 1);
    tracks.subtitle.append(MediaTrack{id, title, {}, false});
    // Tracks before the selection: a slot on currentSubtitleTrackChanged already finds the new id
    // in tracks().
    emitTracks(tracks);
    emitCurrentSubtitleTrack(id);
    co_return true;
}

void FakeMediaEngine::dispose()
{
    calls.append(QStringLiteral("dispose"));
    // Recorded both in calls and as a flag; no signal is emitted.
    disposed = true;
}

void FakeMediaEngine::emitPosition(Micros position)
{
    m_position = position;
    Q_EMIT positionChanged(position);
}

void FakeMediaEngine::emitDuration(Micros duration)
{
    m_duration = duration;
    Q_EMIT durationChanged(duration);
}

void FakeMediaEngine::emitPlaying(bool playing)
{
    m_playing = playing;
    Q_EMIT playingChanged(playing);
}

void FakeMediaEngine::emitCompleted(bool completed)
{
    m_completed = completed;
    Q_EMIT completedChanged(completed);
}

void FakeMediaEngine::emitBuffering(bool buffering)
{
    m_buffering = buffering;
    Q_EMIT bufferingChanged(buffering);
}

void FakeMediaEngine::emitVolume(double volume)
{
    m_volume = volume;
    Q_EMIT volumeChanged(volume);
}

void FakeMediaEngine::emitRate(double rate)
{
    m_rate = rate;
    Q_EMIT rateChanged(rate);
}

void FakeMediaEngine::emitTracks(const MediaTracks &tracks)
{
    m_tracks = tracks;
    Q_EMIT tracksChanged(tracks);
}

void FakeMediaEngine::emitCurrentAudioTrack(const QString &id)
{
    m_aid = id;
    Q_EMIT currentAudioTrackChanged(id);
}

void FakeMediaEngine::emitCurrentSubtitleTrack(const QString &id)
{
    m_sid = id;
    Q_EMIT currentSubtitleTrackChanged(id);
}

void FakeMediaEngine::emitSubtitleLines(const QStringList &lines)
{
    m_lines = lines;
    Q_EMIT subtitleLinesChanged(lines);
}

MediaTracks FakeMediaEngine::makeTracks(const QList<MediaTrack> &audio, const QList<MediaTrack> &subtitle)
{
    // The two pseudo entries have empty title and language fields and are not marked, and they
    // lead both lists.
    const QList<MediaTrack> pseudo{{QStringLiteral("auto"), {}, {}, false}, {QStringLiteral("no"), {}, {}, false}};
    return MediaTracks{pseudo + audio, pseudo + subtitle};
}
