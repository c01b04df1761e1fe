#pragma once

#include "core/bootstrap.h"
#include "utils/deep_link_handler.h"

#include <QString>

#include <memory>

class TempDb;

// The program's start sequence: the media engine, the locator, the download-completion notifier and
// the deep-link handler.
BootstrapSteps defaultStartSteps();

// The account the deep-link handler reads: the run's sign-in state and subscription (TempDb).
void connectDeepLinksToAccount(DeepLinkHandler &handler, std::shared_ptr<TempDb> tempDb);

// Where the deep-link handler's messages go: the application's snack bar, in their own look.
void showDeepLinkMessage(const QString &message, DeepLinkMessageKind kind);
