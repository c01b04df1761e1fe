#pragma once

#include "screen/main/bloc/main_screen_services.h"

#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class QQmlEngine;
class QJSEngine;
class QQuickItem;
class Router;

// The main layout's view of the account and the router, for the header, the sidebar and the frame
// (QML: MainLayout). Follows TempDb's account values, starts the push of unsent progress each time the
// shell is entered, and runs the sign-out.
class MainLayoutModel : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MainLayout)
    QML_SINGLETON

    Q_PROPERTY(bool signedIn READ signedIn NOTIFY accountChanged)
    Q_PROPERTY(bool haveUnreadNotif READ haveUnreadNotif NOTIFY unreadChanged)
    Q_PROPERTY(QString userName READ userName NOTIFY profileChanged)
    Q_PROPERTY(QString avatar READ avatar NOTIFY profileChanged)
    Q_PROPERTY(QString avatarInitial READ avatarInitial NOTIFY profileChanged)
    Q_PROPERTY(bool vipActive READ vipActive NOTIFY vipChanged)
    Q_PROPERTY(QString subscriptionText READ subscriptionText NOTIFY vipChanged)
    Q_PROPERTY(QString subscriptionButtonText READ subscriptionButtonText NOTIFY vipChanged)
    Q_PROPERTY(QString subscriptionChip READ subscriptionChip NOTIFY vipChanged)
    Q_PROPERTY(QVariantList mainItems READ mainItems NOTIFY accountChanged)
    Q_PROPERTY(QVariantList accountItems READ accountItems NOTIFY accountChanged)
    Q_PROPERTY(QString path READ path NOTIFY routeChanged)
    Q_PROPERTY(bool showsHeader READ showsHeader NOTIFY routeChanged)
    Q_PROPERTY(bool shellActive READ shellActive NOTIFY routeChanged)
    Q_PROPERTY(int shellEntries READ shellEntries NOTIFY routeChanged)

public:
    explicit MainLayoutModel(Router &router, MainScreenServices &services, QObject *parent = nullptr);
    ~MainLayoutModel() override;
    static MainLayoutModel *create(QQmlEngine *, QJSEngine *);

    bool signedIn() const;
    bool haveUnreadNotif() const;
    QString userName() const;
    QString avatar() const;
    QString avatarInitial() const;
    bool vipActive() const;
    QString subscriptionText() const;
    QString subscriptionButtonText() const;
    QString subscriptionChip() const;
    QVariantList mainItems() const;
    QVariantList accountItems() const;
    QString path() const;
    bool showsHeader() const;
    bool shellActive() const { return m_shellActive; }
    int shellEntries() const { return m_shellEntries; }

    Q_INVOKABLE bool isSelected(const QString &path, const QString &route) const;
    // Sidebar: goes to the route when it is on the allow-list.
    Q_INVOKABLE void openItem(const QString &route);
    // Header controls and the profile panel.
    Q_INVOKABLE void go(const QString &route);
    // Confirmed sign-out from QML: runs signOut in the background.
    Q_INVOKABLE void startSignOut(QQuickItem *context);

    // Loading dialog over `context` (when it has a window), the repository's logout, then the dialog
    // closes and the router goes to "/main". A failing logout closes the dialog and is rethrown.
    QCoro::Task<void> signOut(QPointer<QQuickItem> context);

Q_SIGNALS:
    void accountChanged();
    // The user's name or avatar was replaced (sign-in, user data, sign-out).
    void profileChanged();
    void unreadChanged();
    void vipChanged();
    void routeChanged();

private:
    void onRouteChanged();

    Router &m_router;
    MainScreenServices &m_services;
    int m_loggedInListener = 0;
    int m_usernameListener = 0;
    int m_avatarListener = 0;
    int m_unreadListener = 0;
    int m_vipListener = 0;
    bool m_shellActive = false;
    int m_shellEntries = 0;
};
