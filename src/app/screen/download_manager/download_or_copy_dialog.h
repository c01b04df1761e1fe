#pragma once

#include "screen/download_manager/download_or_copy_action.h"

#include <QCoro/QCoroTask>

#include <optional>

class QQuickItem;

// Asks over the window of `context` (the page behind it blurred) whether to download an item or copy
// its link; none when the dialog was dismissed or `context` has no window.
QCoro::Task<std::optional<DownloadOrCopyAction>> showDownloadOrCopyDialog(QQuickItem *context);
