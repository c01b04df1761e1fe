#pragma once

#include <QString>

#include <QCoro/QCoroTask>

// Fills the process-wide locator with every shared service, repository and state container and the
// factories of the per-screen state containers, in that order. Failures propagate to the caller.
QCoro::Task<void> setupLocator();

// Makes the process-wide database factory run every statement on its one background worker.
QCoro::Task<void> initSqlite();

// The database file in the application-support folder (created with its parents when missing).
QCoro::Task<QString> zelmoraDbPath();

// The preferences file in the application-support folder.
QString preferencesFilePath();
