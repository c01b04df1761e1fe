/*
 * The SplashBloc events, one variant alternative each; only the progress event carries data,
 * namely the bytes received and expected.
 */
#pragma once

#include <QtGlobal>

#include <variant>

struct GetStartupData {};
struct StartAppUpdateDownload {};
struct AppUpdateDownloadProgress
{
    qint64 received = 0;
    qint64 total = 0; // 0 when the length is not given
};
struct ResetAppUpdateDownload {};

using SplashEvent = std::variant<GetStartupData, StartAppUpdateDownload, AppUpdateDownloadProgress, ResetAppUpdateDownload>;
