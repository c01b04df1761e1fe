#pragma once

#include <QObject>

#include <functional>
#include <map>
#include <utility>

// Untemplated half of a bloc, so QML and signal/slot code can watch any bloc for changes.
class BlocBase : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    bool isClosed() const { return m_closed; }
    // After close() no state is emitted; handlers still running check isClosed() before emitting.
    void close()
    {
        if (m_closed)
            return;
        m_closed = true;
        Q_EMIT closed();
    }

Q_SIGNALS:
    void stateChanged();
    void closed();

private:
    bool m_closed = false;
};

// A state holder: views send it events, it emits immutable states. State is a value type with
// copy-with helpers; emit() replaces it whole and tells the listeners.
template <typename State>
class Bloc : public BlocBase
{
public:
    using Listener = std::function<void(const State &)>;

    explicit Bloc(State initial, QObject *parent = nullptr) : BlocBase(parent), m_state(std::move(initial)) {}

    const State &state() const { return m_state; }

    int listen(Listener listener)
    {
        const int id = ++m_lastId;
        m_listeners.emplace(id, std::move(listener));
        return id;
    }
    void unlisten(int id) { m_listeners.erase(id); }

protected:
    void emitState(State next)
    {
        if (isClosed())
            return;
        m_state = std::move(next);
        const auto listeners = m_listeners;
        for (const auto &[id, listener] : listeners) {
            if (m_listeners.count(id))
                listener(m_state);
        }
        Q_EMIT stateChanged();
    }

private:
    State m_state;
    std::map<int, Listener> m_listeners;
    int m_lastId = 0;
};
