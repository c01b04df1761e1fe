#pragma once

#include "screen/player/engine/media_engine.h"

#include <QList>

// A scriptable MediaEngine for player tests: records every call and emits the streams only when
// the test says so (emit* below), so each step of the player's logic can be driven by hand.
class FakeMediaEngine : public MediaEngine
{
    Q_OBJECT
public:
    struct OpenCall
    {
        QUrl address;
        Micros start;
        bool play;
    };
    struct SubtitleCall
    {
        QUrl address;
        QString title;
    };

    using MediaEngine::MediaEngine;

    // What open() and addSubtitle() answer. An accepted subtitle file is appended to the subtitle
    // tracks (the next id) and selected, each announced on its stream, as the engine does.
    MediaOpenResult openResult = MediaOpenResult::Accepted;
    bool addSubtitleResult = true;

    // Calls received.
    QList<OpenCall> opens;
    QList<Micros> seeks;
    QList<SubtitleCall> subtitlesAdded;
    QStringList calls; // "play", "pause", "playOrPause", "stop", "dispose" in order
    VideoFitMode fitMode = VideoFitMode::Contain;
    bool disposed = false;

    QCoro::Task<MediaOpenResult> open(QUrl address, Micros start = Micros{0}, bool play = true) override;
    void play() override;
    void pause() override;
    void playOrPause() override;
    void stop() override;
    void seek(Micros position) override;
    void setRate(double rate) override;
    void setVolume(double volume) override;
    void selectAudioTrack(const QString &id) override;
    void selectSubtitleTrack(const QString &id) override;
    QCoro::Task<bool> addSubtitle(QUrl address, QString title) override;
    void setFitMode(VideoFitMode mode) override { fitMode = mode; }
    void dispose() override;

    Micros position() const override { return m_position; }
    Micros duration() const override { return m_duration; }
    bool isPlaying() const override { return m_playing; }
    bool isCompleted() const override { return m_completed; }
    bool isBuffering() const override { return m_buffering; }
    double volume() const override { return m_volume; }
    double rate() const override { return m_rate; }
    MediaTracks tracks() const override { return m_tracks; }
    QString currentAudioTrack() const override { return m_aid; }
    QString currentSubtitleTrack() const override { return m_sid; }
    QStringList subtitleLines() const override { return m_lines; }

    // Set the value and emit its stream, as the real engine would.
    void emitPosition(Micros position);
    void emitDuration(Micros duration);
    void emitPlaying(bool playing);
    void emitCompleted(bool completed);
    void emitBuffering(bool buffering);
    void emitVolume(double volume);
    void emitRate(double rate);
    void emitTracks(const MediaTracks &tracks);
    void emitCurrentAudioTrack(const QString &id);
    void emitCurrentSubtitleTrack(const QString &id);
    void emitSubtitleLines(const QStringList &lines);

    // A track list with the "auto" and "no" entries first, as the engine reports it.
    static MediaTracks makeTracks(const QList<MediaTrack> &audio, const QList<MediaTrack> &subtitle);

private:
    void recordOpen(QUrl address, Micros start, bool play);
    void recordSubtitle(QUrl address, QString title);

    Micros m_position{0};
    Micros m_duration{0};
    bool m_playing = false;
    bool m_completed = false;
    bool m_buffering = false;
    double m_volume = 100.0;
    double m_rate = 1.0;
    MediaTracks m_tracks;
    QString m_aid = QStringLiteral("auto");
    QString m_sid = QStringLiteral("auto");
    QStringList m_lines;
};
