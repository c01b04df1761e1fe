#include "utils/connection_checker.h"

#include <QNetworkInformation>

namespace {

std::optional<bool> s_offlineOverride;

// Loads a backend once per process. Qt 6.4 only tries NetworkManager by default; the glib
// backend is the fallback on desktops without it. When neither loads, requests go through.
QNetworkInformation *information()
{
    static bool tried = false;
    if (!tried) {
        tried = true;
        if (!QNetworkInformation::loadDefaultBackend())
            QNetworkInformation::loadBackendByName(QStringLiteral("glib"));
    }
    return QNetworkInformation::instance();
}

} // namespace

QString ConnectionChecker::offlineMessage()
{
    return QString::fromUtf8("لطفا اتصال اینترنت خود را بررسی نمائید");
}

void ConnectionChecker::setOfflineOverride(std::optional<bool> offline)
{
    s_offlineOverride = offline;
}

QCoro::Task<ConnectionStatus> ConnectionChecker::isConnect()
{
    if (s_offlineOverride)
        co_return *s_offlineOverride ? ConnectionStatus(ConnectionError(offlineMessage()))
                                     : ConnectionStatus(ConnectionOK());
    const QNetworkInformation *info = information();
    if (info && info->reachability() == QNetworkInformation::Reachability::Disconnected)
        co_return ConnectionError(offlineMessage());
    co_return ConnectionOK();
}
