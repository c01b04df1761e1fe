// Title page visits through the router, the program wired as the tests wire it (the fake service,
// the program's own locator and window), in an X session.
//
//   bench_title_visits [--trips N] [--bare-runs N] [--settle MS] [--rest MS] [--classes] [--gc]
//                      [--end-after-trips] [--answers]
//
// 1. Round trips: the home page (and the start-up call to the service, which the program has made by
//    then), then N times "/post-details" pushed for a title of the home page's
//    first row and popped again. Each visit is timed from the push to the first frame presented with
//    the title's details and comments shown and every picture of the page in (a picture that failed
//    counts as in). The resident memory
//    (VmRSS), the heap in use (malloc's count) and the live QObjects are read after each return to
//    the home page, MS (50) after it is drawn; --classes lists the classes whose live objects grew
//    after the tenth trip; --gc collects the script heap before each reading; --end-after-trips ends
//    the program at once after the trips (for a heap profiler: what is still held shows as not freed).
//    At trips 10, every hundredth and N both are read again after a rest of MS (1500): what the
//    program keeps, as against what it has not yet released, and whether that still grows.
//    The same visits are also timed from the arrival of the last service answer the page asked for
//    (the fake service stamps each answer) to that frame; --answers lists, for the first four trips,
//    when each request reached the service and when its answer left, from the push.
//    A picture counts from the moment its parent is shown, so one that hides itself until it is
//    ready is waited for, and the rounded poster (painted by its own item) counts as one.
// 2. The anchor: a bare window of the same size drawing the pictures the title page drew, each where
//    and as large as the page drew it, kept open over its visits as the program's window is, its
//    page compiled beforehand, its pictures loaded as the page's are (Qt's picture cache, a disk
//    cache); the program's window is hidden meanwhile. Two clocks, as the program's: from making
//    its page (the push), and, its page made and drawn beforehand, from giving it the pictures'
//    addresses (the last answer). Each clock's first visit fetches the pictures from the network;
//    then --bare-runs later visits of each, which find them as the program's later visits do.
#include "core/router.h"
#include "../common/bench_pages.h"
#include "data/remote/api_service/app_api_service.h"
#include "data/local/temp_db.h"
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/post.h"
#include "screen/post_details/bloc/post_details_state.h"
#include "support/test_app.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUrl>
#include <QUrlQuery>

#include <nlohmann/json.hpp>

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <unordered_set>
#include <vector>

using json = nlohmann::json;

// Qt's hook table (QtCore exports it for debugging tools): slot 3 is called with each new QObject,
// slot 4 with each one being destroyed.
extern Q_DECL_IMPORT quintptr qtHookData[];

namespace {

// Every live QObject, to count what a visit leaves behind and of which classes.
struct LiveObjects
{
    QMutex mutex;
    std::unordered_set<QObject *> objects;
    using Hook = void (*)(QObject *);
    Hook previousAdd = nullptr;
    Hook previousRemove = nullptr;
} g_live;

void objectAdded(QObject *object)
{
    {
        QMutexLocker lock(&g_live.mutex);
        g_live.objects.insert(object);
    }
    if (g_live.previousAdd)
        g_live.previousAdd(object);
}

void objectRemoved(QObject *object)
{
    {
        QMutexLocker lock(&g_live.mutex);
        g_live.objects.erase(object);
    }
    if (g_live.previousRemove)
        g_live.previousRemove(object);
}

void countObjects()
{
    g_live.previousAdd = reinterpret_cast<LiveObjects::Hook>(qtHookData[3]);
    g_live.previousRemove = reinterpret_cast<LiveObjects::Hook>(qtHookData[4]);
    qtHookData[3] = reinterpret_cast<quintptr>(&objectAdded);
    qtHookData[4] = reinterpret_cast<quintptr>(&objectRemoved);
}

qsizetype liveObjects()
{
    QMutexLocker lock(&g_live.mutex);
    return qsizetype(g_live.objects.size());
}

// Live objects of the main thread by class.
QHash<QByteArray, int> liveClasses()
{
    QMutexLocker lock(&g_live.mutex);
    QHash<QByteArray, int> classes;
    for (QObject *object : g_live.objects) {
        if (object->thread() == QThread::currentThread())
            ++classes[QByteArray(object->metaObject()->className())];
    }
    return classes;
}

// Bytes the allocator has handed out and not had back.
double heapMiB()
{
    return mallinfo2().uordblks / (1024.0 * 1024.0);
}

double rssMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return 0;
}

// A picture of the page as it was drawn: its address, its place in the window and, when the page
// has it decoded at the size drawn, that size.
struct Picture
{
    QUrl url;
    QRectF rect;
    bool decodedAtSize = false;
};

// The network address of a picture of the page: its source, or for a title card's poster the address
// its image id ends with ("image://zelmoraposter/<w>x<h>/<corner>/<dubbed>/<rate>/<encoded address>");
// empty for a picture of the program's own.
QUrl networkAddress(const QUrl &source, bool *decodedAtSize)
{
    *decodedAtSize = false;
    if (source.scheme().startsWith(QLatin1String("http")))
        return source;
    if (source.scheme() != QLatin1String("image") || source.host() != QLatin1String("zelmoraposter"))
        return {};
    const QStringList parts = source.path(QUrl::FullyEncoded).mid(1).split(QLatin1Char('/'));
    if (parts.size() < 5)
        return {};
    const QUrl address(QUrl::fromPercentEncoding(parts.mid(4).join(QLatin1Char('/')).toUtf8()));
    *decodedAtSize = true;
    return address.scheme().startsWith(QLatin1String("http")) ? address : QUrl();
}

// The page's rounded poster: fetched through the engine's network stack and painted by the item.
bool isRoundedPicture(const QQuickItem *item)
{
    return item->inherits("RoundedPicture");
}

// Every picture under `root` with a source that is shown or would be once in: the page's pictures
// hide themselves until they are ready, so one still loading counts when its parent is shown.
void pictures(QQuickItem *root, QList<QQuickItem *> &out)
{
    if (!root->isVisible())
        return;
    for (QQuickItem *child : root->childItems()) {
        if ((child->inherits("QQuickImageBase") || isRoundedPicture(child))
            && !child->property("source").toUrl().isEmpty())
            out.append(child);
        pictures(child, out);
    }
}

// Whether every picture under `root` is in (one that failed counts as in); `drawn` is then given the
// network pictures shown, with their place in the window.
bool allIn(QQuickItem *root, QList<Picture> *drawn = nullptr)
{
    QList<QQuickItem *> found;
    pictures(root, found);
    if (found.isEmpty())
        return false;
    for (QQuickItem *item : found) {
        // Image.Loading is 2; Null, Ready and Error are settled.
        if (isRoundedPicture(item) ? item->property("loading").toBool() : item->property("status").toInt() == 2)
            return false;
    }
    if (drawn) {
        for (QQuickItem *item : found) {
            bool decodedAtSize = false;
            const QUrl url = networkAddress(item->property("source").toUrl(), &decodedAtSize);
            if (item->isVisible() && !url.isEmpty())
                drawn->append({url, item->mapRectToScene(QRectF(0, 0, item->width(), item->height())), decodedAtSize});
        }
    }
    return true;
}

// The title page shows the answers it asked for: the title's details and its comments.
bool answersShown(QQuickItem *page)
{
    const QVariant view = page->property("view");
    if (!view.canConvert<PostDetailsViewState>())
        return false;
    const auto state = view.value<PostDetailsViewState>();
    return state.hasDetails() && !state.isCommentsLoading;
}

// Milliseconds from `start` to the first frame presented once `done` holds; -1 after 30 s.
double untilDrawn(QQuickWindow *window, const QElapsedTimer &start, const std::function<bool()> &done)
{
    while (start.elapsed() < 30000) {
        if (done()) {
            QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
            window->update();
            if (swapped.wait(5000))
                return start.nsecsElapsed() / 1e6;
        }
        QTest::qWait(1);
    }
    return -1;
}

// CLOCK_MONOTONIC in milliseconds: the clock the fake service stamps its answers with.
double monotonicMs()
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// The arrival of the last service answer sent before `until` (ms, CLOCK_MONOTONIC); 0 if none.
// Over loopback an answer arrives as it leaves.
double lastAnswerMs(const QJsonArray &log, double until)
{
    double last = 0;
    for (const QJsonValue &entry : log) {
        const double answered = entry.toObject().value(QStringLiteral("answered")).toDouble() * 1000.0;
        if (answered > last && answered <= until)
            last = answered;
    }
    return last;
}

void figures(const char *name, QList<double> values, const char *unit)
{
    if (values.isEmpty())
        return;
    std::sort(values.begin(), values.end());
    std::printf("%s: min %.0f%s  median %.0f%s  max %.0f%s  (%lld)\n", name, values.first(), unit,
                values[values.size() / 2], unit, values.last(), unit, static_cast<long long>(values.size()));
}

// The fake catalogue's home sections, their root-relative pictures on the service's picture port.
json homeSections(const QString &artBase)
{
    QFile file(QStringLiteral(ZELMORA_FAKE_SERVICE_DIR "/data/home_sections.json"));
    if (!file.open(QIODevice::ReadOnly))
        return json::array();
    json sections = json::parse(file.readAll().toStdString());
    std::function<void(json &)> absolute = [&](json &node) {
        if (node.is_object()) {
            for (auto it = node.begin(); it != node.end(); ++it) {
                if (it->is_string() && it->get<std::string>().rfind("/media/", 0) == 0)
                    *it = artBase.toStdString() + it->get<std::string>();
                else
                    absolute(*it);
            }
        } else if (node.is_array()) {
            for (json &item : node)
                absolute(item);
        }
    };
    absolute(sections);
    return sections;
}

// The anchor's network stack, made as the program's picture loads are: a disk cache of its own.
class BareNetwork : public QQmlNetworkAccessManagerFactory
{
public:
    explicit BareNetwork(QString folder) : m_folder(std::move(folder)) {}
    QNetworkAccessManager *create(QObject *parent) override
    {
        auto *manager = new QNetworkAccessManager(parent);
        auto *cache = new QNetworkDiskCache(manager);
        cache->setCacheDirectory(m_folder);
        manager->setCache(cache);
        return manager;
    }

private:
    QString m_folder;
};

// The anchor: a bare window of the program's size drawing the pictures the title page drew, each
// where and as large as the page drew it, and timed as the page is. It has what the program has at
// the start of its clocks: the window shown and drawn, the page compiled, and on later visits the
// pictures cached as its own earlier visit left them (Qt's picture cache, then the disk cache).
// Its addresses carry a query of their own (the service ignores it), so that the program's visits
// cache nothing for it: its first visit fetches them as the program's first visit does.
class BareAnchor
{
public:
    // From making the page (the push); or the page made and drawn beforehand, from giving it the
    // pictures' addresses (the last answer's arrival: the program's page is made by then).
    enum class Clock { Making, Addresses };

    explicit BareAnchor(const QList<Picture> &drawn) : m_network(m_cacheFolder.path())
    {
        m_window.resize(1280, 720);
        m_window.setColor(QColor(0x0b, 0x0b, 0x0d));
        m_engine.setNetworkAccessManagerFactory(&m_network);
        for (Clock clock : {Clock::Making, Clock::Addresses}) {
            QString qml = QStringLiteral("import QtQuick\nItem {\n id: page\n width: 1280\n height: 720\n"
                                         " property bool shown: false\n");
            const QString tag = clock == Clock::Making ? QStringLiteral("making") : QStringLiteral("addresses");
            for (const Picture &picture : drawn) {
                QUrl url = picture.url;
                QUrlQuery query(url);
                query.addQueryItem(QStringLiteral("anchor"), tag);
                url.setQuery(query);
                qml += QStringLiteral(" Image { x: %1; y: %2; width: %3; height: %4; asynchronous: true; "
                                      "fillMode: Image.PreserveAspectCrop; source: page.shown ? \"%5\" : \"\"%6 }\n")
                           .arg(picture.rect.x(), 0, 'f', 2)
                           .arg(picture.rect.y(), 0, 'f', 2)
                           .arg(picture.rect.width(), 0, 'f', 2)
                           .arg(picture.rect.height(), 0, 'f', 2)
                           .arg(url.toString(QUrl::FullyEncoded),
                                picture.decodedAtSize ? QStringLiteral("; sourceSize: Qt.size(width, height)") : QString());
            }
            qml += QStringLiteral("}\n");
            auto component = std::make_unique<QQmlComponent>(&m_engine);
            component->setData(qml.toUtf8(), QUrl());
            m_pages.push_back(std::move(component));
        }
    }

    bool ready()
    {
        for (const auto &component : m_pages) {
            if (!component->isReady()) {
                std::fprintf(stderr, "%s\n", qPrintable(component->errorString()));
                return false;
            }
        }
        m_window.show();
        if (!QTest::qWaitForWindowExposed(&m_window))
            return false;
        QSignalSpy swapped(&m_window, &QQuickWindow::frameSwapped);
        m_window.update();
        return swapped.wait(5000);
    }

    // Milliseconds to the first frame presented with every picture in; -1 on failure.
    double visit(Clock clock)
    {
        QQmlComponent &component = *m_pages[clock == Clock::Making ? 0 : 1];
        QElapsedTimer start;
        std::unique_ptr<QQuickItem> page;
        if (clock == Clock::Making) {
            start.start();
            page.reset(qobject_cast<QQuickItem *>(component.createWithInitialProperties({{QStringLiteral("shown"), true}})));
            if (!page)
                return -1;
            page->setParentItem(m_window.contentItem());
        } else {
            page.reset(qobject_cast<QQuickItem *>(component.create()));
            if (!page)
                return -1;
            page->setParentItem(m_window.contentItem());
            QElapsedTimer made;
            made.start();
            untilDrawn(&m_window, made, [] { return true; });
            start.start();
            page->setProperty("shown", true);
        }
        QQuickItem *item = page.get();
        const double ms = untilDrawn(&m_window, start, [item] { return allIn(item); });
        // Left as the program's page is: gone, the window drawn without it, then a short settle.
        page.reset();
        QElapsedTimer back;
        back.start();
        untilDrawn(&m_window, back, [] { return true; });
        QTest::qWait(50);
        return ms;
    }

private:
    QTemporaryDir m_cacheFolder;
    BareNetwork m_network;
    QQuickWindow m_window;
    QQmlEngine m_engine;
    std::vector<std::unique_ptr<QQmlComponent>> m_pages;
};

} // namespace

int main(int argc, char **argv)
{
    countObjects();
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    int trips = 100;
    int bareRuns = 10;
    bool classes = false;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--trips"))
            trips = std::max(11, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--bare-runs"))
            bareRuns = std::max(1, args[i + 1].toInt());
    }
    classes = args.contains(QLatin1String("--classes"));
    const bool collect = args.contains(QLatin1String("--gc"));
    // How long each return to the home page settles before the reading.
    int settleMs = 50;
    const qsizetype settle = args.indexOf(QLatin1String("--settle"));
    if (settle > 0 && settle + 1 < args.size())
        settleMs = std::max(0, args[settle + 1].toInt());
    // For a heap profiler: ends at once after the trips, so what is still held shows as not freed.
    // The pause before the rested readings at trips 10, every hundredth and the last.
    int restMs = 1500;
    const qsizetype rest = args.indexOf(QLatin1String("--rest"));
    if (rest > 0 && rest + 1 < args.size())
        restMs = std::max(0, args[rest + 1].toInt());
    const bool endAfterTrips = args.contains(QLatin1String("--end-after-trips"));
    const bool traceAnswers = args.contains(QLatin1String("--answers"));

    TestApp zelmora(TestApp::Options{{}, QString()});
    if (!zelmora.ready()) {
        std::fputs("the fake service or the locator did not come up\n", stderr);
        return 1;
    }
    const QUrl config(zelmora.service().configUrl());
    const QString artBase = config.scheme() + QStringLiteral("://") + config.authority();
    const json sections = homeSections(artBase);
    const Post title = seedHomeSections(*zelmora.get<TempDb>(), sections);
    if (!zelmora.openWindow(QStringLiteral("/main"))) {
        std::fputs("the window did not open\n", stderr);
        return 1;
    }
    QQuickWindow *window = zelmora.ui().window.get();
    QQuickItem *root = window->contentItem();
    QElapsedTimer homeStart;
    homeStart.start();
    untilDrawn(window, homeStart, [root] { return byName(root, QStringLiteral("homeScreen")) != nullptr; });
    // The program has asked the service before it shows the home page (the start-up call); so here.
    if (!waitOrThrow(zelmora.get<AppApiService>()->getStartupData()).status)
        std::fputs("the start-up call failed\n", stderr);
    QTest::qWait(1000);

    const double before = rssMiB();
    QList<double> visits;
    QList<double> rss;
    QList<double> heap;
    QList<qsizetype> objects;
    QHash<QByteArray, int> classesAtTen;
    QList<Picture> drawn;
    QList<double> fromAnswers;
    struct Rested
    {
        int trip;
        double rss;
        double heap;
    };
    QList<Rested> rested;
    for (int trip = 0; trip < trips; ++trip) {
        zelmora.service().clearRequests();
        QElapsedTimer start;
        start.start();
        const double pushedAt = monotonicMs();
        Router::instance().push(QStringLiteral("/post-details"), QVariant::fromValue(title));
        // From the push: when the page first showed the title's details with every picture in, and
        // when it first showed both answers.
        double picturesInAt = -1;
        double answersShownAt = -1;
        const double ms = untilDrawn(window, start, [&] {
            QQuickItem *page = byName(root, QStringLiteral("postDetailsScreen"));
            if (!page)
                return false;
            const QVariant view = page->property("view");
            const bool details = view.canConvert<PostDetailsViewState>() && view.value<PostDetailsViewState>().hasDetails();
            const bool shown = answersShown(page);
            if (shown && answersShownAt < 0)
                answersShownAt = start.nsecsElapsed() / 1e6;
            const bool in = details && allIn(page, shown && trip == 0 ? &drawn : nullptr);
            if (in && picturesInAt < 0)
                picturesInAt = start.nsecsElapsed() / 1e6;
            return shown && in;
        });
        visits.append(ms);
        if (traceAnswers && trip < 4)
            std::printf("  trip %d: details shown with every picture in at %.0f ms, both answers shown at %.0f ms\n",
                        trip, picturesInAt, answersShownAt);
        const double lastAnswer = lastAnswerMs(zelmora.service().requests(), pushedAt + ms);
        if (lastAnswer > 0)
            fromAnswers.append(pushedAt + ms - lastAnswer);
        if (traceAnswers && trip < 4) {
            for (const QJsonValue &entry : zelmora.service().requests())
                std::printf("  trip %d: %s received at %.0f ms, answered at %.0f ms (drawn at %.0f)\n", trip,
                            entry.toObject().value(QStringLiteral("path")).toString().toUtf8().constData(),
                            entry.toObject().value(QStringLiteral("received")).toDouble() * 1000.0 - pushedAt,
                            entry.toObject().value(QStringLiteral("answered")).toDouble() * 1000.0 - pushedAt, ms);
        }
        Router::instance().pop();
        QElapsedTimer back;
        back.start();
        untilDrawn(window, back, [root] {
            return byName(root, QStringLiteral("homeScreen")) && !byName(root, QStringLiteral("postDetailsScreen"));
        });
        // Pages left behind are deleted later from the event loop.
        QTest::qWait(settleMs);
        if (collect) {
            qmlEngine(byName(root, QStringLiteral("homeScreen")))->collectGarbage();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
        rss.append(rssMiB());
        heap.append(heapMiB());
        objects.append(liveObjects());
        if (classes && trip == 9)
            classesAtTen = liveClasses();
        // What is kept, as against what waits to be released: the same two readings again after a
        // pause longer than the program's delayed release of left pages.
        if (trip == 9 || (trip + 1) % 100 == 0 || trip == trips - 1) {
            QTest::qWait(restMs);
            rested.append({trip + 1, rssMiB(), heapMiB()});
        }
    }

    std::printf("round trips home -> title -> back through the router: %d; load average at the end: ", trips);
    QFile load(QStringLiteral("/proc/loadavg"));
    std::printf("%s\n", load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').value(0).constData() : "?");
    std::printf("title page fully drawn, first visit: %.0f ms\n", visits.first());
    figures("title page fully drawn, later visits", visits.mid(1), " ms");
    QList<double> later = visits.mid(1);
    std::sort(later.begin(), later.end());
    std::printf("first visit / later visits' median: %.2fx\n", visits.first() / later[later.size() / 2]);
    if (!fromAnswers.isEmpty()) {
        std::printf("title page fully drawn from the last answer's arrival, first visit: %.0f ms\n",
                    fromAnswers.first());
        figures("title page fully drawn from the last answer's arrival, later visits", fromAnswers.mid(1), " ms");
    }
    std::printf("resident memory: home %.1f MiB, after the first trip %.1f MiB (+%.1f), after 10 %.1f MiB, "
                "after %d %.1f MiB\n",
                before, rss.first(), rss.first() - before, rss[9], trips, rss.last());
    std::printf("growth after the first ten trips: %.2f MiB over %d trips (%.3f MiB a trip)\n", rss.last() - rss[9],
                trips - 10, (rss.last() - rss[9]) / (trips - 10));

    std::printf("heap in use (malloc): after the first trip %.1f MiB, after 10 %.1f MiB, after %d %.1f MiB "
                "(%+.2f MiB over trips 10-%d)\n",
                heap.first(), heap[9], trips, heap.last(), heap.last() - heap[9], trips);
    if (rested.size() >= 2) {
        const Rested &first = rested.first();
        const Rested &last = rested.last();
        std::printf("after a %d ms rest at trips 10 and %d: resident memory %.1f -> %.1f MiB (%+.2f MiB), "
                    "heap in use %.1f -> %.1f MiB (%+.2f MiB)\n",
                    restMs, trips, first.rss, last.rss, last.rss - first.rss, first.heap, last.heap,
                    last.heap - first.heap);
    }
    if (rested.size() > 2) {
        // Whether what is kept levels off: each stretch against the one before it.
        std::printf("after each rest, from the one before:");
        for (qsizetype i = 1; i < rested.size(); ++i)
            std::printf("%s trips %d-%d resident %+.2f MiB, heap %+.2f MiB", i > 1 ? ";" : "", rested[i - 1].trip,
                        rested[i].trip, rested[i].rss - rested[i - 1].rss, rested[i].heap - rested[i - 1].heap);
        std::printf("\n");
    }
    std::printf("live QObjects: after the first trip %lld, after 10 %lld, after %d %lld (%+lld over trips 10-%d)\n",
                static_cast<long long>(objects.first()), static_cast<long long>(objects[9]), trips,
                static_cast<long long>(objects.last()), static_cast<long long>(objects.last() - objects[9]), trips);
    if (endAfterTrips) {
        std::fflush(stdout);
        std::_Exit(0);
    }
    if (classes) {
        const QHash<QByteArray, int> now = liveClasses();
        for (auto it = now.cbegin(); it != now.cend(); ++it) {
            const int grown = it.value() - classesAtTen.value(it.key());
            if (grown != 0)
                std::printf("  %+d %s\n", grown, it.key().constData());
        }
        for (auto it = classesAtTen.cbegin(); it != classesAtTen.cend(); ++it) {
            if (!now.contains(it.key()))
                std::printf("  %+d %s\n", -it.value(), it.key().constData());
        }
    }

    std::printf("pictures on the title page: %lld\n", static_cast<long long>(drawn.size()));
    // The program's window is hidden meanwhile, so that its home slider does not advance beside the
    // anchor on the same cores.
    window->hide();
    BareAnchor anchor(drawn);
    if (!anchor.ready()) {
        std::fputs("the bare window did not come up\n", stderr);
        return 1;
    }
    // Each clock's first visit fetches its pictures; the later ones find them as the program's do.
    const double bareFirstMaking = anchor.visit(BareAnchor::Clock::Making);
    const double bareFirstAddresses = anchor.visit(BareAnchor::Clock::Addresses);
    QList<double> bareMaking;
    QList<double> bareAddresses;
    for (int i = 0; i < bareRuns; ++i) {
        bareMaking.append(anchor.visit(BareAnchor::Clock::Making));
        bareAddresses.append(anchor.visit(BareAnchor::Clock::Addresses));
    }
    std::printf("bare window with the same pictures in the same places, first visit (pictures from the "
                "network): from making its page %.0f ms, from giving it the addresses %.0f ms\n",
                bareFirstMaking, bareFirstAddresses);
    figures("bare window, later visits (pictures cached by its earlier visit), from making its page",
            bareMaking, " ms");
    figures("bare window, later visits, its page made and drawn before, from giving it the addresses",
            bareAddresses, " ms");
    std::sort(bareMaking.begin(), bareMaking.end());
    std::sort(bareAddresses.begin(), bareAddresses.end());
    const double bareMakingMedian = bareMaking[bareMaking.size() / 2];
    const double bareAddressesMedian = bareAddresses[bareAddresses.size() / 2];
    std::printf("from the push against the bare window from making its page: first visit / its first visit: "
                "%.2fx; later visits' median / its later visits' median: %.2fx\n",
                visits.first() / bareFirstMaking, later[later.size() / 2] / bareMakingMedian);
    if (fromAnswers.size() > 1) {
        QList<double> laterFromAnswers = fromAnswers.mid(1);
        std::sort(laterFromAnswers.begin(), laterFromAnswers.end());
        const double laterMedian = laterFromAnswers[laterFromAnswers.size() / 2];
        std::printf("from the last answer against the bare window from giving it the addresses: first visit / its "
                    "first visit: %.2fx; later visits' median / its later visits' median: %.2fx; first / later "
                    "visits' median: %.2fx\n",
                    fromAnswers.first() / bareFirstAddresses, laterMedian / bareAddressesMedian,
                    fromAnswers.first() / laterMedian);
    }
    zelmora.closeWindow();
    return 0;
}
