#pragma once

#include "core/bloc.h"
#include "screen/player/engine/media_engine.h"
#include "screen/player/track_list_model.h"

#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class MediaEngine;
class PlayerSession;

// The player's menus: quality, audio, subtitles and speed. Each pauses the playback while open
// (pause answers whether it was playing) and plays again after it when it was. The audio and
// subtitle rows are the engine's usable tracks, kept in two track models by the session. Closed
// with its session, it takes no more choices.
class PlayerMenus : public BlocBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player session")
    Q_PROPERTY(TrackListModel *audioTracks READ audioTracks CONSTANT)
    Q_PROPERTY(TrackListModel *subtitleTracks READ subtitleTracks CONSTANT)

public:
    PlayerMenus(PlayerSession &session, MediaEngine *engine, QObject *parent = nullptr);

    TrackListModel *audioTracks() const { return m_audioTracks; }
    TrackListModel *subtitleTracks() const { return m_subtitleTracks; }

    // An item is being opened: its first track list that holds tracks gets the default selection.
    void armDefaultTracks() { m_defaultTracksPending = true; }
    // The engine's track list; false when it is the one already held.
    bool takeTracks(const MediaTracks &tracks);
    bool tracksLoaded() const { return m_tracksLoaded; }
    // The engine changed its current track.
    void updateCurrentTracks();
    // The rows of the engine's current tracks among the usable ones, -1 for none.
    int currentAudioRow() const;
    int currentSubtitleRow() const;

    Q_INVOKABLE bool pause();
    Q_INVOKABLE void resume(bool wasPlaying);
    // Quality: one label per item of the played episode (or film type): quality, " - ", encoder;
    // the row of the played item.
    Q_INVOKABLE QStringList qualityLabels() const;
    Q_INVOKABLE int qualitySelected() const;
    Q_INVOKABLE void chooseQuality(int row, bool wasPlaying);
    // Audio: the row of the current track (else 0); a choice selects another track.
    Q_INVOKABLE QStringList audioLabels() const { return m_audioTracks->labels(); }
    Q_INVOKABLE int audioSelected() const;
    Q_INVOKABLE void chooseAudio(int row);
    // Subtitles: likewise, with a last row "بدون زیرنویس" that turns them off (and is the row of
    // "no").
    Q_INVOKABLE QStringList subtitleLabels() const;
    Q_INVOKABLE int subtitleSelected() const;
    Q_INVOKABLE void chooseSubtitle(int row);
    // A subtitle file from the disk becomes a track named after the file, and is selected.
    Q_INVOKABLE void loadSubtitleFile(const QString &path);
    // Speed: the rows "0.5x" … "3.0x", the row of the current rate (else "1.0x").
    Q_INVOKABLE QStringList speedLabels() const;
    Q_INVOKABLE int speedSelected() const;
    Q_INVOKABLE void chooseSpeedRow(int row);

private:
    void setDefaultTracks(const QList<MediaTrack> &audio, const QList<MediaTrack> &subtitle);

    PlayerSession &m_session;
    QPointer<MediaEngine> m_engine;
    TrackListModel *m_audioTracks;
    TrackListModel *m_subtitleTracks;
    MediaTracks m_tracks;
    bool m_tracksLoaded = false;
    bool m_defaultTracksPending = true;
};
