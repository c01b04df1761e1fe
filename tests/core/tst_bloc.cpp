#include "core/bloc.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <map>
#include <memory>
#include <variant>

Q_LOGGING_CATEGORY(lcCounter, "zelmora.test.counter")

namespace {

// --- an event bloc ----------------------------------------------------------------------------

// Something a handler waits for; the test decides when the wait ends, and the waiting coroutines
// resume inside open().
class Gate
{
public:
    auto wait()
    {
        struct Awaiter
        {
            Gate *gate;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiting) { gate->m_waiting.push_back(waiting); }
            int await_resume() const noexcept { return gate->m_value; }
        };
        return Awaiter{this};
    }
    void open(int value)
    {
        m_value = value;
        const auto waiting = std::exchange(m_waiting, {});
        for (const auto handle : waiting)
            handle.resume();
    }

private:
    std::vector<std::coroutine_handle<>> m_waiting;
    int m_value = 0;
};

// What handler code did, kept outside the bloc so that it can be read after the bloc is gone.
struct Trace
{
    int resumed = 0;       // handler code that ran after its wait
    int localsDestroyed = 0;
};

struct Local
{
    Trace *trace;
    ~Local() { ++trace->localsDestroyed; }
};

QCoro::Task<int> plainWait(Gate *gate)
{
    const int value = co_await gate->wait();
    co_return value;
}

struct CounterState
{
    Q_GADGET
    Q_PROPERTY(int value MEMBER value)
    Q_PROPERTY(QString label MEMBER label)
public:
    int value = 0;
    QString label;
};

enum class WaitOn { Signal, PlainTask, OwnHelper };

struct Bump { int by = 1; };
struct WaitThenBump { Gate *gate; WaitOn on = WaitOn::Signal; Trace *trace = nullptr; };
struct WaitThenLabel { Gate *gate; QString label; };
struct Throw { Gate *gate = nullptr; }; // throws at once, or after the gate opens
struct ThrowInHelper { Gate *gate; };

using CounterEvent = std::variant<Bump, WaitThenBump, WaitThenLabel, Throw, ThrowInHelper>;

class CounterBloc : public Bloc<CounterState, CounterEvent>
{
    Q_OBJECT
    Q_PROPERTY(CounterState state READ state NOTIFY stateChanged)

public:
    CounterBloc() : Bloc(CounterState{}, lcCounter()) {}

Q_SIGNALS:
    // A one-off effect.
    void bumped(int value);

private:
    void dispatch(CounterEvent event) override
    {
        std::visit([this](auto &e) { on(std::move(e)); }, event);
    }

    void on(Bump e)
    {
        emitState({state().value + e.by, state().label});
        Q_EMIT bumped(state().value);
    }

    BlocTask<int> helperWait(Gate *gate, Trace *trace)
    {
        const int value = co_await gate->wait();
        ++trace->resumed;
        co_return value;
    }

    BlocTask<> on(WaitThenBump e)
    {
        Local local{e.trace};
        int by = 0;
        if (e.on == WaitOn::Signal) {
            const int value = co_await e.gate->wait();
            by = value;
        } else if (e.on == WaitOn::PlainTask) {
            const int value = co_await plainWait(e.gate);
            by = value;
        } else {
            const int value = co_await helperWait(e.gate, e.trace);
            by = value;
        }
        ++e.trace->resumed;
        emitState({state().value + by, state().label});
        Q_EMIT bumped(state().value);
    }

    BlocTask<> on(WaitThenLabel e)
    {
        co_await e.gate->wait();
        // Built from the state as it is after the wait, not as it was when the handler started.
        emitState({state().value, state().label + e.label});
    }

    BlocTask<> on(Throw e)
    {
        if (e.gate)
            co_await e.gate->wait();
        throw std::runtime_error("no luck");
    }

    BlocTask<int> failingHelper(Gate *gate)
    {
        co_await gate->wait();
        throw std::runtime_error("helper failed");
    }

    BlocTask<> on(ThrowInHelper e)
    {
        const int value = co_await failingHelper(e.gate);
        emitState({value, {}});
    }
};

// --- a bloc whose Job events run under a policy ------------------------------------------------

// What the Job handlers did.
struct JobTrace
{
    QString started;  // the labels of the handlers that started, in order
    QString finished; // the labels of the handlers that ran past their wait, in order
    int helperResumes = 0;
    int unwound = 0; // handler frames ended without finishing
};

// Where a Job handler waits: on its gate, in a helper it starts at once, or in a helper it starts
// after a first wait on its gate (the helper's first wait begins before the handler awaits it).
enum class JobWait { Plain, Helper, LaterHelper };

struct Job { Gate *gate; QChar label; JobWait wait = JobWait::Plain; JobTrace *trace; };
struct Reset {};
// A handler of another kind that waits on its gate until the test opens it.
struct Sweep { Gate *gate; };
using JobEvent = std::variant<Job, Reset, Sweep>;

class JobBloc : public Bloc<CounterState, JobEvent>
{
    Q_OBJECT

public:
    JobBloc(HandlerPolicy policy, bool resetEndsJobs, bool sweepDropsJobs) : Bloc(CounterState{}, lcCounter())
    {
        setPolicy<Job>(policy);
        if (resetEndsJobs)
            alsoEnds<Reset, Job>();
        if (sweepDropsJobs)
            droppedWhile<Job, Sweep>();
    }

private:
    void dispatch(JobEvent event) override
    {
        std::visit([this](auto &e) { on(std::move(e)); }, event);
    }

    BlocTask<int> helperWait(Gate *gate, JobTrace *trace)
    {
        const int value = co_await gate->wait();
        ++trace->helperResumes;
        co_return value;
    }

    BlocTask<> on(Job e)
    {
        struct Frame
        {
            JobTrace *trace;
            bool done = false;
            ~Frame() { trace->unwound += done ? 0 : 1; }
        } frame{e.trace};
        e.trace->started += e.label;
        if (e.wait == JobWait::Plain) {
            co_await e.gate->wait();
        } else {
            if (e.wait == JobWait::LaterHelper)
                co_await e.gate->wait();
            BlocTask<int> helper = helperWait(e.gate, e.trace);
            const int value = co_await helper;
            Q_UNUSED(value)
        }
        e.trace->finished += e.label;
        frame.done = true;
        emitState({state().value + 1, state().label + e.label});
    }

    void on(Reset) { emitState({}); }

    BlocTask<> on(Sweep e) { co_await e.gate->wait(); }
};

// --- a bloc that takes input straight from its view, without events ----------------------------

// As the player's pieces are: invokables, a handler started by an invokable, and what it lets go
// when it closes.
class PanelBloc : public BlocBase
{
    Q_OBJECT

public:
    PanelBloc() : BlocBase(lcCounter()) {}

    int presses = 0;
    int releases = 0;
    bool closedDuringRelease = false;
    bool closeFromRelease = false; // what it lets go closes it again, as a lost engine does

    Q_INVOKABLE void press()
    {
        whileOpen([this] { ++presses; });
    }
    Q_INVOKABLE int pressAndCount()
    {
        return whileOpen([this] { return ++presses; });
    }
    BlocTask<> pressAfter(Gate *gate, Trace *trace)
    {
        ++presses;
        Local local{trace};
        co_await gate->wait();
        ++trace->resumed;
    }

protected:
    void release() override
    {
        ++releases;
        closedDuringRelease = isClosed();
        if (closeFromRelease)
            close();
    }
};

// Collects the warnings of one logging category.
class CategoryLog
{
public:
    explicit CategoryLog(const char *category)
    {
        s_category = category;
        s_lines.clear();
        m_previous = qInstallMessageHandler(&CategoryLog::handle);
    }
    ~CategoryLog() { qInstallMessageHandler(m_previous); }
    QStringList lines() const { return s_lines; }

private:
    static void handle(QtMsgType, const QMessageLogContext &context, const QString &message)
    {
        if (context.category && qstrcmp(context.category, s_category) == 0)
            s_lines.append(message);
    }
    static inline const char *s_category = nullptr;
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

} // namespace

class TestBloc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void handlerRunsToItsEnd_data()
    {
        QTest::addColumn<WaitOn>("waitOn");
        QTest::newRow("signal") << WaitOn::Signal;
        QTest::newRow("plain task") << WaitOn::PlainTask;
        QTest::newRow("own helper") << WaitOn::OwnHelper;
    }
    void handlerRunsToItsEnd()
    {
        QFETCH(WaitOn, waitOn);
        CounterBloc bloc;
        Gate gate;
        Trace trace;
        QSignalSpy bumped(&bloc, &CounterBloc::bumped);
        bloc.add(WaitThenBump{&gate, waitOn, &trace});
        QCOMPARE(bloc.state().value, 0);
        gate.open(5);
        QCOMPARE(bloc.state().value, 5);
        QCOMPARE(bumped.count(), 1);
        QCOMPARE(trace.localsDestroyed, 1);
    }

    // A handler whose wait ends after the bloc was closed or destroyed runs no further: no state,
    // no effect, none of its code after the wait; its frame is unwound.
    void handlerFinishingAfterCloseDoesNothing_data()
    {
        QTest::addColumn<WaitOn>("waitOn");
        QTest::addColumn<bool>("destroy");
        for (const bool destroy : {false, true}) {
            const char *how = destroy ? "destroyed" : "closed";
            QTest::addRow("%s, signal", how) << WaitOn::Signal << destroy;
            QTest::addRow("%s, plain task", how) << WaitOn::PlainTask << destroy;
            QTest::addRow("%s, own helper", how) << WaitOn::OwnHelper << destroy;
        }
    }
    void handlerFinishingAfterCloseDoesNothing()
    {
        QFETCH(WaitOn, waitOn);
        QFETCH(bool, destroy);
        auto bloc = std::make_unique<CounterBloc>();
        Gate gate;
        Trace trace;
        QSignalSpy changed(bloc.get(), &BlocBase::stateChanged);
        QSignalSpy bumped(bloc.get(), &CounterBloc::bumped);
        bloc->add(Bump{1});
        bloc->add(WaitThenBump{&gate, waitOn, &trace});
        QCOMPARE(changed.count(), 1);

        if (destroy)
            bloc.reset();
        else
            bloc->close();
        gate.open(5);

        QCOMPARE(trace.resumed, 0);
        QCOMPARE(trace.localsDestroyed, 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(bumped.count(), 1);
        if (!destroy)
            QCOMPARE(bloc->state().value, 1);
    }

    void closedBlocTakesNoEventsAndClosesOnce()
    {
        CounterBloc bloc;
        QSignalSpy closed(&bloc, &BlocBase::closed);
        QSignalSpy changed(&bloc, &BlocBase::stateChanged);
        bloc.close();
        bloc.close();
        QCOMPARE(closed.count(), 1);
        bloc.add(Bump{1});
        QCOMPARE(bloc.state().value, 0);
        QCOMPARE(changed.count(), 0);
    }

    // A sender kept by code that outlives the bloc delivers while the bloc is open and does nothing
    // once it is closed or destroyed.
    void senderDeliversOnlyWhileTheBlocIsOpen_data()
    {
        QTest::addColumn<QString>("end");
        QTest::newRow("closed") << QStringLiteral("close");
        QTest::newRow("destroyed") << QStringLiteral("destroy");
    }
    void senderDeliversOnlyWhileTheBlocIsOpen()
    {
        QFETCH(QString, end);
        auto bloc = std::make_unique<CounterBloc>();
        QSignalSpy bumped(bloc.get(), &CounterBloc::bumped);
        const std::function<void(Bump)> send = bloc->sender<Bump>();
        send(Bump{2});
        QCOMPARE(bloc->state().value, 2);
        if (end == QLatin1String("close"))
            bloc->close();
        else
            bloc.reset();
        send(Bump{5});
        QCOMPARE(bumped.count(), 1);
        if (bloc)
            QCOMPARE(bloc->state().value, 2);
    }

    // Input a view hands straight to a bloc acts while it is open and is dropped after close, whether
    // it answers nothing, answers a value, or starts a handler that waits.
    void directInputIsDroppedAfterClose_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("an invokable") << QStringLiteral("press");
        QTest::newRow("an invokable that answers") << QStringLiteral("count");
        QTest::newRow("a handler that waits") << QStringLiteral("handler");
    }
    void directInputIsDroppedAfterClose()
    {
        QFETCH(QString, input);
        CategoryLog log("zelmora.test.counter");
        PanelBloc bloc;
        Gate gate;
        Trace trace;
        const auto send = [&]() -> int {
            if (input == QLatin1String("press"))
                bloc.press();
            else if (input == QLatin1String("count"))
                return bloc.pressAndCount();
            else
                bloc.pressAfter(&gate, &trace);
            return -1;
        };
        const int open = send();
        QCOMPARE(bloc.presses, 1);
        QCOMPARE(open, input == QLatin1String("count") ? 1 : -1);

        bloc.close();
        const int closed = send();
        gate.open(1);
        QCOMPARE(bloc.presses, 1);
        QCOMPARE(closed, input == QLatin1String("count") ? 0 : -1);
        // The handler started before close ends at its wait; the one after it never starts.
        QCOMPARE(trace.resumed, 0);
        QCOMPARE(trace.localsDestroyed, input == QLatin1String("handler") ? 1 : 0);
        QVERIFY(log.lines().isEmpty());
    }

    // What a bloc holds is let go once, before it counts as closed, however often or from wherever
    // close() is called; its closed() listeners come after.
    void releaseRunsOnceBeforeClosed_data()
    {
        QTest::addColumn<bool>("closeTwice");
        QTest::addColumn<bool>("closeFromRelease");
        QTest::addColumn<bool>("destroy");
        QTest::newRow("closed twice") << true << false << false;
        QTest::newRow("closed again while letting go") << false << true << false;
        QTest::newRow("closed, then destroyed") << false << false << true;
    }
    void releaseRunsOnceBeforeClosed()
    {
        QFETCH(bool, closeTwice);
        QFETCH(bool, closeFromRelease);
        QFETCH(bool, destroy);
        auto bloc = std::make_unique<PanelBloc>();
        bloc->closeFromRelease = closeFromRelease;
        QList<int> releasesAtClosed;
        PanelBloc *raw = bloc.get();
        QObject::connect(raw, &BlocBase::closed, [&releasesAtClosed, raw] { releasesAtClosed << raw->releases; });
        bloc->close();
        if (closeTwice)
            bloc->close();
        QCOMPARE(bloc->releases, 1);
        QVERIFY(!bloc->closedDuringRelease);
        QVERIFY(bloc->isClosed());
        if (destroy)
            bloc.reset();
        QCOMPARE(releasesAtClosed, QList<int>{1});
    }

    // Handlers run concurrently; each that waited builds on the state as it is after its wait.
    void concurrentHandlersBuildOnTheCurrentState()
    {
        CounterBloc bloc;
        Gate first;
        Gate second;
        bloc.add(WaitThenLabel{&first, QStringLiteral("a")});
        bloc.add(WaitThenLabel{&second, QStringLiteral("b")});
        bloc.add(Bump{2});
        second.open(0);
        first.open(0);
        QCOMPARE(bloc.state().value, 2);
        QCOMPARE(bloc.state().label, QStringLiteral("ba"));
    }

    // An exception that escapes a handler is logged once under the bloc's category, whether it is
    // thrown before the first wait, after it, or in a helper the handler waits for.
    void escapedExceptionIsLoggedUnderTheBlocsCategory_data()
    {
        QTest::addColumn<int>("where");
        QTest::addColumn<QString>("text");
        QTest::newRow("before any wait") << 0 << QStringLiteral("no luck");
        QTest::newRow("after a wait") << 1 << QStringLiteral("no luck");
        QTest::newRow("in a helper") << 2 << QStringLiteral("helper failed");
    }
    void escapedExceptionIsLoggedUnderTheBlocsCategory()
    {
        QFETCH(int, where);
        QFETCH(QString, text);
        CategoryLog log("zelmora.test.counter");
        CounterBloc bloc;
        Gate gate;
        if (where == 0)
            bloc.add(Throw{});
        else if (where == 1)
            bloc.add(Throw{&gate});
        else
            bloc.add(ThrowInHelper{&gate});
        gate.open(1);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY2(log.lines().constFirst().contains(text), qPrintable(log.lines().constFirst()));

        // The bloc goes on working.
        bloc.add(Bump{1});
        QCOMPARE(bloc.state().value, 1);
    }

    // A handler stopped by close() is not a failure.
    void stopByCloseIsNotLogged()
    {
        CategoryLog log("zelmora.test.counter");
        CounterBloc bloc;
        Gate gate;
        bloc.add(ThrowInHelper{&gate});
        bloc.close();
        gate.open(1);
        QVERIFY(log.lines().isEmpty());
    }

    // The policies of an event kind, driven by a script: a letter adds the Job of that label (its
    // handler waits on the letter's gate), "r" adds a Reset, "*" a Sweep (waiting on gate *), ">x"
    // opens gate x. The other kinds' rule: a Reset ends the running Jobs, or a Job is dropped while a
    // Sweep runs.
    void handlerPolicies_data()
    {
        QTest::addColumn<HandlerPolicy>("policy");
        QTest::addColumn<QString>("otherRule");
        QTest::addColumn<JobWait>("wait");
        QTest::addColumn<QString>("script");
        QTest::addColumn<QString>("started");
        QTest::addColumn<QString>("finished");
        QTest::addColumn<int>("unwound");

        const auto row = [](const char *name, HandlerPolicy policy, const char *otherRule, JobWait wait,
                            const char *script, const char *started, const char *finished, int unwound) {
            QTest::newRow(name) << policy << QString::fromLatin1(otherRule) << wait << QString::fromLatin1(script)
                                << QString::fromLatin1(started) << QString::fromLatin1(finished) << unwound;
        };
        const auto C = HandlerPolicy::Concurrent;
        const auto R = HandlerPolicy::Restartable;
        const auto D = HandlerPolicy::Droppable;
        const auto plain = JobWait::Plain;
        const auto helper = JobWait::Helper;
        const auto later = JobWait::LaterHelper;
        // name, policy, the other kinds' rule, where a Job waits, script, started, finished, unwound
        row("concurrent: both finish", C, "", plain, "a b >b >a", "ab", "ba", 0);
        row("latest wins, newer answers first", R, "", plain, "a b >b >a", "ab", "b", 1);
        row("latest wins, older answers first", R, "", plain, "a b >a >b", "ab", "b", 1);
        row("latest wins, three in a row", R, "", plain, "a b c >a >c >b", "abc", "c", 2);
        row("latest wins, no overlap", R, "", plain, "a >a b >b", "ab", "ab", 0);
        row("latest wins, ended in a helper", R, "", helper, "a b >a >b", "ab", "b", 1);
        row("latest wins, ended in a helper started after a wait", R, "", later, "a >a b >a >b >b", "ab", "b", 1);
        row("drop while busy", D, "", plain, "a b >b >a", "a", "a", 0);
        row("drop while busy, in a helper", D, "", helper, "a b >a", "a", "a", 0);
        row("drop while busy, in a helper started after a wait", D, "", later, "a >a b >a", "a", "a", 0);
        row("drop while busy, taken again once done", D, "", plain, "a b >a c >c", "ac", "ac", 0);
        row("drop while busy, ended by another kind", D, "reset ends", plain, "a r b >b >a", "ab", "b", 1);
        row("another kind ends the running", C, "reset ends", plain, "a b r c >a >b >c", "abc", "c", 2);
        row("another kind ends only the running", C, "reset ends", plain, "a >a r b >b", "ab", "ab", 0);
        row("another kind without the rule", C, "", plain, "a r >a", "a", "a", 0);
        row("dropped while another kind runs", C, "sweep drops", plain, "* a >* b >b", "b", "b", 0);
        row("dropped while another kind runs, every one of them", C, "sweep drops", plain, "* a b >* c >c", "c", "c", 0);
        row("another kind that came later drops nothing running", C, "sweep drops", plain, "a * >* >a", "a", "a", 0);
        row("another kind drops nothing without the rule", C, "", plain, "* a >a >*", "a", "a", 0);
    }
    void handlerPolicies()
    {
        QFETCH(HandlerPolicy, policy);
        QFETCH(QString, otherRule);
        QFETCH(JobWait, wait);
        QFETCH(QString, script);
        QFETCH(QString, started);
        QFETCH(QString, finished);
        QFETCH(int, unwound);

        CategoryLog log("zelmora.test.counter");
        JobTrace trace;
        std::map<QChar, Gate> gates;
        {
            JobBloc bloc(policy, otherRule == QLatin1String("reset ends"), otherRule == QLatin1String("sweep drops"));
            QSignalSpy changed(&bloc, &BlocBase::stateChanged);
            int resets = 0;
            for (const QString &step : script.split(QLatin1Char(' '))) {
                if (step.startsWith(QLatin1Char('>'))) {
                    gates[step.at(1)].open(0);
                } else if (step == QLatin1String("r")) {
                    bloc.add(Reset{});
                    ++resets;
                } else if (step == QLatin1String("*")) {
                    bloc.add(Sweep{&gates[QLatin1Char('*')]});
                } else {
                    bloc.add(Job{&gates[step.at(0)], step.at(0), wait, &trace});
                }
            }
            QCOMPARE(trace.started, started);
            QCOMPARE(trace.finished, finished);
            QCOMPARE(trace.unwound, unwound);
            // A helper of an ended handler does not go on past its wait either.
            if (wait != JobWait::Plain)
                QCOMPARE(trace.helperResumes, int(finished.size()));
            // Only what finished reached the state.
            QCOMPARE(changed.count(), int(finished.size()) + resets);
        }
        // An ended handler is no failure.
        QVERIFY2(log.lines().isEmpty(), qPrintable(log.lines().join(u'\n')));
    }

    // QML reads the state as one property and follows its changes.
    void qmlReadsTheStateAsOneProperty()
    {
        QQmlEngine engine;
        CounterBloc bloc;
        engine.rootContext()->setContextProperty(QStringLiteral("bloc"), &bloc);
        QQmlComponent component(&engine);
        component.setData("import QtQml\nQtObject { property int value: bloc.state.value;"
                          " property string label: bloc.state.label }",
                          QUrl());
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));
        QCOMPARE(view->property("value").toInt(), 0);
        bloc.add(Bump{3});
        QCOMPARE(view->property("value").toInt(), 3);
    }
};

QTEST_GUILESS_MAIN(TestBloc)
#include "tst_bloc.moc"
