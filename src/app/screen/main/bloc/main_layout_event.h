#pragma once

#include <QString>

#include <variant>

// An account value of TempDb changed (sign-in, user data, unread mark, subscription, sign-out).
struct MainLayoutAccountChanged {};
// The router moved.
struct MainLayoutRouteChanged {};
// A sidebar entry was clicked: followed only for routes on the allow-list.
struct MainLayoutItemOpened { QString route; };
// A header control or a menu entry: replaces the main area's page.
struct MainLayoutNavigated { QString route; };
// The sign-out was confirmed.
struct MainLayoutSignOutRequested {};

using MainLayoutEvent = std::variant<MainLayoutAccountChanged, MainLayoutRouteChanged, MainLayoutItemOpened,
                                     MainLayoutNavigated, MainLayoutSignOutRequested>;
