/*
 * Implements the untemplated core of every bloc: a shared Life record, which outlives the bloc,
 * tells waiting coroutines that it was closed, and per-kind rules decide whether a new event's
 * handler starts and which running handlers it ends. setKindPolicy, addEndedKind and
 * addBlockingKind fill those rules, and beginRun applies them for each added event. close runs
 * release once and only then marks Life closed, so later waits unwind.
 */
#include "core/bloc.h"

#include <algorithm>

Q_LOGGING_CATEGORY(lcBloc, "zelmora.bloc", QtWarningMsg)

namespace bloc_detail {

std::shared_ptr<Life> lifeOf(const BlocBase &bloc)
{
    return bloc.m_life;
}

void logEscaped(const Life &life, std::exception_ptr error)
{
    if (!error)
        return;
    // Rethrowing is how the type is learned: BlocClosed is swallowed, a std::exception logs its
    // what() text, and anything else gets a generic line.
    try {
        std::rethrow_exception(error);
    } catch (const BlocClosed &) {
        // The bloc closed during a wait: nothing went wrong.
    } catch (const std::exception &e) {
        qCWarning(*life.category).noquote() << "handler failed:" << QString::fromUtf8(e.what());
    } catch (...) {
        qCWarning(*life.category) << "handler failed with an exception of unknown type";
    }
}

} // namespace bloc_detail

BlocBase::BlocBase(QObject *parent) : BlocBase(lcBloc(), parent) {}

BlocBase::BlocBase(const QLoggingCategory &category, QObject *parent)
    : QObject(parent), m_life(std::make_shared<bloc_detail::Life>(bloc_detail::Life{false, &category}))
{
}

BlocBase::~BlocBase()
{
    // Coroutines still waiting stop when their wait ends; they never come back here.
    m_life->closed = true;
}

void BlocBase::close()
{
    // m_releasing makes a close called from inside release() return at once; closed is set only
    // after release returns.
    if (m_life->closed || m_releasing)
        return;
    m_releasing = true;
    release();
    m_life->closed = true;
    Q_EMIT closed();
}

void BlocBase::logEscaped(std::exception_ptr error) const
{
    bloc_detail::logEscaped(*m_life, std::move(error));
}

BlocBase::KindRules &BlocBase::rulesOf(std::size_t kind)
{
    // Grows the table so any kind index is valid: kind 3 on an empty table resizes it to 4 entries
    // with Concurrent defaults.
    if (m_kinds.size() <= kind)
        m_kinds.resize(kind + 1);
    return m_kinds[kind];
}

void BlocBase::setKindPolicy(std::size_t kind, HandlerPolicy policy)
{
    KindRules &rules = rulesOf(kind);
    rules.policy = policy;
    // Restartable makes a kind end its own older runs, and Droppable makes it blocked by its own
    // running ones.
    if (policy == HandlerPolicy::Restartable)
        addEndedKind(kind, kind);
    if (policy == HandlerPolicy::Droppable)
        addBlockingKind(kind, kind);
}

void BlocBase::addEndedKind(std::size_t kind, std::size_t ended)
{
    rulesOf(ended); // so that beginRun finds every ended kind in place
    std::vector<std::size_t> &ends = rulesOf(kind).ends;
    if (std::find(ends.begin(), ends.end(), ended) == ends.end())
        ends.push_back(ended);
}

void BlocBase::addBlockingKind(std::size_t kind, std::size_t busy)
{
    rulesOf(busy);
    std::vector<std::size_t> &blockedBy = rulesOf(kind).blockedBy;
    if (std::find(blockedBy.begin(), blockedBy.end(), busy) == blockedBy.end())
        blockedBy.push_back(busy);
}

std::shared_ptr<bloc_detail::Run> BlocBase::beginRun(std::size_t kind)
{
    rulesOf(kind);
    // A run lives as long as its handler's coroutine (or a helper it started) does; an ended one
    // only waits to unwind.
    const auto over = [](const std::weak_ptr<bloc_detail::Run> &weak) {
        const std::shared_ptr<bloc_detail::Run> run = weak.lock();
        return !run || run->ended;
    };
    // Any live, unended run of a blocking kind drops the event, returning null before any run is
    // ended.
    for (const std::size_t busy : m_kinds[kind].blockedBy) {
        const auto &running = m_kinds[busy].running;
        if (!std::all_of(running.begin(), running.end(), over))
            return nullptr;
    }
    KindRules &rules = m_kinds[kind];
    for (const std::size_t ended : rules.ends) {
        for (const std::weak_ptr<bloc_detail::Run> &weak : m_kinds[ended].running) {
            if (const std::shared_ptr<bloc_detail::Run> run = weak.lock())
                run->ended = true;
        }
    }
    // Prunes only this kind's dead or ended runs, so its list stays bounded by the runs still
    // going.
    std::erase_if(rules.running, over);
    auto run = std::make_shared<bloc_detail::Run>();
    rules.running.push_back(run);
    return run;
}
