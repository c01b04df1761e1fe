#pragma once

#include "core/bloc.h"

#include <QAbstractListModel>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQmlEngine;
class QJSEngine;

// What a route shows for one navigation: the page component, its title (for placeholder pages), the
// argument handed to the screen, and where its state container comes from.
struct RouteBuild
{
    QUrl source;
    QString title;
    QVariant argument;
    // A new container, made the first time the screen asks and closed when the page leaves.
    std::function<std::unique_ptr<BlocBase>()> createBloc;
    // A shared container, lent to the page and never closed by the route.
    std::function<BlocBase *()> sharedBloc;
};

// One entry of the route table. build() reads the navigation's argument; nullopt means the argument
// could not be converted and the router's own error page is shown.
struct RouteDef
{
    QString path;
    bool inShell = false;
    std::function<std::optional<RouteBuild>(const QVariant &extra)> build;
    // Where the program starts; the location a custom-scheme link stays on until another is reached.
    bool start = false;
};

// A page on the navigation stack. Screens read their argument and ask for their state container here.
class RoutePage : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the router")

    Q_PROPERTY(QString location READ location CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)
    Q_PROPERTY(QUrl source READ source CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QVariant argument READ argument CONSTANT)
    Q_PROPERTY(bool inShell READ inShell CONSTANT)

public:
    RoutePage(QString location, QString path, bool inShell, RouteBuild build, QObject *parent = nullptr);
    ~RoutePage() override;

    QString location() const { return m_location; }
    QString path() const { return m_path; }
    QUrl source() const { return m_build.source; }
    QString title() const { return m_build.title; }
    QVariant argument() const { return m_build.argument; }
    bool inShell() const { return m_inShell; }

    // The page's state container: made on the first call (nullptr when the route has none).
    Q_INVOKABLE BlocBase *bloc();
    bool hasBlocRoute() const { return bool(m_build.createBloc) || bool(m_build.sharedBloc); }

    // Called by the router when the page leaves the stack: closes an owned container.
    void leave(const QVariant &result);

Q_SIGNALS:
    // The page left the stack; result is what pop() was given (invalid for none).
    void left(const QVariant &result);

private:
    QString m_location;
    QString m_path;
    bool m_inShell;
    RouteBuild m_build;
    std::unique_ptr<BlocBase> m_ownedBloc;
    QPointer<BlocBase> m_sharedBloc;
    bool m_blocMade = false;
    bool m_left = false;
};

// The pages of the navigation stack, bottom first, for the root view.
class RouteStackModel : public QAbstractListModel
{
    Q_OBJECT

public:
    enum Roles { PageRole = Qt::UserRole + 1, PathRole, InShellRole };
    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void append(RoutePage *page);
    RoutePage *takeLast();
    const std::vector<RoutePage *> &pages() const { return m_pages; }

private:
    std::vector<RoutePage *> m_pages;
};

// The application's router: a stack of pages over the route table. go() replaces the whole stack,
// push() puts a page on top and can wait for the result it is popped with.
class Router : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString location READ location NOTIFY locationChanged)
    Q_PROPERTY(QString path READ path NOTIFY locationChanged)
    Q_PROPERTY(QString baseLocation READ baseLocation NOTIFY locationChanged)
    Q_PROPERTY(QString basePath READ basePath NOTIFY locationChanged)
    Q_PROPERTY(bool canPop READ canPop NOTIFY locationChanged)
    Q_PROPERTY(bool topInShell READ topInShell NOTIFY locationChanged)
    Q_PROPERTY(int depth READ depth NOTIFY locationChanged)
    Q_PROPERTY(RoutePage *top READ top NOTIFY locationChanged)
    Q_PROPERTY(QAbstractItemModel *pages READ pages CONSTANT)

public:
    static constexpr int kMaxRedirects = 5;

    explicit Router(std::vector<RouteDef> routes, QObject *parent = nullptr);
    ~Router() override;

    // The application's router, made on first use with the route table given to useRouteTable().
    static Router &instance();
    // Names the function that makes the application's route table. The table names every screen, so
    // it lives with the entry routine, above the screens, and is handed down here when the library
    // loads; instance() calls it once.
    static void useRouteTable(std::vector<RouteDef> (*table)());
    static Router *create(QQmlEngine *, QJSEngine *);

    // Location of the page on top (pushed pages included) and its path.
    QString location() const;
    QString path() const;
    // The location the last go() reached, and its path.
    QString baseLocation() const { return m_baseLocation; }
    QString basePath() const;
    bool canPop() const { return m_stack.pages().size() > 1; }
    bool topInShell() const;
    int depth() const { return int(m_stack.pages().size()); }
    QAbstractItemModel *pages() { return &m_stack; }
    RoutePage *top() const;
    // The last application location the redirect rule remembered (the start route's at start).
    QString lastAppLocation() const { return m_lastAppLocation; }
    // The start route's path; empty when the table has none.
    QString startLocation() const;
    // The table's paths, in its order.
    QStringList paths() const;
    // The path whose QML name (routePathName) is `name`: core reaches the pages above it by the name
    // QML reads on RoutePaths. Empty when no route has it.
    QString pathNamed(const QString &name) const;

    Q_INVOKABLE void go(const QString &location, const QVariant &extra = {});
    // Returns the new page; from QML, its left(result) signal gives the result it was popped with.
    Q_INVOKABLE RoutePage *push(const QString &location, const QVariant &extra = {});
    // From C++: completes with the result the page is popped with (invalid when it left otherwise).
    QCoro::Task<QVariant> pushForResult(const QString &location, const QVariant &extra = {});
    Q_INVOKABLE void pop(const QVariant &result = {});

    // The redirect rule applied to every location before it is matched; returns the location to match.
    QString redirect(const QString &location);

    // Drops every page and forgets the remembered location; for tests.
    void reset();
    // Replaces the route table (the pages on the stack stay as they are).
    void setRoutes(std::vector<RouteDef> routes) { m_routes = std::move(routes); }

Q_SIGNALS:
    void locationChanged();

private:
    RoutePage *makePage(const QString &location, const QVariant &extra);
    void removeTop(const QVariant &result);

    std::vector<RouteDef> m_routes;
    RouteStackModel m_stack;
    QString m_baseLocation;
    QString m_lastAppLocation;
};

// The pages of core that routes show: the placeholder of a route whose screen is not built yet, and
// the error page of an unknown location.
QUrl routePlaceholderPageSource();
QUrl routeErrorPageSource();

