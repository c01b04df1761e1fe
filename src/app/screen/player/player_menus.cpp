/*
 * Backs the player's quality, audio, subtitle and speed menus. It mirrors the engine's usable
 * tracks into two list models and marks their current rows. It picks default tracks once per
 * opened item and passes choices on to the engine or the session. Track lists arrive through
 * takeTracks, while quality and rate come from the session. User actions run through whileOpen.
 */
#include "screen/player/player_menus.h"

#include "screen/player/engine/media_engine.h"
#include "screen/player/player_choice.h"
#include "screen/player/player_session.h"
#include "utils/log.h"

#include <QFileInfo>
#include <QUrl>

#include <algorithm>
#include <cmath>

namespace {

// The speed menu's rates, in the order of its rows.
constexpr double kMenuRates[] = {0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 3.0};

} // namespace

PlayerMenus::PlayerMenus(PlayerSession &session, MediaEngine *engine, QObject *parent)
    : BlocBase(lcPlayer(), parent), m_session(session), m_engine(engine), m_audioTracks(new TrackListModel(this)),
      m_subtitleTracks(new TrackListModel(this))
{
}

bool PlayerMenus::takeTracks(const MediaTracks &tracks)
{
    // After the first load, an identical list changes nothing and returns false.
    if (m_tracksLoaded && tracks == m_tracks)
        return false;
    // The defaults are chosen once per opened item, from its first list that holds tracks. A later
    // list (a subtitle file the user added, which the engine selects) keeps what is selected: the
    // added file and the user's own choices.
    if (m_defaultTracksPending
        && (!PlayerChoice::usableTracks(tracks.audio).isEmpty()
            || !PlayerChoice::usableTracks(tracks.subtitle).isEmpty())) {
        // A list holding only "auto" and "no" leaves the defaults pending.
        m_defaultTracksPending = false;
        setDefaultTracks(tracks.audio, tracks.subtitle);
    }
    m_tracks = tracks;
    m_audioTracks->setTracks(PlayerChoice::usableTracks(tracks.audio));
    m_subtitleTracks->setTracks(PlayerChoice::usableTracks(tracks.subtitle));
    updateCurrentTracks();
    m_tracksLoaded = true;
    return true;
}

void PlayerMenus::setDefaultTracks(const QList<MediaTrack> &audio, const QList<MediaTrack> &subtitle)
{
    if (!m_engine)
        return;
    // Subtitle first, then audio; each is chosen only when defaultTrackId finds one, otherwise the
    // engine's own choice stays.
    if (const auto id = PlayerChoice::defaultTrackId(subtitle))
        m_engine->selectSubtitleTrack(*id);
    if (const auto id = PlayerChoice::defaultTrackId(audio))
        m_engine->selectAudioTrack(*id);
}

void PlayerMenus::updateCurrentTracks()
{
    m_audioTracks->setCurrentRow(currentAudioRow());
    m_subtitleTracks->setCurrentRow(currentSubtitleRow());
}

int PlayerMenus::currentAudioRow() const
{
    return m_engine ? PlayerChoice::currentTrackIndex(m_audioTracks->tracks(), m_engine->currentAudioTrack()) : -1;
}

int PlayerMenus::currentSubtitleRow() const
{
    return m_engine ? PlayerChoice::currentTrackIndex(m_subtitleTracks->tracks(), m_engine->currentSubtitleTrack())
                    : -1;
}

bool PlayerMenus::pause()
{
    return whileOpen([this] {
        if (!m_engine)
            return false;
        // The returned flag goes back to resume, so only playback that this call paused is
        // restarted.
        const bool wasPlaying = m_engine->isPlaying();
        if (wasPlaying)
            m_engine->pause();
        return wasPlaying;
    });
}

void PlayerMenus::resume(bool wasPlaying)
{
    whileOpen([this, wasPlaying] {
        if (wasPlaying && m_engine)
            m_engine->play();
    });
}

QStringList PlayerMenus::qualityLabels() const
{
    // A downloaded file has no quality list, so its menu is empty and qualitySelected gives -1.
    if (m_session.isLocalPlayback())
        return {};
    return PlayerChoice::qualityLabels(m_session.args().post, m_session.seasonIndex(), m_session.episodeIndex(),
                                       m_session.type());
}

int PlayerMenus::qualitySelected() const
{
    const qsizetype count = qualityLabels().size();
    if (count == 0)
        return -1;
    // The session's index is clamped into the list: -1 with 4 labels shows row 0, and 9 shows row
    // 3.
    return std::clamp(m_session.qualityIndex(), 0, int(count) - 1);
}

void PlayerMenus::chooseQuality(int row, bool wasPlaying)
{
    whileOpen([this, row, wasPlaying] { m_session.onQualityChosen(row, wasPlaying); });
}

int PlayerMenus::audioSelected() const
{
    const QList<MediaTrack> &tracks = m_audioTracks->tracks();
    const QString current = m_engine ? m_engine->currentAudioTrack() : QString();
    for (int i = 0; i < tracks.size(); ++i) {
        if (tracks[i].id == current)
            return i;
    }
    // No match, including a current id of "auto", or no engine, shows row 0.
    return 0;
}

void PlayerMenus::chooseAudio(int row)
{
    whileOpen([this, row] {
        const QList<MediaTrack> &tracks = m_audioTracks->tracks();
        if (!m_engine || row < 0 || row >= tracks.size())
            return;
        if (tracks[row].id != m_engine->currentAudioTrack())
            m_engine->selectAudioTrack(tracks[row].id);
    });
}

QStringList PlayerMenus::subtitleLabels() const
{
    return m_subtitleTracks->labels() << QString::fromUtf8("بدون زیرنویس");
}

int PlayerMenus::subtitleSelected() const
{
    if (!m_engine || m_engine->currentSubtitleTrack() == QLatin1String("no"))
        return m_subtitleTracks->count(); // the row that turns subtitles off
    // Read from the engine now: its report of the change may still be on its way.
    const int row = currentSubtitleRow();
    if (row >= 0)
        return row;
    // A current track that is not among the usable ones shows the first row; with no tracks the
    // result is -1.
    return m_subtitleTracks->count() > 0 ? 0 : -1;
}

void PlayerMenus::chooseSubtitle(int row)
{
    whileOpen([this, row] {
        const QList<MediaTrack> &tracks = m_subtitleTracks->tracks();
        // Rows 0 through tracks.size() are accepted, one more than there are tracks, matching
        // subtitleLabels.
        if (!m_engine || row < 0 || row > tracks.size())
            return;
        // The row after the tracks turns subtitles off.
        const QString id = row < tracks.size() ? tracks[row].id : QStringLiteral("no");
        if (id != m_engine->currentSubtitleTrack())
            m_engine->selectSubtitleTrack(id);
    });
}

void PlayerMenus::loadSubtitleFile(const QString &path)
{
    whileOpen([this, &path] {
        if (!m_engine || path.isEmpty())
            return;
        // The file dialog answers a file address; a bare path is taken as is.
        const QUrl given(path);
        const QString local = given.isLocalFile() ? given.toLocalFile() : path;
        if (local.isEmpty())
            return;
        // The file name becomes the track's title: /tmp/a.srt is titled a.srt.
        m_engine->addSubtitle(QUrl::fromLocalFile(local), QFileInfo(local).fileName());
    });
}

QStringList PlayerMenus::speedLabels() const
{
    // The order must match kMenuRates, since rows map to rates by index.
    return {QStringLiteral("0.5x"),  QStringLiteral("0.75x"), QStringLiteral("1.0x"), QStringLiteral("1.25x"),
            QStringLiteral("1.5x"), QStringLiteral("2.0x"),  QStringLiteral("3.0x")};
}

int PlayerMenus::speedSelected() const
{
    for (int i = 0; i < int(std::size(kMenuRates)); ++i) {
        // A tolerance of 0.01 absorbs float drift, so a rate of 1.249 matches row 3; a rate that
        // is not on the list shows row 2.
        if (std::abs(kMenuRates[i] - m_session.rate()) <= 0.01)
            return i;
    }
    return 2; // "1.0x"
}

void PlayerMenus::chooseSpeedRow(int row)
{
    whileOpen([this, row] {
        // Rows out of range are ignored; the rate goes to the session, not to the engine.
        if (row >= 0 && row < int(std::size(kMenuRates)))
            m_session.chooseRate(kMenuRates[row]);
    });
}
