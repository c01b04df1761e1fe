#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <chrono>

// One audio or subtitle track as the engine reports it. Every list also holds the two pseudo
// entries "auto" (the engine chooses) and "no" (none), first, in that order.
struct MediaTrack
{
    QString id;
    QString title;
    QString language;
    bool isDefault = false;

    bool operator==(const MediaTrack &) const = default;
};

struct MediaTracks
{
    QList<MediaTrack> audio;
    QList<MediaTrack> subtitle;

    bool operator==(const MediaTracks &) const = default;
};

enum class MediaOpenResult {
    Accepted,       // the engine took the address; a later failure to play it is only an error signal
    RefusedAddress, // not an http(s) link nor a local file: nothing was opened
    Failed,         // the engine rejected the load command
    Disposed,       // the engine was disposed before it could load
};

// How the picture fills the video output's area.
enum class VideoFitMode {
    Contain,   // whole picture visible
    Cover,     // area filled, picture cropped
    Fill,      // stretched to the area
    FitHeight, // picture height equals the area's height
    FitWidth,  // picture width equals the area's width
};

// What the player screen drives: one playing item at a time. Positions are microseconds.
// Implementations deliver every signal on the thread the engine lives on (the UI thread).
class MediaEngine : public QObject
{
    Q_OBJECT
public:
    using Micros = std::chrono::microseconds;

    using QObject::QObject;
    ~MediaEngine() override = default;

    // Opens a link (http, https) or a local file (a file URL or an absolute path), replacing the
    // current item, and completes once the engine has accepted it. A start of zero means from the
    // beginning.
    virtual QCoro::Task<MediaOpenResult> open(QUrl address, Micros start = Micros{0}, bool play = true) = 0;

    virtual void play() = 0;
    virtual void pause() = 0;
    virtual void playOrPause() = 0;
    virtual void stop() = 0;
    virtual void seek(Micros position) = 0;
    virtual void setRate(double rate) = 0;
    virtual void setVolume(double volume) = 0; // 0..100, clamped
    // Track ids as listed in tracks(), including "auto" and "no".
    virtual void selectAudioTrack(const QString &id) = 0;
    virtual void selectSubtitleTrack(const QString &id) = 0;
    // Adds a subtitle file (local file or http(s) link) as a track with this title and selects it.
    virtual QCoro::Task<bool> addSubtitle(QUrl address, QString title) = 0;
    virtual void setFitMode(VideoFitMode mode) = 0;
    // Stops playback and releases the engine; every later call does nothing.
    virtual void dispose() = 0;

    virtual Micros position() const = 0;
    virtual Micros duration() const = 0;
    virtual bool isPlaying() const = 0;
    virtual bool isCompleted() const = 0;
    virtual bool isBuffering() const = 0;
    virtual double volume() const = 0;
    virtual double rate() const = 0;
    virtual MediaTracks tracks() const = 0;
    virtual QString currentAudioTrack() const = 0;
    virtual QString currentSubtitleTrack() const = 0;
    virtual QStringList subtitleLines() const = 0;

Q_SIGNALS:
    void playingChanged(bool playing);
    void completedChanged(bool completed);
    void positionChanged(std::chrono::microseconds position);
    void durationChanged(std::chrono::microseconds duration);
    void volumeChanged(double volume);
    void rateChanged(double rate);
    void bufferingChanged(bool buffering);
    void tracksChanged(const MediaTracks &tracks);
    void currentAudioTrackChanged(const QString &id);
    void currentSubtitleTrackChanged(const QString &id);
    void subtitleLinesChanged(const QStringList &lines);
    void errorOccurred(const QString &message);
};

Q_DECLARE_METATYPE(MediaTrack)
Q_DECLARE_METATYPE(MediaTracks)
