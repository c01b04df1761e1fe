/*
 * Defines the per-component categories; the last argument makes warnings the lowest level each one
 * shows unless logging rules say otherwise.
 */
#include "utils/log.h"

Q_LOGGING_CATEGORY(lcNetwork, "zelmora.network", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDb, "zelmora.db", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPrefs, "zelmora.prefs", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUser, "zelmora.user", QtWarningMsg)
Q_LOGGING_CATEGORY(lcVideo, "zelmora.video", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPlayer, "zelmora.player", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDownload, "zelmora.download", QtWarningMsg)
Q_LOGGING_CATEGORY(lcSocket, "zelmora.socket", QtWarningMsg)
Q_LOGGING_CATEGORY(lcUpdate, "zelmora.update", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDeepLink, "zelmora.deeplink", QtWarningMsg)
