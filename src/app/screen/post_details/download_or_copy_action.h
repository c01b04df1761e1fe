#pragma once

#include <QObject>

#include <optional>

// The answer of the download-or-copy dialog (widgets/DownloadOrCopyDialog.qml).
namespace DownloadOrCopy {
Q_NAMESPACE

enum class DownloadOrCopyAction { download, copy };
Q_ENUM_NS(DownloadOrCopyAction)

// The dialog's `answered(int)` value; none for a dismissal or an unknown value.
inline std::optional<DownloadOrCopyAction> fromDialogResult(int value)
{
    if (value == static_cast<int>(DownloadOrCopyAction::download))
        return DownloadOrCopyAction::download;
    if (value == static_cast<int>(DownloadOrCopyAction::copy))
        return DownloadOrCopyAction::copy;
    return std::nullopt;
}

} // namespace DownloadOrCopy

using DownloadOrCopy::DownloadOrCopyAction;
