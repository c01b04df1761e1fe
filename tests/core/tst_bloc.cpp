#include "core/bloc.h"

#include <QSignalSpy>
#include <QTest>

namespace {

struct CounterState
{
    int value = 0;
    CounterState copyWith(std::optional<int> v) const { return {v.value_or(value)}; }
};

class CounterBloc : public Bloc<CounterState>
{
public:
    CounterBloc() : Bloc(CounterState{}) {}
    void increment() { emitState(state().copyWith(state().value + 1)); }
};

} // namespace

class TestBloc : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void emitsToListenersUntilClosed()
    {
        CounterBloc bloc;
        QSignalSpy changed(&bloc, &BlocBase::stateChanged);
        QList<int> seen;
        const int id = bloc.listen([&](const CounterState &s) { seen.append(s.value); });
        bloc.increment();
        bloc.increment();
        bloc.unlisten(id);
        bloc.increment();
        QCOMPARE(seen, (QList<int>{1, 2}));
        QCOMPARE(changed.count(), 3);

        bloc.close();
        bloc.increment();
        QCOMPARE(bloc.state().value, 3);
        QCOMPARE(changed.count(), 3);
    }
};

QTEST_GUILESS_MAIN(TestBloc)
#include "tst_bloc.moc"
