#pragma once

#include "screen/main/bloc/main_layout_logic.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// What the header, the sidebar and the frame draw, read whole as `MainLayout.state`: the account
// values of TempDb and where the router stands. Rebuilt by the bloc whenever either changes.
struct MainLayoutState
{
    Q_GADGET
    QML_VALUE_TYPE(mainLayoutState)
    Q_PROPERTY(bool signedIn MEMBER signedIn)
    Q_PROPERTY(bool haveUnreadNotif MEMBER haveUnreadNotif)
    Q_PROPERTY(QString userName MEMBER userName)
    Q_PROPERTY(QString avatar MEMBER avatar)
    Q_PROPERTY(QString avatarInitial MEMBER avatarInitial)
    Q_PROPERTY(bool vipActive MEMBER vipActive)
    Q_PROPERTY(QString subscriptionText MEMBER subscriptionText)
    Q_PROPERTY(QString subscriptionButtonText MEMBER subscriptionButtonText)
    Q_PROPERTY(QString subscriptionChip MEMBER subscriptionChip)
    // The sidebar's entries the account may see.
    Q_PROPERTY(QList<MainLayoutLogic::SidebarItem> mainItems MEMBER mainItems)
    Q_PROPERTY(QList<MainLayoutLogic::SidebarItem> accountItems MEMBER accountItems)
    Q_PROPERTY(QString path MEMBER path)
    Q_PROPERTY(bool showsHeader MEMBER showsHeader)
    Q_PROPERTY(bool shellActive MEMBER shellActive)
    Q_PROPERTY(int shellEntries MEMBER shellEntries)
    Q_PROPERTY(bool signingOut MEMBER signingOut)

public:
    bool signedIn = false;
    bool haveUnreadNotif = false;
    QString userName;
    QString avatar;
    QString avatarInitial;
    bool vipActive = false;
    QString subscriptionText;
    QString subscriptionButtonText;
    QString subscriptionChip;
    QList<MainLayoutLogic::SidebarItem> mainItems;
    QList<MainLayoutLogic::SidebarItem> accountItems;
    QString path;
    bool showsHeader = true;
    bool shellActive = false;
    int shellEntries = 0; // times the shell was entered; each entry pushes unsent progress once
    bool signingOut = false;
};
