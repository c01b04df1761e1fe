/*
 * Keeps at most one pre-made mpv core. prepare starts a low-priority thread that calls
 * MpvMediaEngine::makeCore. finishMaking joins that thread and moves its result into the ready
 * slot. take hands the ready core to a new engine, or lets the engine build its own when the
 * options differ. clear joins any making thread and drops the ready core; it runs on quit and on
 * destruction.
 */
#include "screen/player/engine/mpv_engine_reserve.h"

#include <QCoreApplication>
#include <QThread>

#include <clocale>

struct MpvEngineReserve::Making
{
    // The serial of this making. The finished handler compares it with the current making, so a
    // late signal from an earlier thread does nothing.
    quint64 number = 0;
    MpvEngineOptions options;
    // The thread's lambda writes the core here. It is read in finishMaking, after the thread has
    // been joined.
    std::shared_ptr<MpvCorePtr> result;
    std::unique_ptr<QThread> thread;
};

MpvEngineReserve *MpvEngineReserve::instance()
{
    static QPointer<MpvEngineReserve> reserve;
    QCoreApplication *app = QCoreApplication::instance();
    // A reserve is made only while an application object exists and is not closing down. The
    // QPointer becomes null when the application deletes it.
    if (!reserve && app && !QCoreApplication::closingDown())
        reserve = new MpvEngineReserve(app);
    return reserve;
}

MpvEngineReserve::MpvEngineReserve(QObject *parent) : QObject(parent)
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        connect(app, &QCoreApplication::aboutToQuit, this, [this] {
            m_closing = true;
            clear();
        });
    }
}

MpvEngineReserve::~MpvEngineReserve()
{
    clear();
}

void MpvEngineReserve::prepare(const MpvEngineOptions &options)
{
    if (m_closing || QCoreApplication::closingDown() || holds(options))
        return;
    // Drops a core with other options, waiting first for any core still being made.
    clear();
    // As the engine does before making a core: mpv needs a "." decimal point.
    std::setlocale(LC_NUMERIC, "C");
    auto making = std::make_unique<Making>();
    making->number = ++m_madeCount;
    making->options = options;
    making->result = std::make_shared<MpvCorePtr>();
    making->thread.reset(QThread::create([result = making->result, options] { *result = MpvMediaEngine::makeCore(options); }));
    making->thread->setObjectName(QStringLiteral("media engine"));
    // Queued: by the time it arrives, a take or a clear may have collected this core already.
    connect(making->thread.get(), &QThread::finished, this, [this, number = making->number] {
        // Both take and clear call finishMaking, so the making may already be gone or replaced
        // when this arrives.
        if (m_making && m_making->number == number)
            finishMaking();
    });
    // Low priority keeps core creation from competing with the UI thread while nothing plays.
    making->thread->start(QThread::LowPriority);
    m_making = std::move(making);
}

void MpvEngineReserve::finishMaking()
{
    if (!m_making)
        return;
    // Joins the thread before reading the result, because the thread is what writes it.
    m_making->thread->wait();
    m_ready = std::move(*m_making->result);
    m_readyOptions = m_making->options;
    m_making.reset();
}

bool MpvEngineReserve::holds(const MpvEngineOptions &options) const
{
    if (m_making)
        return m_making->options == options;
    return m_ready && m_readyOptions == options;
}

MpvMediaEngine *MpvEngineReserve::take(const MpvEngineOptions &options, QObject *parent)
{
    if (!holds(options)) {
        clear();
        return new MpvMediaEngine(options, parent);
    }
    // When the core is still being made, this blocks the caller until its thread ends.
    finishMaking();
    return new MpvMediaEngine(options, std::move(m_ready), parent);
}

void MpvEngineReserve::clear()
{
    finishMaking();
    m_ready.reset();
}
