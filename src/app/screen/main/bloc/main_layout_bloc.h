#pragma once

#include "core/bloc.h"
#include "screen/main/bloc/main_layout_event.h"
#include "screen/main/bloc/main_layout_state.h"
#include "screen/main/bloc/main_screen_services.h"

#include <QtQml/qqmlregistration.h>

#include <memory>

class QQmlEngine;
class QJSEngine;
class Router;
class TempDb;

// The main layout's state holder for the header, the sidebar and the frame (QML: MainLayout). Follows
// TempDb's account values and the router, starts the push of unsent progress each time the shell is
// entered, and runs the sign-out. Where to go is a Navigate effect that the frame hands to the
// router; the loading dialog of the sign-out shows while the state says signingOut.
class MainLayoutBloc : public Bloc<MainLayoutState, MainLayoutEvent>
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MainLayout)
    QML_SINGLETON

    Q_PROPERTY(MainLayoutState state READ state NOTIFY stateChanged)

public:
    MainLayoutBloc(Router &router, MainScreenServices services, std::shared_ptr<TempDb> tempDb,
                   QObject *parent = nullptr);
    ~MainLayoutBloc() override;
    // QML's instance, over the locator's TempDb.
    static MainLayoutBloc *create(QQmlEngine *, QJSEngine *);

    // Stops following TempDb and the router, then closes.
    void close() override;

    // The handlers; add() starts them. Public so that a caller can wait for one to end.
    void on(MainLayoutAccountChanged);
    void on(MainLayoutRouteChanged);
    void on(MainLayoutItemOpened event);
    void on(MainLayoutNavigated event);
    BlocTask<> on(MainLayoutSignOutRequested);

    // For the views.
    Q_INVOKABLE bool isSelected(const QString &path, const QString &route) const;
    Q_INVOKABLE void openItem(const QString &route) { add(MainLayoutItemOpened{route}); }
    Q_INVOKABLE void go(const QString &route) { add(MainLayoutNavigated{route}); }
    Q_INVOKABLE void signOut() { add(MainLayoutSignOutRequested{}); }

protected:
    void dispatch(MainLayoutEvent event) override;

private:
    void unsubscribe();

    Router &m_router;
    MainScreenServices m_services;
    std::shared_ptr<TempDb> m_tempDb;
    int m_loggedInListener = 0;
    int m_usernameListener = 0;
    int m_avatarListener = 0;
    int m_unreadListener = 0;
    int m_vipListener = 0;
    QMetaObject::Connection m_routeConnection;
};
