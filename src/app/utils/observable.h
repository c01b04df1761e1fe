#pragma once

#include <functional>
#include <map>
#include <type_traits>
#include <utility>

// A value that tells its listeners when it is replaced. A boolean notifies only when it changes;
// any other value (a record, a list) counts as new on every set. Lives on the UI thread.
template <typename T>
class Observable
{
public:
    using Listener = std::function<void(const T &)>;

    explicit Observable(T initial = T{}) : m_value(std::move(initial)) {}
    Observable(const Observable &) = delete;
    Observable &operator=(const Observable &) = delete;

    const T &value() const { return m_value; }

    void set(T value)
    {
        if constexpr (std::is_same_v<T, bool>) {
            if (value == m_value)
                return;
        }
        m_value = std::move(value);
        // Copy: a listener may add or remove listeners while being told.
        const auto listeners = m_listeners;
        for (const auto &[id, listener] : listeners) {
            if (m_listeners.count(id))
                listener(m_value);
        }
    }

    // Returns a handle for unlisten().
    int listen(Listener listener)
    {
        const int id = ++m_lastId;
        m_listeners.emplace(id, std::move(listener));
        return id;
    }

    void unlisten(int id) { m_listeners.erase(id); }

    std::size_t listenerCount() const { return m_listeners.size(); }

private:
    T m_value;
    std::map<int, Listener> m_listeners;
    int m_lastId = 0;
};
