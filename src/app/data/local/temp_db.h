#pragma once

#include "data/remote/model/app/department.h"
#include "data/remote/model/user/vip_info.h"
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/taxonomy.h"
#include "utils/observable.h"

#include <QList>
#include <QString>

// Values of the current run that several screens observe or read. Nothing here is stored: every
// launch starts from the initial values. Touched only on the UI thread; writers replace a list
// whole, never edit it in place.
class TempDb
{
public:
    static inline Observable<bool> isLoggedIn{false};
    static inline Observable<VipInfo> vipInfo{VipInfo{}};
    static inline Observable<bool> haveUnreadNotif{false};
    static inline Observable<HomeSectionList> homeSections{HomeSectionList{}};

    static inline QList<Genre> genres;
    static inline QList<Department> departments;
    // Spelt so by the service's vocabulary.
    static inline QList<Taxonomy> contries;
    static inline QList<Taxonomy> languages;
    static inline QList<Taxonomy> ageRates;

    static inline QString apiKey;
    // The header follows these: an avatar may arrive only with the user data, after the layout is shown.
    static inline Observable<QString> username{QString()};
    static inline Observable<QString> avatar{QString()};
    static inline QString supportLink;
};
