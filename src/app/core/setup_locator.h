#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <memory>

class DownloadCompletionNotifier;
class SecureStore;

// What the set-up takes from its surroundings. The defaults are the program's: the service's address
// arrives later with the remote configuration, and credentials live in the desktop's secret store.
struct LocatorOptions
{
    // The service's site address and certificate pin when they are known before start-up; empty
    // leaves them to the remote configuration.
    QString siteUrl;
    QString certificatePin;
    // Where credentials are kept; the desktop's Secret Service (through the keychain) when null.
    std::shared_ptr<SecureStore> secureStore;
    // The D-Bus connection the desktop's file manager is asked on; the session bus when empty.
    QString dbusConnectionName;
    // What announces finished downloads (it must outlive the locator); the process's own when null.
    DownloadCompletionNotifier *downloadNotifier = nullptr;
};

// Fills the process-wide locator with every shared service, repository and state container and the
// factories of the per-screen state containers, in that order. Failures propagate to the caller.
QCoro::Task<void> setupLocator(LocatorOptions options = {});

// Makes the process-wide database factory run every statement on its one background worker.
QCoro::Task<void> initSqlite();

// The database file in the application-support folder (created with its parents when missing).
QCoro::Task<QString> zelmoraDbPath();

// The preferences file in the application-support folder.
QString preferencesFilePath();
