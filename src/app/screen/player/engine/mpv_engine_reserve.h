#pragma once

#include "screen/player/engine/mpv_media_engine.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QThread;

// One engine core made ahead with the player's options, so that opening the player only loads:
// creating, configuring and starting a core runs on a thread of its own while nothing plays. A
// player takes the core and owns it from then on; the next one is made only after that player's
// engine is gone, so at most one core waits and none is made while one plays. A core nobody took
// goes with the application object.
class MpvEngineReserve : public QObject
{
    Q_OBJECT
public:
    // The application's reserve, made on first use as a child of the application object; null
    // without one.
    static MpvEngineReserve *instance();

    explicit MpvEngineReserve(QObject *parent = nullptr);
    ~MpvEngineReserve() override;

    // Starts making a core with these options unless one with them is ready or being made; one
    // with other options is dropped. Does nothing once the application is closing.
    void prepare(const MpvEngineOptions &options);
    // An engine with these options on the waiting core (waiting for one being made), which leaves
    // the reserve; on a new core when the reserve has none with these options.
    MpvMediaEngine *take(const MpvEngineOptions &options, QObject *parent = nullptr);
    // Whether a core with these options is ready or being made.
    bool holds(const MpvEngineOptions &options) const;
    // Whether a made core waits (being made does not count).
    bool hasReadyCore() const { return m_ready != nullptr; }
    // Destroys the waiting core, after waiting for one being made.
    void clear();

private:
    struct Making;
    void finishMaking();

    std::unique_ptr<Making> m_making;
    MpvCorePtr m_ready;
    MpvEngineOptions m_readyOptions;
    quint64 m_madeCount = 0;
    bool m_closing = false;
};
