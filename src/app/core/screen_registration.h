#pragma once

#include "core/router.h"
#include "utils/locator.h"

#include <QString>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

// What one screen folder adds to the application: its routes (path, page, argument, bloc) and the
// factories of the blocs they make. A folder under screen/ that has routes says so in its
// `<folder>_registration.cpp`, as `ScreenRegistration registration()` in namespace
// `screens::<folder>`; the build lists every such folder for the entry routine, which builds the
// route table and fills the locator from the list. Nothing else names a screen's bloc or page.
struct ScreenRegistration
{
    std::vector<RouteDef> routes;
    // Registers the screen's bloc factories; called once the shared services are in the locator.
    std::function<void(ServiceLocator &)> addBlocs;
};

// The page file of a screen, by its path under src/app/screen ("watchlist/WatchlistScreen.qml").
inline QUrl screenPage(const QString &file)
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/screen/") + file);
}

// A route's page for a missing or wrong argument: the placeholder with the route's own title.
inline RouteBuild placeholderRoute(const QString &title, QVariant argument = {})
{
    return RouteBuild{routePlaceholderPageSource(), title, std::move(argument), {}, {}};
}

// A page that gets a new bloc of type B from the locator, closed with the page; none while the
// locator has no factory for B.
template <typename B>
RouteBuild pageWithNewBloc(const QString &file, const QString &title, QVariant argument = {})
{
    return RouteBuild{screenPage(file), title, std::move(argument),
                      []() -> std::unique_ptr<BlocBase> {
                          if (!locator().isRegistered<B>())
                              return nullptr;
                          return locator().create<B>();
                      },
                      {}};
}

// A page lent the locator's one bloc of type B, never closed by the route.
template <typename B>
RouteBuild pageWithSharedBloc(const QString &file, const QString &title, QVariant argument = {})
{
    return RouteBuild{screenPage(file), title, std::move(argument), {}, []() -> BlocBase * {
                          if (!locator().isRegistered<B>())
                              return nullptr;
                          return &locator().get<B>();
                      }};
}
