#pragma once

#include "utils/observable.h"

#include <QString>

// Values of the current run that several screens observe or read. Nothing here is stored: every
// launch starts from the initial values. Touched only on the UI thread.
class TempDb
{
public:
    TempDb() = delete;

    static inline Observable<bool> isLoggedIn{false};
    static inline Observable<bool> haveUnreadNotif{false};

    static inline QString apiKey;
    static inline QString username;
    static inline QString avatar;
    static inline QString supportLink;
};
