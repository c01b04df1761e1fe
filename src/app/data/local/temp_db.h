#pragma once

#include "data/remote/model/app/department.h"
#include "data/remote/model/user/vip_info.h"
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/taxonomy.h"
#include "utils/observable.h"

#include <QList>
#include <QString>

// Values of the current run that several screens observe or read. Nothing here is stored: every
// launch starts from the initial values. One instance, made by the locator's set-up and handed to
// whoever reads or writes it. Touched only on the UI thread; writers replace a list whole, never
// edit it in place.
class TempDb
{
public:
    Observable<bool> isLoggedIn{false};
    Observable<VipInfo> vipInfo{VipInfo{}};
    Observable<bool> haveUnreadNotif{false};
    Observable<HomeSectionList> homeSections{HomeSectionList{}};

    QList<Genre> genres;
    QList<Department> departments;
    // Spelt so by the service's vocabulary.
    QList<Taxonomy> contries;
    QList<Taxonomy> languages;
    QList<Taxonomy> ageRates;

    QString apiKey;
    // The header follows these: an avatar may arrive only with the user data, after the layout is shown.
    Observable<QString> username{QString()};
    Observable<QString> avatar{QString()};
    QString supportLink;
};
