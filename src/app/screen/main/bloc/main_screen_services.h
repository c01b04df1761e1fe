#pragma once

#include <QCoro/QCoroTask>

#include <functional>

// What the main layout needs of the repositories, set up at start-up:
// - saveUnsavedRemotelyData: VideoRepository::saveUnsavedRemotelyData, started without waiting;
// - logout: UserRepository::logout, which tells the server and clears the local account whatever it
//   answers;
// - showStartupNotices: tells the user what start-up had to set aside, once the layout is up.
// An unset function is skipped.
struct MainScreenServices
{
    std::function<void()> saveUnsavedRemotelyData;
    std::function<QCoro::Task<void>()> logout;
    std::function<void()> showStartupNotices;

    static MainScreenServices &instance();
};
