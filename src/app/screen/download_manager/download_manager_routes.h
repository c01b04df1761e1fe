#pragma once

#include <QString>

// The path of the downloads page, named once for every navigation and test.
namespace RoutePath {
inline const QString kDownloadManager = QStringLiteral("/download-manager");
} // namespace RoutePath
