#pragma once

#include "core/bloc.h"
#include "screen/player/engine/media_engine.h"

#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <chrono>

class PlayerTimer;
class PlayerTimerSource;

// The controls over the picture: whether they show (hidden 5 s after the last pointer activity
// while playing), the lock, the settings panel, the next-episode pill, the seek and fit labels, and
// full screen. Closed with its session, it takes no more input and the window leaves full screen.
class PlayerControls : public BlocBase
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player session")
    Q_PROPERTY(bool shown READ shown NOTIFY shownChanged)
    Q_PROPERTY(bool locked READ locked NOTIFY lockedChanged)
    Q_PROPERTY(bool settingsPanelOpen READ settingsPanelOpen WRITE setSettingsPanelOpen NOTIFY
                   settingsPanelOpenChanged)
    Q_PROPERTY(bool nextEpisodeShown READ nextEpisodeShown NOTIFY nextEpisodeShownChanged)
    Q_PROPERTY(QString seekLabel READ seekLabel NOTIFY seekLabelChanged)
    Q_PROPERTY(QString aspectLabel READ aspectLabel NOTIFY aspectLabelChanged)
    Q_PROPERTY(bool fullScreen READ fullScreen NOTIFY fullScreenChanged)

public:
    static constexpr std::chrono::milliseconds seekLabelLife{3000};
    static constexpr std::chrono::milliseconds aspectLabelLife{5000};
    static constexpr std::chrono::milliseconds autoHideDelay{5000};

    PlayerControls(MediaEngine *engine, PlayerTimerSource &timers, QObject *parent = nullptr);

    Q_INVOKABLE void onPointerActivity();
    Q_INVOKABLE void changeLockState();
    // Next fit mode; its name shows for 5 s.
    Q_INVOKABLE void cycleAspectRatio();
    // Full screen of the window; double tap, Enter and the middle button also show the controls.
    Q_INVOKABLE void toggleFullScreen();
    Q_INVOKABLE void onFullScreenPointerToggle();

    // The playback's part: the controls hide by themselves only while it plays.
    void setPlaying(bool playing);
    void setNextEpisodeShown(bool shown);
    // A seek's target shows for 3 s.
    void showSeekLabel(qint64 targetMs);
    // (Re)starts the countdown that hides the controls, unless the pill shows.
    void hideController();

    static QString formatDuration(qint64 ms);

    bool shown() const { return m_shown; }
    bool locked() const { return m_locked; }
    bool settingsPanelOpen() const { return m_settingsPanelOpen; }
    void setSettingsPanelOpen(bool open);
    bool nextEpisodeShown() const { return m_nextEpisodeShown; }
    QString seekLabel() const { return m_seekLabel; }
    QString aspectLabel() const { return m_aspectLabel; }
    VideoFitMode fitMode() const { return m_fitMode; }
    bool fullScreen() const { return m_fullScreen; }

Q_SIGNALS:
    void shownChanged();
    void lockedChanged();
    void settingsPanelOpenChanged();
    void nextEpisodeShownChanged();
    void seekLabelChanged();
    void aspectLabelChanged();
    void fullScreenChanged();
    // The lock was lifted: whether the pill shows is decided again.
    void unlocked();

protected:
    void release() override;

private:
    void setShown(bool shown);
    void nextFitMode();

    QPointer<MediaEngine> m_engine;
    PlayerTimer *m_seekLabelTimer;
    PlayerTimer *m_autoHideTimer;
    PlayerTimer *m_aspectLabelTimer;
    bool m_playing = false;
    bool m_shown = true;
    bool m_locked = false;
    bool m_settingsPanelOpen = false;
    bool m_nextEpisodeShown = false;
    QString m_seekLabel;
    QString m_aspectLabel;
    VideoFitMode m_fitMode = VideoFitMode::Contain;
    bool m_fullScreen = false;
};
