#pragma once

#include "core/router.h"
#include "screen/player/engine/mpv_media_engine.h"
#include "screen/player/engine/mpv_video_item.h"
#include "screen/player/player_session.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

// The picture item and its engine, as QML sees them.
struct MpvVideoItemForeign
{
    Q_GADGET
    QML_FOREIGN(MpvVideoItem)
    QML_NAMED_ELEMENT(MpvVideoItem)
};

struct MpvMediaEngineForeign
{
    Q_GADGET
    QML_FOREIGN(MpvMediaEngine)
    QML_NAMED_ELEMENT(MpvMediaEngine)
    QML_UNCREATABLE("made by the player screen host")
};

// What PlayerScreen.qml stands on: given its route page, it reads the PlayerArgs argument and the
// page's PlayerBloc, takes the media engine that the picture item renders (on the core the
// engine reserve made ahead, when it has one) and makes the PlayerSession that drives it. The session
// is disposed when the page leaves or the host goes, whichever is first.
class PlayerScreenHost : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(RoutePage *routePage READ routePage WRITE setRoutePage NOTIFY routePageChanged)
    Q_PROPERTY(MpvMediaEngine *engine READ engine NOTIFY sessionChanged)
    Q_PROPERTY(PlayerSession *session READ session NOTIFY sessionChanged)

public:
    explicit PlayerScreenHost(QObject *parent = nullptr);
    ~PlayerScreenHost() override;

    // Options of every player's engine from now on (tests turn the audio output off).
    static MpvEngineOptions &engineOptions();
    // Timers of every player's session from now on; empty means the event loop's (tests hand in a
    // clock they move by hand).
    static std::shared_ptr<PlayerTimerSource> &timerSource();

    RoutePage *routePage() const { return m_page; }
    // Set once; a page without a PlayerArgs argument or without a PlayerBloc makes no session.
    void setRoutePage(RoutePage *page);
    MpvMediaEngine *engine() const { return m_engine; }
    PlayerSession *session() const { return m_session; }

    // Disposes the session (idempotent); its last progress flush runs on and then disposes the
    // engine, which is freed a while later.
    Q_INVOKABLE void dispose();

Q_SIGNALS:
    void routePageChanged();
    void sessionChanged();

private:
    // The session has closed: it goes, and the engine after its last flush.
    void letGo();

    QPointer<RoutePage> m_page;
    QPointer<PlayerSession> m_session;
    QPointer<MpvMediaEngine> m_engine;
};
