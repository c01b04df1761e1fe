#pragma once

#include "core/bloc_effect.h"

#include <QLoggingCategory>
#include <QObject>

#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

Q_DECLARE_LOGGING_CATEGORY(lcBloc)

class BlocBase;

// Unwinds a bloc coroutine that resumes after its bloc was closed or destroyed, so that none of its
// code runs after the wait. It is not a std::exception: `catch (const std::exception &)` lets it
// pass. A `catch (...)` around a wait inside a bloc coroutine must rethrow it.
struct BlocClosed
{
};

// How the handlers of one kind of event run against each other.
enum class HandlerPolicy {
    Concurrent,  // every event starts its handler, side by side with those still running (the default)
    Restartable, // latest wins: a new event ends the handler of the older one at its next wait
    Droppable,   // an event that comes while a handler of its kind still runs is ignored
};

namespace bloc_detail {

// One handler's run, shared by the handler and the helpers it waits for. Once ended, every wait of
// theirs unwinds as it does when the bloc closes.
struct Run
{
    bool ended = false;
};

// What a bloc's coroutines share with it; outlives the bloc, so a coroutine never reads the bloc to
// learn that it is gone.
struct Life
{
    bool closed = false;
    const QLoggingCategory *category = nullptr;
    std::shared_ptr<Run> starting; // the run of the handler being dispatched, taken by its coroutine
};

// The index of T among the event variant's alternatives.
template <typename T, typename Variant>
struct KindOf;
template <typename T, typename... Ts>
struct KindOf<T, std::variant<Ts...>>
{
    static_assert((std::is_same_v<T, Ts> + ...) == 1, "not one of the bloc's events");
    static constexpr std::size_t value = [] {
        std::size_t index = 0;
        (void)((std::is_same_v<T, Ts> ? false : (++index, true)) && ...);
        return index;
    }();
};

std::shared_ptr<Life> lifeOf(const BlocBase &bloc);
// Logs an exception that no caller received, under the bloc's category; BlocClosed is not logged.
void logEscaped(const Life &life, std::exception_ptr error);

// The awaiter of anything co_await accepts.
template <typename A>
decltype(auto) awaiterOf(A &&awaitable)
{
    if constexpr (requires { std::forward<A>(awaitable).operator co_await(); })
        return std::forward<A>(awaitable).operator co_await();
    else if constexpr (requires { operator co_await(std::forward<A>(awaitable)); })
        return operator co_await(std::forward<A>(awaitable));
    else
        return std::forward<A>(awaitable);
}

// Wraps every wait of a bloc coroutine: when the wait ends after the bloc was closed, the coroutine
// is unwound instead of resumed.
template <typename Awaiter>
class GuardedAwaiter
{
public:
    GuardedAwaiter(Awaiter awaiter, const Life *life, const std::shared_ptr<Run> *run)
        : m_awaiter(std::forward<Awaiter>(awaiter)), m_life(life), m_run(run)
    {
    }

    bool await_ready() { return m_awaiter.await_ready(); }
    template <typename Promise>
    auto await_suspend(std::coroutine_handle<Promise> handle)
    {
        return m_awaiter.await_suspend(handle);
    }
    decltype(auto) await_resume()
    {
        if (m_life->closed || (*m_run && (*m_run)->ended))
            throw BlocClosed{};
        return m_awaiter.await_resume();
    }

private:
    Awaiter m_awaiter; // a value, or a reference to an awaiter that outlives the wait
    const Life *m_life;
    // The waiting coroutine's run, read when the wait ends: a helper started outside a handler joins
    // its caller's run only once the caller awaits it, after its own first wait began.
    const std::shared_ptr<Run> *m_run;
};

class PromiseBase
{
public:
    // A bloc coroutine is a member of a bloc (or takes the bloc first): the compiler hands the
    // promise the object the coroutine was called on.
    template <typename Self, typename... Args>
        requires std::is_base_of_v<BlocBase, std::remove_cvref_t<Self>>
    explicit PromiseBase(Self &self, Args &&...) : m_life(lifeOf(self)), m_run(m_life->starting)
    {
    }

    // A coroutine started on a closed bloc ends before its first line, as one ends at a wait.
    struct InitialAwaiter
    {
        const Life *life;
        bool await_ready() const noexcept { return true; }
        void await_suspend(std::coroutine_handle<>) const noexcept {}
        void await_resume() const
        {
            if (life->closed)
                throw BlocClosed{};
        }
    };
    InitialAwaiter initial_suspend() const noexcept { return {m_life.get()}; }

    struct FinalAwaiter
    {
        bool await_ready() const noexcept { return false; }
        template <typename Promise>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<Promise> finished) noexcept
        {
            PromiseBase &promise = finished.promise();
            if (promise.m_continuation)
                return promise.m_continuation;
            if (promise.m_detached) {
                promise.reportUnreceived();
                finished.destroy();
            }
            return std::noop_coroutine();
        }
        void await_resume() const noexcept {}
    };
    FinalAwaiter final_suspend() const noexcept { return {}; }

    void unhandled_exception() noexcept { m_error = std::current_exception(); }

    template <typename A>
    auto await_transform(A &&awaitable)
    {
        // A helper of the bloc that this coroutine waits for ends with this coroutine's run.
        if constexpr (requires { awaitable.joinRun(m_run); })
            awaitable.joinRun(m_run);
        using Got = decltype(awaiterOf(std::forward<A>(awaitable)));
        using Stored = std::conditional_t<std::is_lvalue_reference_v<Got>, Got, std::remove_cvref_t<Got>>;
        return GuardedAwaiter<Stored>(awaiterOf(std::forward<A>(awaitable)), m_life.get(), &m_run);
    }

    void reportUnreceived()
    {
        if (m_error && !m_received)
            logEscaped(*m_life, m_error);
        m_received = true;
    }

    std::shared_ptr<Life> m_life;
    std::shared_ptr<Run> m_run; // the handler's run this coroutine belongs to; none outside handlers
    std::coroutine_handle<> m_continuation; // the coroutine waiting for this one, if any
    std::exception_ptr m_error;
    bool m_detached = false; // nobody holds the task: the coroutine frees itself when it ends
    bool m_received = false; // the error reached a waiting coroutine
};

template <typename T>
class ValuePromise : public PromiseBase
{
public:
    using PromiseBase::PromiseBase;
    template <typename U>
    void return_value(U &&value)
    {
        m_value.emplace(std::forward<U>(value));
    }
    T takeValue() { return std::move(*m_value); }

private:
    std::optional<T> m_value;
};

template <>
class ValuePromise<void> : public PromiseBase
{
public:
    using PromiseBase::PromiseBase;
    void return_void() noexcept {}
    void takeValue() {}
};

} // namespace bloc_detail

// The coroutine type of a bloc's handlers and of the bloc's own helpers they wait for. It starts at
// once and runs until its first wait. One started on a closed bloc runs nothing, and every wait
// inside it ends the coroutine quietly when the bloc has been closed or destroyed meanwhile, so no
// handler checks by hand that its bloc still lives.
// Whoever drops the task lets it run on; an exception nobody awaits is logged under the bloc's
// logging category. Only a member function of a bloc can be a BlocTask: a coroutine that outlives its
// bloc and touches nothing of it after a wait is a plain QCoro::Task.
template <typename T = void>
class BlocTask
{
public:
    struct promise_type : bloc_detail::ValuePromise<T>
    {
        using bloc_detail::ValuePromise<T>::ValuePromise;
        BlocTask get_return_object() noexcept
        {
            return BlocTask(std::coroutine_handle<promise_type>::from_promise(*this));
        }
    };

    BlocTask(BlocTask &&other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    BlocTask &operator=(BlocTask &&) = delete;
    BlocTask(const BlocTask &) = delete;
    ~BlocTask()
    {
        if (!m_handle)
            return;
        if (m_handle.done()) {
            m_handle.promise().reportUnreceived();
            m_handle.destroy();
        } else {
            m_handle.promise().m_detached = true;
        }
    }

    bool isDone() const { return !m_handle || m_handle.done(); }

    // The coroutine awaiting this task hands it its run (see HandlerPolicy).
    void joinRun(const std::shared_ptr<bloc_detail::Run> &run) const
    {
        if (m_handle && !m_handle.done())
            m_handle.promise().m_run = run;
    }

    auto operator co_await() const noexcept
    {
        struct Awaiter
        {
            std::coroutine_handle<promise_type> handle;
            bool await_ready() const noexcept { return handle.done(); }
            void await_suspend(std::coroutine_handle<> waiting) const noexcept
            {
                handle.promise().m_continuation = waiting;
            }
            T await_resume() const
            {
                auto &promise = handle.promise();
                promise.m_received = true;
                if (promise.m_error)
                    std::rethrow_exception(promise.m_error);
                return promise.takeValue();
            }
        };
        return Awaiter{m_handle};
    }

private:
    explicit BlocTask(std::coroutine_handle<promise_type> handle) : m_handle(handle) {}

    std::coroutine_handle<promise_type> m_handle;
};

// The untemplated half of every bloc: what QML, the router and signal/slot code see of it.
class BlocBase : public QObject
{
    Q_OBJECT

public:
    explicit BlocBase(QObject *parent = nullptr);
    // Handler failures are logged under `category`.
    explicit BlocBase(const QLoggingCategory &category, QObject *parent = nullptr);
    ~BlocBase() override;

    bool isClosed() const { return m_life->closed; }
    // Ends the bloc for good: it takes no more events, emits no more states, and every handler still
    // waiting ends at the end of its wait without running any further. The first call runs release()
    // and then emits closed(); later calls do nothing.
    virtual void close();

    const QLoggingCategory &logCategory() const { return *m_life->category; }

Q_SIGNALS:
    void stateChanged();
    void closed();
    // The bloc's one channel of one-off effects (a message, a page to open, an action done): views act
    // on it in `Connections { function onEffect(effect) }`, tests record it.
    void effect(const BlocEffect &effect);

protected:
    // What the bloc holds beyond its handlers (subscriptions, timers, the window's full screen) is let
    // go here. close() runs it once, before the bloc counts as closed; a bloc's closed() listeners
    // act after it.
    virtual void release() {}

    // The way into a bloc for input that comes straight from a view (an invokable, a key) rather than
    // as an event: `input` runs while the bloc is open, and input that comes after close is dropped
    // here, as add() drops events. Answers `input`'s result, or a default one when it was dropped.
    template <typename Input>
    auto whileOpen(Input &&input) -> std::invoke_result_t<Input>
    {
        if (m_life->closed) {
            if constexpr (!std::is_void_v<std::invoke_result_t<Input>>)
                return {};
            else
                return;
        }
        return std::invoke(std::forward<Input>(input));
    }

    // Emits a one-off effect; nothing once the bloc is closed.
    void emitEffect(const BlocEffect &effect)
    {
        if (!isClosed())
            Q_EMIT this->effect(effect);
    }

    // Logs an exception that escaped a handler.
    void logEscaped(std::exception_ptr error) const;

    // Event kinds are the indices of the bloc's event variant.
    void setKindPolicy(std::size_t kind, HandlerPolicy policy);
    void addEndedKind(std::size_t kind, std::size_t ended);
    void addBlockingKind(std::size_t kind, std::size_t busy);
    // Applies the kinds' policies to a new event of `kind`: null when the event is dropped, else the
    // run its handler starts with, after the runs it ends were ended.
    std::shared_ptr<bloc_detail::Run> beginRun(std::size_t kind);

private:
    friend std::shared_ptr<bloc_detail::Life> bloc_detail::lifeOf(const BlocBase &bloc);

    struct KindRules
    {
        HandlerPolicy policy = HandlerPolicy::Concurrent;
        std::vector<std::size_t> ends; // kinds whose running handlers a new event of this kind ends
        std::vector<std::size_t> blockedBy; // kinds whose running handlers make a new event of this kind dropped
        std::vector<std::weak_ptr<bloc_detail::Run>> running;
    };
    KindRules &rulesOf(std::size_t kind);

    std::shared_ptr<bloc_detail::Life> m_life;
    std::vector<KindRules> m_kinds;
    bool m_releasing = false; // close() is running release(): a close from inside it does nothing
};

// A screen's state holder: views send it events, it emits states.
//
// State is a Q_GADGET that QML reads whole through the bloc's `state` property, which each bloc
// declares itself: Q_PROPERTY(MyState state READ state NOTIFY stateChanged). Event is a std::variant
// of the screen's event records; add() hands it to dispatch(), which each bloc writes as
//     std::visit([this](auto &e) { on(std::move(e)); }, event);
// with one on() overload per event, returning void (no wait) or BlocTask<> (a handler that waits).
// Handlers run concurrently: each runs without interruption until its first wait, and one that
// waited builds its new state from state() as it is then, unless its event kind has a policy
// (setPolicy: latest wins, or drop while busy). One-off effects (navigation, a snack bar,
// a dialog) go out through emitEffect(), once, from the handler that decides them; the state never
// keeps them for the view to compare or clear.
//
// Base is the QObject class the bloc derives from: BlocBase, or a shared QML-facing base such as
// PagedListBlocBase.
template <typename State, typename Event, typename Base = BlocBase>
class Bloc : public Base
{
public:
    const State &state() const { return m_state; }

    // Starts the event's handler at once. Ignored once the bloc is closed.
    void add(Event event)
    {
        if (this->isClosed())
            return;
        std::shared_ptr<bloc_detail::Run> run = this->beginRun(event.index());
        if (!run)
            return;
        // The handler's coroutine takes its run as it starts; an event added from inside a handler
        // leaves the outer run in place afterwards.
        const std::shared_ptr<bloc_detail::Life> life = bloc_detail::lifeOf(*this);
        std::shared_ptr<bloc_detail::Run> outer = std::exchange(life->starting, std::move(run));
        try {
            dispatch(std::move(event));
        } catch (...) {
            this->logEscaped(std::current_exception());
        }
        life->starting = std::move(outer);
    }

    // A callable that hands events to this bloc from code that may outlive it (a socket's listener, a
    // download's progress, a dialog's answer): once the bloc is closed or gone it does nothing.
    template <typename E = Event>
    std::function<void(E)> sender()
    {
        return [life = bloc_detail::lifeOf(*this), this](E event) {
            if (!life->closed)
                add(Event(std::move(event)));
        };
    }

protected:
    template <typename... BaseArgs>
    explicit Bloc(State initial, BaseArgs &&...baseArgs)
        : Base(std::forward<BaseArgs>(baseArgs)...), m_state(std::move(initial))
    {
    }

    virtual void dispatch(Event event) = 0;

    // E's handlers run under `policy`; Restartable ends an older handler at its next wait by the
    // unwinding a close uses, so the handler checks nothing by hand. Set in the constructor.
    template <typename E>
    void setPolicy(HandlerPolicy policy)
    {
        this->setKindPolicy(bloc_detail::KindOf<E, Event>::value, policy);
    }
    // A new E also ends the running handlers of Ended at their next wait: the answers they wait for
    // belong to what E replaces.
    template <typename E, typename... Ended>
    void alsoEnds()
    {
        (this->addEndedKind(bloc_detail::KindOf<E, Event>::value, bloc_detail::KindOf<Ended, Event>::value), ...);
    }
    // An E that comes while a handler of Busy runs is ignored, as a Droppable one is while one of its
    // own kind runs.
    template <typename E, typename... Busy>
    void droppedWhile()
    {
        (this->addBlockingKind(bloc_detail::KindOf<E, Event>::value, bloc_detail::KindOf<Busy, Event>::value), ...);
    }

    // Replaces the state and tells the views. Does nothing once the bloc is closed.
    void emitState(State next)
    {
        if (this->isClosed())
            return;
        m_state = std::move(next);
        Q_EMIT this->stateChanged();
    }

private:
    State m_state;
};
