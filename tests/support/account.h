#pragma once

#include "data/local/temp_db.h"

#include <QString>

// The run's account values as after a sign-out; nothing stored is touched and nothing is sent.
inline void signOutLocally(TempDb &tempDb)
{
    tempDb.apiKey.clear();
    tempDb.username.set(QString());
    tempDb.avatar.set(QString());
    tempDb.isLoggedIn.set(false);
    tempDb.vipInfo.set(VipInfo{});
}
