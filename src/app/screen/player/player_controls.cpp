/*
 * Holds the state of the on-screen controls and drives it with three timers from the timer source:
 * one clears the seek label, one clears the fit label, and one hides the controls. Input slots run
 * through whileOpen, so after release they do nothing. Release also stops the timers and leaves
 * full screen if it was on.
 */
#include "screen/player/player_controls.h"

#include "core/desktop_window.h"
#include "screen/player/player_timer.h"
#include "utils/log.h"

PlayerControls::PlayerControls(MediaEngine *engine, PlayerTimerSource &timers, QObject *parent)
    : BlocBase(lcPlayer(), parent), m_engine(engine), m_seekLabelTimer(timers.createTimer(this)),
      m_autoHideTimer(timers.createTimer(this)), m_aspectLabelTimer(timers.createTimer(this))
{
    connect(m_seekLabelTimer, &PlayerTimer::timeout, this, [this] {
        if (m_seekLabel.isEmpty())
            return;
        m_seekLabel.clear();
        Q_EMIT seekLabelChanged();
    });
    connect(m_aspectLabelTimer, &PlayerTimer::timeout, this, [this] {
        if (m_aspectLabel.isEmpty())
            return;
        m_aspectLabel.clear();
        Q_EMIT aspectLabelChanged();
    });
    connect(m_autoHideTimer, &PlayerTimer::timeout, this, [this] {
        // The conditions are checked again when the timer fires: while paused, with the settings
        // panel open or with the pill showing, the controls stay.
        if (m_playing && !m_settingsPanelOpen && !m_nextEpisodeShown)
            setShown(false);
    });
}

void PlayerControls::release()
{
    // The window leaves full screen with the player.
    if (m_fullScreen)
        DesktopWindow(mainDesktopWindow()).setFullScreen(false);
    m_seekLabelTimer->stop();
    m_autoHideTimer->stop();
    m_aspectLabelTimer->stop();
}

void PlayerControls::setPlaying(bool playing)
{
    m_playing = playing;
    // Playing starts the hide countdown, and pausing stops it, so paused controls stay as they
    // are.
    if (playing)
        hideController();
    else
        m_autoHideTimer->stop();
}

void PlayerControls::setNextEpisodeShown(bool shown)
{
    if (shown == m_nextEpisodeShown)
        return;
    m_nextEpisodeShown = shown;
    Q_EMIT nextEpisodeShownChanged();
    // The pill forces the controls on and holds them there; when it goes, the countdown starts
    // again.
    if (shown) {
        setShown(true);
        m_autoHideTimer->stop();
    } else {
        hideController();
    }
}

void PlayerControls::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
}

void PlayerControls::hideController()
{
    m_autoHideTimer->stop();
    // Stopping first means each call restarts the full delay instead of keeping an earlier
    // deadline.
    if (!m_nextEpisodeShown)
        m_autoHideTimer->start(autoHideDelay, false);
}

void PlayerControls::onPointerActivity()
{
    whileOpen([this] {
        // While locked, pointer activity neither shows the controls nor restarts the countdown.
        if (m_locked)
            return;
        setShown(true);
        hideController();
    });
}

void PlayerControls::changeLockState()
{
    whileOpen([this] {
        // Both locking and unlocking hide the controls and close the panel. Only locking drops the
        // pill, and only unlocking emits unlocked.
        m_locked = !m_locked;
        Q_EMIT lockedChanged();
        setShown(false);
        if (m_locked)
            setNextEpisodeShown(false);
        setSettingsPanelOpen(false);
        if (!m_locked)
            Q_EMIT unlocked();
    });
}

void PlayerControls::setSettingsPanelOpen(bool open)
{
    if (open == m_settingsPanelOpen)
        return;
    m_settingsPanelOpen = open;
    Q_EMIT settingsPanelOpenChanged();
}

void PlayerControls::cycleAspectRatio()
{
    whileOpen([this] { nextFitMode(); });
}

void PlayerControls::nextFitMode()
{
    struct FitEntry
    {
        VideoFitMode mode;
        const char *label;
    };
    static const FitEntry cycle[] = {
        {VideoFitMode::Contain, "بهترین تناسب"},
        {VideoFitMode::Cover, "برش"},
        {VideoFitMode::Fill, "کشیده"},
        {VideoFitMode::FitHeight, "ارتفاع تمام‌صفحه"},
        {VideoFitMode::FitWidth, "عرض تمام‌صفحه"},
    };
    constexpr int count = int(sizeof(cycle) / sizeof(cycle[0]));
    m_aspectLabelTimer->stop();
    int current = 0;
    // From FitWidth, the last entry, the cycle wraps to Contain; a mode not in the table leaves
    // current at count, and (count + 1) % count then picks Cover.
    while (current < count && cycle[current].mode != m_fitMode)
        ++current;
    const FitEntry &next = cycle[(current + 1) % count];
    m_fitMode = next.mode;
    if (m_engine)
        m_engine->setFitMode(m_fitMode);
    m_aspectLabel = QString::fromUtf8(next.label);
    Q_EMIT aspectLabelChanged();
    m_aspectLabelTimer->start(aspectLabelLife, false);
}

void PlayerControls::toggleFullScreen()
{
    whileOpen([this] {
        const bool on = !m_fullScreen;
        DesktopWindow(mainDesktopWindow()).setFullScreen(on);
        m_fullScreen = on;
        Q_EMIT fullScreenChanged();
    });
}

void PlayerControls::onFullScreenPointerToggle()
{
    // After the switch, the controls show and the countdown restarts, unless they are locked.
    toggleFullScreen();
    onPointerActivity();
}

void PlayerControls::showSeekLabel(qint64 targetMs)
{
    m_seekLabel = formatDuration(targetMs);
    Q_EMIT seekLabelChanged();
    m_seekLabelTimer->stop();
    m_seekLabelTimer->start(seekLabelLife, false);
}

QString PlayerControls::formatDuration(qint64 ms)
{
    if (ms < 0)
        return QStringLiteral("00:00");
    const qint64 totalSeconds = ms / 1000;
    const qint64 hours = totalSeconds / 3600;
    // E.g. 3,725,000 ms is 3725 s: hours 1, minutes 62 - 60 = 2, seconds 5, giving "1:02:05";
    // 65,000 ms gives "01:05".
    const qint64 minutes = totalSeconds / 60 - hours * 60;
    const qint64 seconds = totalSeconds - (totalSeconds / 60) * 60;
    const QString mmss = QStringLiteral("%1:%2").arg(minutes, 2, 10, QLatin1Char('0')).arg(seconds, 2, 10, QLatin1Char('0'));
    if (hours < 1)
        return mmss;
    return QString::number(hours) + QLatin1Char(':') + mmss;
}
