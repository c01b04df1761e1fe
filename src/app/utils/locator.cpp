/*
 * Runtime checks behind the service locator. Registration refuses a second entry for the same
 * type. Every lookup stops the process when the type is missing or its kind or factory parameter
 * type differs from the registration, and the message names the types in readable form.
 */
#include "utils/locator.h"

#include <QtGlobal>

#include <cstdlib>
#include <cxxabi.h>

namespace {

// Maps the Kind enumerators, by their order Singleton, Factory and FactoryParam, to the words used
// in the fatal messages.
const char *kindName(int kind)
{
    switch (kind) {
    case 0:
        return "singleton";
    case 1:
        return "factory";
    default:
        return "factory with a parameter";
    }
}

} // namespace

QString demangledTypeName(const char *mangled)
{
    int status = 0;
    // A nonzero status falls back to the raw mangled name; the runtime allocates the buffer with
    // malloc, hence the free.
    char *name = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    const QString result = QString::fromUtf8(status == 0 && name ? name : mangled);
    std::free(name);
    return result;
}

QString demangledTypeName(const std::type_info &type)
{
    return demangledTypeName(type.name());
}

void ServiceLocator::put(const std::type_info &type, Kind kind, const std::type_info &param, std::any value)
{
    const std::type_index key(type);
    if (m_entries.count(key)) {
        qFatal("locator: %s is registered twice", qPrintable(demangledTypeName(type)));
    }
    m_entries.emplace(key, Entry{kind, std::type_index(param), std::move(value)});
}

const ServiceLocator::Entry &ServiceLocator::find(const std::type_info &type, Kind kind,
                                                   const std::type_info &param) const
{
    const auto it = m_entries.find(std::type_index(type));
    if (it == m_entries.end()) {
        qFatal("locator: %s is not registered (looked up as a %s)", qPrintable(demangledTypeName(type)),
               kindName(int(kind)));
    }
    if (it->second.kind != kind) {
        qFatal("locator: %s is registered as a %s but looked up as a %s", qPrintable(demangledTypeName(type)),
               kindName(int(it->second.kind)), kindName(int(kind)));
    }
    // Only one-parameter factories record a real parameter type; for the other kinds both sides
    // hold void and are not compared.
    if (kind == Kind::FactoryParam && it->second.param != std::type_index(param)) {
        qFatal("locator: the factory of %s takes %s, not %s", qPrintable(demangledTypeName(type)),
               qPrintable(demangledTypeName(it->second.param.name())),
               qPrintable(demangledTypeName(param)));
    }
    return it->second;
}

ServiceLocator &locator()
{
    static ServiceLocator instance;
    return instance;
}
