#include "screen/player/player_screen_host.h"

#include "data/local/temp_db.h"
#include "repository/app_repository.h"
#include "repository/video_repository.h"
#include "screen/player/bloc/player_bloc.h"
#include "screen/player/engine/mpv_engine_reserve.h"
#include "screen/player/player_args.h"
#include "screen/player/player_session.h"
#include "utils/locator.h"

#include <QQmlEngine>

PlayerScreenHost::PlayerScreenHost(QObject *parent) : QObject(parent) {}

PlayerScreenHost::~PlayerScreenHost()
{
    dispose();
}

MpvEngineOptions &PlayerScreenHost::engineOptions()
{
    static MpvEngineOptions options;
    return options;
}

std::shared_ptr<PlayerTimerSource> &PlayerScreenHost::timerSource()
{
    static std::shared_ptr<PlayerTimerSource> source;
    return source;
}

void PlayerScreenHost::setRoutePage(RoutePage *page)
{
    if (m_page || !page)
        return;
    m_page = page;
    Q_EMIT routePageChanged();

    const QVariant argument = page->argument();
    if (argument.metaType() != QMetaType::fromType<PlayerArgs>())
        return;
    auto *bloc = qobject_cast<PlayerBloc *>(page->bloc());
    if (!bloc)
        return;
    const ServiceLocator &l = locator();
    // The waiting core when there is one: opening then only loads.
    MpvEngineReserve *reserve = MpvEngineReserve::instance();
    m_engine = reserve ? reserve->take(engineOptions()) : new MpvMediaEngine(engineOptions());
    if (reserve) {
        // The next player's core is made once this one's is gone, so two never play side by side.
        connect(m_engine, &QObject::destroyed, reserve, [reserve] { reserve->prepare(engineOptions()); });
    }
    m_session = new PlayerSession(argument.value<PlayerArgs>(), bloc, l.getShared<AppRepository>(),
                                  l.getShared<VideoRepository>(), l.getShared<TempDb>(), m_engine, this, timerSource());
    QQmlEngine::setObjectOwnership(m_session, QQmlEngine::CppOwnership);
    QQmlEngine::setObjectOwnership(m_engine, QQmlEngine::CppOwnership);
    connect(page, &RoutePage::left, this, &PlayerScreenHost::dispose);
    // The page's leaving and the host's end both dispose; the session closes once and says so once.
    connect(m_session, &BlocBase::closed, this, &PlayerScreenHost::letGo);
    Q_EMIT sessionChanged();
}

void PlayerScreenHost::dispose()
{
    if (m_session)
        m_session->dispose();
}

void PlayerScreenHost::letGo()
{
    PlayerSession *session = m_session;
    MpvMediaEngine *engine = m_engine;
    const std::shared_ptr<PlayerFlushWatch> watch = session->flushWatch();
    // The session's last flush runs on after the screen is gone and ends by disposing the engine,
    // so the engine goes only once that flush has ended.
    session->deleteLater();
    if (!engine)
        return;
    engine->setParent(nullptr);
    if (watch->done) {
        engine->deleteLater();
        return;
    }
    connect(watch.get(), &PlayerFlushWatch::finished, engine, [engine, watch] { engine->deleteLater(); });
}
