/*
 * Keeps the app's navigation state as a stack of RoutePage objects in RouteStackModel, which QML
 * views bind to. Each go, push or pop call makes a page by resolving the location through
 * redirect. It then matches the URL path against the route table and builds the page from the
 * route's RouteBuild, or from the error page when that fails. A page makes its bloc lazily: it
 * either borrows a shared one or creates and owns its own. Leaving a page emits left once with a
 * result, and pushForResult awaits that signal. The router is a single instance built from the
 * table that useRouteTable sets, so that call must come before the first instance().
 */
#include "core/router.h"
#include "core/route_paths.h"

#include <QCoro/QCoroSignal>
#include <QJSEngine>
#include <QJSValue>
#include <QQmlEngine>

RoutePage::RoutePage(QString location, QString path, bool inShell, RouteBuild build, QObject *parent)
    : QObject(parent), m_location(std::move(location)), m_path(std::move(path)), m_inShell(inShell),
      m_build(std::move(build))
{
}

RoutePage::~RoutePage()
{
    // Destroying a page that was never removed still closes its owned bloc and emits left; after
    // removeTop this call does nothing.
    leave({});
}

BlocBase *RoutePage::bloc()
{
    // Once the page is left, no bloc is handed out, even one made earlier.
    if (m_left)
        return nullptr;
    if (!m_blocMade) {
        // The flag is set before the factory runs, so a factory that returns nothing is not called
        // again. sharedBloc wins when both factories are set.
        m_blocMade = true;
        if (m_build.sharedBloc) {
            m_sharedBloc = m_build.sharedBloc();
        } else if (m_build.createBloc) {
            m_ownedBloc = m_build.createBloc();
            if (m_ownedBloc)
                QQmlEngine::setObjectOwnership(m_ownedBloc.get(), QQmlEngine::CppOwnership);
        }
    }
    return m_ownedBloc ? m_ownedBloc.get() : m_sharedBloc.data();
}

void RoutePage::leave(const QVariant &result)
{
    if (m_left)
        return;
    m_left = true;
    // A lent container keeps running; only the page's own one is closed.
    if (m_ownedBloc)
        m_ownedBloc->close();
    Q_EMIT left(result);
}

int RouteStackModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no child rows.
    return parent.isValid() ? 0 : int(m_pages.size());
}

QVariant RouteStackModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= int(m_pages.size()))
        return {};
    RoutePage *page = m_pages[size_t(index.row())];
    switch (role) {
    case PageRole:
        return QVariant::fromValue(page);
    case PathRole:
        return page->path();
    case InShellRole:
        return page->inShell();
    default:
        return {};
    }
}

QHash<int, QByteArray> RouteStackModel::roleNames() const
{
    return {{PageRole, "page"}, {PathRole, "path"}, {InShellRole, "inShell"}};
}

void RouteStackModel::append(RoutePage *page)
{
    const int row = int(m_pages.size());
    // The begin/end pair lets attached views add a delegate for the new last row.
    beginInsertRows({}, row, row);
    m_pages.push_back(page);
    endInsertRows();
}

RoutePage *RouteStackModel::takeLast()
{
    // An empty stack gives nullptr, which removeTop checks; a returned page is now the caller's to
    // free.
    if (m_pages.empty())
        return nullptr;
    const int row = int(m_pages.size()) - 1;
    beginRemoveRows({}, row, row);
    RoutePage *page = m_pages.back();
    m_pages.pop_back();
    endRemoveRows();
    return page;
}

Router::Router(std::vector<RouteDef> routes, QObject *parent) : QObject(parent), m_routes(std::move(routes))
{
    // A custom-scheme link opened before any navigation resolves to the start route.
    m_lastAppLocation = startLocation();
}

QString Router::startLocation() const
{
    // The first route marked start wins; with none, the start location is empty.
    for (const RouteDef &route : m_routes) {
        if (route.start)
            return route.path;
    }
    return QString();
}

QStringList Router::paths() const
{
    QStringList out;
    for (const RouteDef &route : m_routes)
        out.append(route.path);
    return out;
}

QString Router::pathNamed(const QString &name) const
{
    for (const RouteDef &route : m_routes) {
        // Linear search by the camel-case name, so "top250Movies" finds "/top-250/movies".
        if (routePathName(route.path) == name)
            return route.path;
    }
    return QString();
}

Router::~Router()
{
    // delete runs each page's destructor, which calls leave, so owned blocs are closed here too.
    while (!m_stack.pages().empty())
        delete m_stack.takeLast();
}

namespace {
std::vector<RouteDef> (*g_routeTable)() = nullptr;
}

void Router::useRouteTable(std::vector<RouteDef> (*table)())
{
    // instance() reads the table only on its first call, so a later table never reaches the
    // router; QML registration also happens here.
    g_routeTable = table;
    registerRoutePathsForQml();
}

Router &Router::instance()
{
    static Router *router = new Router(g_routeTable ? g_routeTable() : std::vector<RouteDef>{});
    return *router;
}

QUrl routePlaceholderPageSource()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/core/RoutePlaceholderPage.qml"));
}

QUrl routeErrorPageSource()
{
    return QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/core/RouteErrorPage.qml"));
}

Router *Router::create(QQmlEngine *, QJSEngine *)
{
    Router *router = &instance();
    // The engine must not delete the single router it shares with C++.
    QJSEngine::setObjectOwnership(router, QJSEngine::CppOwnership);
    return router;
}

RoutePage *Router::top() const
{
    return m_stack.pages().empty() ? nullptr : m_stack.pages().back();
}

QString Router::location() const
{
    return top() ? top()->location() : QString();
}

QString Router::path() const
{
    return top() ? top()->path() : QString();
}

QString Router::basePath() const
{
    // Only the path of the location given to go counts: "/search?q=a" gives "/search".
    return QUrl(m_baseLocation).path();
}

bool Router::topInShell() const
{
    return top() && top()->inShell();
}

QString Router::redirect(const QString &location)
{
    QString current = location;
    // Each zelmora-scheme location is swapped for the last app location, checked again, for at
    // most kMaxRedirects swaps; if that limit is reached, the result is empty.
    for (int i = 0; i <= kMaxRedirects; ++i) {
        const QUrl url(current);
        // A custom-scheme link handed to the router keeps the page it is on.
        if (url.scheme().toLower() == QLatin1String("zelmora")) {
            if (i == kMaxRedirects)
                break;
            current = m_lastAppLocation;
            continue;
        }
        // Only locations with a path are remembered, so a bare query such as "?x=1" does not
        // replace the last app location.
        if (!url.path().isEmpty())
            m_lastAppLocation = current;
        return current;
    }
    return QString();
}

namespace {

// Extras from QML arrive as script values; routes read plain variants (objects become maps).
QVariant plainExtra(const QVariant &extra)
{
    if (extra.metaType() == QMetaType::fromType<QJSValue>())
        return extra.value<QJSValue>().toVariant();
    return extra;
}

} // namespace

RoutePage *Router::makePage(const QString &location, const QVariant &rawExtra)
{
    const QVariant extra = plainExtra(rawExtra);
    const QString resolved = redirect(location);
    const QString path = QUrl(resolved).path();
    const RouteDef *match = nullptr;
    for (const RouteDef &route : m_routes) {
        // Matching uses the path alone, so query and fragment never affect which route is chosen.
        if (route.path == path) {
            match = &route;
            break;
        }
    }
    std::optional<RouteBuild> build;
    bool inShell = false;
    if (match) {
        build = match->build(extra);
        inShell = match->inShell;
    }
    if (!build) {
        // No route, or an argument the route could not read: the router's own error page.
        build = RouteBuild{routeErrorPageSource(), resolved.isEmpty() ? location : resolved, {}, {}, {}};
        inShell = false;
    }
    auto *page = new RoutePage(resolved.isEmpty() ? location : resolved, path, inShell, std::move(*build), this);
    // Pages reach QML through the model's page role; the engine must not collect them while they
    // are on the stack.
    QQmlEngine::setObjectOwnership(page, QQmlEngine::CppOwnership);
    return page;
}

void Router::removeTop(const QVariant &result)
{
    RoutePage *page = m_stack.takeLast();
    if (!page)
        return;
    // leave runs first so that left, and any pushForResult awaiting it, sees the result before the
    // page is freed.
    page->leave(result);
    // The view lets go of the page first; the page goes at the next turn of the event loop.
    page->deleteLater();
}

void Router::go(const QString &location, const QVariant &extra)
{
    // The new page is built before the old pages leave; each old page gets an empty result.
    RoutePage *page = makePage(location, extra);
    while (!m_stack.pages().empty())
        removeTop({});
    m_baseLocation = page->location();
    m_stack.append(page);
    Q_EMIT locationChanged();
}

RoutePage *Router::push(const QString &location, const QVariant &extra)
{
    RoutePage *page = makePage(location, extra);
    m_stack.append(page);
    Q_EMIT locationChanged();
    return page;
}

QCoro::Task<QVariant> Router::pushForResult(const QString &location, const QVariant &extra)
{
    RoutePage *page = push(location, extra);
    // Resumes when the page is left: a pop passes its result, while go, reset or destroying the
    // page yields an empty variant.
    const auto result = co_await qCoro(page, &RoutePage::left);
    co_return result;
}

void Router::pop(const QVariant &result)
{
    if (!canPop())
        return;
    removeTop(result);
    Q_EMIT locationChanged();
}

void Router::reset()
{
    while (!m_stack.pages().empty())
        removeTop({});
    // Clearing the base and restoring the start location brings back the state right after
    // construction.
    m_baseLocation.clear();
    m_lastAppLocation = startLocation();
    Q_EMIT locationChanged();
}
