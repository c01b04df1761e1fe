#include "core/route_paths.h"

#include "core/router.h"

#include <QJSEngine>
#include <QJSValue>
#include <QQmlEngine>

QString routePathName(const QString &path)
{
    QString name;
    bool upper = false;
    for (const QChar c : path) {
        if (c == QLatin1Char('/') || c == QLatin1Char('-')) {
            upper = !name.isEmpty();
            continue;
        }
        name.append(upper ? c.toUpper() : c);
        upper = false;
    }
    return name;
}

// The declarative registration of this module's own types (generated). QML runs it when the module
// is first imported, unless the module is known by then: a type registered here first would hide
// every other one, so they are registered first.
void qml_register_types_Zelmora_core();

void registerRoutePathsForQml()
{
    qml_register_types_Zelmora_core();
    qmlRegisterSingletonType("Zelmora.core", 1, 0, "RoutePaths", [](QQmlEngine *, QJSEngine *engine) -> QJSValue {
        QJSValue paths = engine->newObject();
        for (const QString &path : Router::instance().paths())
            paths.setProperty(routePathName(path), path);
        return paths;
    });
}
