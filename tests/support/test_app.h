#pragma once

#include "support/app_window.h"
#include "support/fake_service.h"
#include "support/test_home.h"
#include "support/user_fixture.h"
#include "repository/download/download_completion_notifier.h"
#include "utils/locator.h"
#include "screen/home/home_routes.h"

#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>

// The application wired as the program wires it, for screen and bloc tests: a private home, the fake
// service, the program's own locator set-up pointed at that service, and the application's window
// opened at a chosen page. The program starts at "/splash", whose real start-up would run beside the
// test; here the window opens wherever the test says and the splash is never shown.
class TestApp
{
public:
    struct Options
    {
        // Extra arguments of the fake service.
        QStringList serviceArguments;
        // The page the window opens at; empty opens no window (openWindow() can later).
        QString route = RoutePath::kMain;
        // Lays out files the program finds when it starts (an earlier run's queue), in the fresh home.
        std::function<void(const QString &home)> prepareHome;
    };

    TestApp();
    explicit TestApp(Options options);
    ~TestApp();
    TestApp(const TestApp &) = delete;
    TestApp &operator=(const TestApp &) = delete;

    // The service answers, the locator is full and the window, when asked for, is on screen.
    bool ready() const;

    QString home() const { return m_home.path(); }
    FakeService &service() { return *m_service; }
    // Credentials are kept in memory and every write is logged, never in the desktop's store; the
    // desktop's file manager and notices are never called (the tests of a run share one session bus).
    RecordingSecureStore &secure() { return *m_secure; }
    // The window; only while one is open.
    AppWindow &ui() { return *m_window; }
    bool hasWindow() const { return bool(m_window); }

    template <typename T>
    std::shared_ptr<T> get() const
    {
        return locator().getShared<T>();
    }

    // Before each test function: the service forgets what was scripted and asked, answers as the API,
    // the connection counts as online and the account holds a token.
    void beforeEach();
    // Signs out on this machine alone: the stored account and the run's account values go; nothing
    // is sent to the service.
    void signOut();
    // Empties the watch-progress database and drops every preference, as on a first start; the
    // program's objects stay.
    void forgetLocalData();
    // The watch-progress database's file.
    QString databasePath() const;

    // Opens the window at that page (the splash never runs); false when it did not come up.
    bool openWindow(const QString &route = RoutePath::kMain);
    // The same, with the route's argument.
    bool openWindow(const QString &route, const QVariant &extra);
    // Drops every page, then the window.
    void closeWindow();

private:
    TestHome m_home;
    std::unique_ptr<FakeService> m_service;
    std::shared_ptr<RecordingSecureStore> m_secure = std::make_shared<RecordingSecureStore>();
    DownloadCompletionNotifier m_notifier{QStringLiteral("none"), [] {}}; // no notices, no sound
    std::unique_ptr<AppWindow> m_window;
    bool m_filled = false;
};
