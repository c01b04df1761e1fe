#pragma once

#include <QString>

#include <any>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <typeinfo>

// The process-wide service locator: entries keyed by type, of three kinds.
//  - singleton: one instance made by the registering code, returned by every lookup, never disposed;
//  - factory: a new instance on every create<T>(), built by a routine that looks up what it needs;
//  - factory with one parameter: like a factory, the caller hands one value to the routine.
// Looking up a type that was not registered (or with the wrong kind or parameter type) is a
// programming error: the process stops with a message naming the type.
class ServiceLocator
{
public:
    template <typename T>
    void registerSingleton(std::shared_ptr<T> instance)
    {
        put(typeid(T), Kind::Singleton, typeid(void), std::shared_ptr<void>(std::move(instance)));
    }

    template <typename T>
    void registerFactory(std::function<std::unique_ptr<T>()> create)
    {
        put(typeid(T), Kind::Factory, typeid(void), std::move(create));
    }

    template <typename T, typename Param>
    void registerFactoryParam(std::function<std::unique_ptr<T>(Param)> create)
    {
        put(typeid(T), Kind::FactoryParam, typeid(Param), std::move(create));
    }

    template <typename T>
    bool isRegistered() const
    {
        return m_entries.count(std::type_index(typeid(T))) != 0;
    }

    // The singleton of T.
    template <typename T>
    T &get() const
    {
        return *getShared<T>();
    }

    template <typename T>
    std::shared_ptr<T> getShared() const
    {
        const Entry &entry = find(typeid(T), Kind::Singleton, typeid(void));
        return std::static_pointer_cast<T>(std::any_cast<const std::shared_ptr<void> &>(entry.value));
    }

    // A new T from its factory.
    template <typename T>
    std::unique_ptr<T> create() const
    {
        const Entry &entry = find(typeid(T), Kind::Factory, typeid(void));
        return std::any_cast<const std::function<std::unique_ptr<T>()> &>(entry.value)();
    }

    // A new T from its one-parameter factory.
    template <typename T, typename Param>
    std::unique_ptr<T> create(Param param) const
    {
        const Entry &entry = find(typeid(T), Kind::FactoryParam, typeid(Param));
        return std::any_cast<const std::function<std::unique_ptr<T>(Param)> &>(entry.value)(std::move(param));
    }

    int size() const { return int(m_entries.size()); }

    // Drops every entry; for tests only (the application fills the locator once per run).
    void reset() { m_entries.clear(); }

private:
    enum class Kind { Singleton, Factory, FactoryParam };
    struct Entry
    {
        Kind kind;
        std::type_index param;
        std::any value;
    };

    void put(const std::type_info &type, Kind kind, const std::type_info &param, std::any value);
    const Entry &find(const std::type_info &type, Kind kind, const std::type_info &param) const;

    std::map<std::type_index, Entry> m_entries;
};

// The one locator of the process.
ServiceLocator &locator();

// Readable name of a C++ type, for the locator's error messages.
QString demangledTypeName(const std::type_info &type);
QString demangledTypeName(const char *mangled);
