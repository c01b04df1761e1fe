#pragma once

#include <QCoro/QCoroTask>

#include <functional>

// What the main layout needs of the repositories, set up at start-up:
// - saveUnsavedRemotelyData: VideoRepository::saveUnsavedRemotelyData, started without waiting;
// - logout: UserRepository::logout, which tells the server and clears the local account whatever it
//   answers. An unset function is skipped.
struct MainScreenServices
{
    std::function<void()> saveUnsavedRemotelyData;
    std::function<QCoro::Task<void>()> logout;

    static MainScreenServices &instance();
};
