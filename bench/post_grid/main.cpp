// Scrolls a 10,000-item grid of title cards and the same grid with a bare delegate, and reports what the
// window presented: frames, the frames that showed a new scroll position ("moves"), the 99th
// percentile of the time between those (how long the picture stood still) and peak memory. Scenarios: a user's scroll speed with frames drawn as fast as they come ("user"),
// the same speed with one frame asked for every 16 ms as a 60 Hz display would ("paced"), the whole
// grid in the run time ("stress", about 45,000 px/s: nearly every card is made and destroyed each
// frame), and, apart from drawing, the UI thread's CPU time to make and drop one delegate ("make").
// Each run is a fresh child process (peak memory is its grid's own, the image cache starts empty);
// bare and card runs alternate, and the figures come as min/median/max.

#include "data/remote/model/videos/post.h"
#include "core/image_cache_factory.h"

#include <QAbstractListModel>
#include <QBuffer>
#include <QCommandLineParser>
#include <QCursor>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QPainter>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QScreen>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <map>
#include <vector>

namespace {

constexpr int kItems = 10000;
constexpr int kDistinctPosters = 64;

// Small generated posters served over loopback HTTP at /media/posters/{id}.jpg.
class PosterServer : public QObject
{
public:
    PosterServer()
    {
        for (int i = 0; i < kDistinctPosters; ++i) {
            QImage image(324, 428, QImage::Format_RGB32);
            QPainter painter(&image);
            painter.fillRect(image.rect(), QColor::fromHsv((i * 37) % 360, 160, 120));
            painter.setPen(Qt::white);
            painter.setFont(QFont(QStringLiteral("sans"), 48));
            painter.drawText(image.rect(), Qt::AlignCenter, QString::number(i));
            painter.end();
            QBuffer buffer(&m_posters.emplace_back());
            buffer.open(QIODevice::WriteOnly);
            if (!image.save(&buffer, "JPG", 80))
                image.save(&buffer, "PNG");
        }
        m_server.listen(QHostAddress::LocalHost, 0);
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = m_server.nextPendingConnection())
                serve(socket);
        });
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()); }

private:
    void serve(QTcpSocket *socket)
    {
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] { m_pending.remove(socket); });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            m_pending[socket] += socket->readAll();
            QByteArray &data = m_pending[socket];
            qsizetype end;
            while ((end = data.indexOf("\r\n\r\n")) >= 0) {
                const QByteArray head = data.left(end);
                data.remove(0, end + 4);
                static const QRegularExpression path(QStringLiteral("^GET /media/posters/(\\d+)\\.jpg"));
                const auto match = path.match(QString::fromLatin1(head));
                if (!match.hasMatch()) {
                    socket->write("HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\n\r\n");
                    continue;
                }
                const QByteArray &body = m_posters[match.captured(1).toInt() % kDistinctPosters];
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nCache-Control: max-age=86400\r\n"
                              "Content-Length: " + QByteArray::number(body.size()) + "\r\n\r\n");
                socket->write(body);
            }
        });
    }

    // Before the server: its sockets report their disconnection while it is destroyed.
    QHash<QTcpSocket *, QByteArray> m_pending;
    std::vector<QByteArray> m_posters;
    QTcpServer m_server;
};

// The grid's records, made on demand as a screen's list model would hand them out.
class PostModel : public QAbstractListModel
{
public:
    explicit PostModel(QString base) : m_base(std::move(base)) {}

    int rowCount(const QModelIndex &parent = {}) const override { return parent.isValid() ? 0 : kItems; }
    QVariant data(const QModelIndex &index, int role) const override
    {
        if (role != Qt::UserRole || !index.isValid())
            return {};
        const int i = index.row();
        Post post;
        post.id = i;
        post.title = QStringLiteral("Title %1").arg(i);
        post.imdbRate = QStringLiteral("7.%1").arg(i % 10);
        post.hasDubbed = i % 2 == 0;
        post.years = {1990 + i % 30};
        post.summary = QStringLiteral("A story of a place and a time.");
        post.thumbnail = m_base + QStringLiteral("/media/posters/%1.jpg").arg(i);
        return QVariant::fromValue(post);
    }
    QHash<int, QByteArray> roleNames() const override { return {{Qt::UserRole, "post"}}; }

private:
    QString m_base;
};

const char *kGrid = R"QML(
import QtQuick
import Zelmora.core
import Zelmora.core.widgets

GridView {
    id: grid
    property bool cards: true
    property string base
    width: 1200
    height: 720
    cellWidth: 178
    cellHeight: 270
    cacheBuffer: 0
    interactive: false
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    delegate: grid.cards ? card : bare
    Component {
        id: card
        PostWidget {
            required post
            showHoverDetails: true
        }
    }
    Component {
        id: bare
        Item {
            required property int index
            width: grid.cellWidth
            height: grid.cellHeight
            Rectangle { x: 8; width: 162; height: 214; radius: 10; color: "#1A1A20" }
            Image {
                x: 8; width: 162; height: 214
                source: grid.base + "/media/posters/" + index + ".jpg"
                asynchronous: true
                fillMode: Image.PreserveAspectCrop
                sourceSize: Qt.size(162, 214)
            }
            Text { x: 8; y: 222; width: 162; text: "Title " + index; color: "white"; horizontalAlignment: Text.AlignHCenter }
        }
    }
}
)QML";

qint64 peakRssKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

struct Scenario
{
    const char *name;
    double speed; // px/s; 0: the whole grid in the run time
    bool paced;
    // Not scrolled: this many delegates made and dropped, for the UI thread's share alone.
    int make = 0;
};

constexpr Scenario kScenarios[] = {
    {"user", 2500, false}, {"paced", 2500, true}, {"stress", 0, false}, {"make", 0, false, 1200}};

int runChild(bool cards, double speedArg, bool paced, double seconds)
{
    PosterServer server;
    PostModel model(server.base());
    // Declared before the window: its render thread stamps frames until the window is gone.
    QMutex swapsLock;
    std::vector<qint64> swaps;
    // The frames that showed a new scroll position (a picture arriving also draws a frame).
    std::vector<qint64> moves;
    swaps.reserve(100000);
    moves.reserve(100000);
    double syncedY = -1;
    double shownY = -1;
    QElapsedTimer clock;
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("grid.qml")));
    file.open(QIODevice::WriteOnly);
    file.write(kGrid);
    file.close();

    QQuickView view;
    view.setColor(QColor(0x0B, 0x0B, 0x0D)); // the catalogue pages' background
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.engine()->setNetworkAccessManagerFactory(ImageCacheFactory::instance());
    view.setInitialProperties({{QStringLiteral("cards"), cards}, {QStringLiteral("base"), server.base()}});
    view.setSource(QUrl::fromLocalFile(file.fileName()));
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors().value(0).toString()));
        return 2;
    }
    QQuickItem *grid = view.rootObject();
    grid->setProperty("model", QVariant::fromValue(static_cast<QObject *>(&model)));
    view.resize(1200, 720);
    view.setPosition(0, 0);
    // The pointer rests off the grid: a card passing under it would fade its hover details in and out,
    // which the bare grid has no counterpart of. Moved before the window shows: moved after, the window
    // could first take the pointer where the display started it (its middle) and hover a card.
    QCursor::setPos(view.screen(), QPoint(view.screen()->geometry().right(), view.screen()->geometry().bottom()));
    view.show();

    const double maxY = grid->property("contentHeight").toDouble() - grid->height();
    const double speed = speedArg > 0 ? speedArg : maxY / seconds;
    bool running = false;
    // The position a frame shows is the one the UI thread had set when it was synchronised (the UI
    // thread waits meanwhile); the frame is stamped where it is presented (the render thread under the
    // threaded loop).
    QObject::connect(&view, &QQuickWindow::afterSynchronizing, &view, [&] {
        QMutexLocker lock(&swapsLock);
        syncedY = grid->property("contentY").toDouble();
    }, Qt::DirectConnection);
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        QMutexLocker lock(&swapsLock);
        if (!clock.isValid())
            return;
        const qint64 now = clock.nsecsElapsed();
        swaps.push_back(now);
        if (syncedY != shownY) {
            moves.push_back(now);
            shownY = syncedY;
        }
    }, Qt::DirectConnection);
    const auto advance = [&] {
        if (!running)
            return;
        const double elapsedMs = double(clock.nsecsElapsed()) / 1e6;
        grid->setProperty("contentY", std::min(maxY, speed * elapsedMs / 1000.0));
        if (elapsedMs >= seconds * 1000.0) {
            running = false;
            QCoreApplication::quit();
            return;
        }
        view.update();
    };
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    pace.setInterval(16);
    if (paced) {
        QObject::connect(&pace, &QTimer::timeout, &view, advance);
    } else {
        // Unpaced: each frame asks for the next one, so the count is what the grid can draw.
        QObject::connect(&view, &QQuickWindow::afterAnimating, &view, advance);
    }
    QTimer::singleShot(500, &view, [&] {
        {
            QMutexLocker lock(&swapsLock);
            clock.start();
        }
        running = true;
        if (paced)
            pace.start();
        advance();
    });
    QGuiApplication::exec();

    std::vector<qint64> frames;
    std::vector<qint64> moved;
    {
        QMutexLocker lock(&swapsLock);
        frames = swaps;
        moved = moves;
    }
    // How long the picture stood still: intervals between frames that moved it.
    std::vector<double> intervals;
    for (size_t i = 1; i < moved.size(); ++i)
        intervals.push_back(double(moved[i] - moved[i - 1]) / 1e6);
    std::sort(intervals.begin(), intervals.end());
    const double p99 = intervals.empty() ? 0.0 : intervals[std::min(intervals.size() - 1, size_t(intervals.size() * 0.99))];
    const QJsonObject result{{QStringLiteral("frames"), qint64(frames.size())},
                             {QStringLiteral("moves"), qint64(moved.size())},
                             {QStringLiteral("p99_ms"), p99},
                             {QStringLiteral("peak_kib"), peakRssKiB()}};
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}

// CPU time of this thread, unaffected by how busy the machine is.
qint64 threadCpuNs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return qint64(now.tv_sec) * 1000000000 + now.tv_nsec;
}

// UI thread time to make and drop one delegate, without drawing: rows of six, made and dropped in turn.
int runMake(bool cards, int count)
{
    PosterServer server;
    PostModel model(server.base());
    QTemporaryDir dir;
    QFile file(dir.filePath(QStringLiteral("grid.qml")));
    file.open(QIODevice::WriteOnly);
    file.write(kGrid);
    file.close();
    QQuickView view;
    view.engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    view.engine()->setNetworkAccessManagerFactory(ImageCacheFactory::instance());
    view.setInitialProperties({{QStringLiteral("cards"), cards}, {QStringLiteral("base"), server.base()}});
    view.setSource(QUrl::fromLocalFile(file.fileName()));
    QQuickItem *grid = view.rootObject();
    auto *delegate = qobject_cast<QQmlComponent *>(grid->property("delegate").value<QObject *>());
    if (!delegate)
        return 2;
    qint64 spent = 0;
    for (int made = 0; made < count; made += 6) {
        std::vector<QObject *> row;
        const qint64 start = threadCpuNs();
        for (int i = made; i < made + 6; ++i) {
            const QVariantMap properties = cards ? QVariantMap{{QStringLiteral("post"), model.data(model.index(i), Qt::UserRole)}}
                                                 : QVariantMap{{QStringLiteral("index"), i}};
            QObject *object = delegate->createWithInitialProperties(properties, qmlContext(grid));
            qobject_cast<QQuickItem *>(object)->setParentItem(grid);
            row.push_back(object);
        }
        for (QObject *object : row)
            delete object;
        spent += threadCpuNs() - start;
        // Lets finished picture loads land between rows, outside the clock.
        QCoreApplication::processEvents();
    }
    std::printf("{\"us_per_delegate\":%.2f}\n", double(spent) / 1000.0 / count);
    return 0;
}

// The machine's 1-minute load average: the figures of a loaded machine move, so each scenario says
// what it ran under.
QString loadAverage()
{
    QFile file(QStringLiteral("/proc/loadavg"));
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("?");
    return QString::fromLatin1(file.readAll().split(' ').value(0));
}

struct Spread
{
    double min = 0, median = 0, max = 0;
};

Spread spread(std::vector<double> values)
{
    if (values.empty())
        return {};
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    const double median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    return {values.front(), median, values.back()};
}

QJsonObject runOnce(const QString &mode, const Scenario &scenario, double seconds, const QString &cacheHome)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QStringList args{QStringLiteral("--mode"), mode, QStringLiteral("--speed"), QString::number(scenario.speed),
                     QStringLiteral("--seconds"), QString::number(seconds)};
    if (scenario.paced)
        args << QStringLiteral("--paced");
    if (scenario.make > 0)
        args << QStringLiteral("--make") << QString::number(scenario.make);
    child.start(QCoreApplication::applicationFilePath(), args);
    child.waitForFinished(int(seconds * 1000) + 60000);
    const QByteArray out = child.readAllStandardOutput().trimmed();
    return QJsonDocument::fromJson(out.split('\n').last()).object();
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Title-card grid against a bare grid, scrolled."));
    parser.addOptions({
        {QStringLiteral("runs"), QStringLiteral("runs of each grid per scenario (default 5)"), QStringLiteral("n"), QStringLiteral("5")},
        {QStringLiteral("seconds"), QStringLiteral("scroll time of each run (default 10)"), QStringLiteral("s"), QStringLiteral("10")},
        {QStringLiteral("scenario"), QStringLiteral("user, paced, stress, make or all (default all)"), QStringLiteral("name"), QStringLiteral("all")},
        {QStringLiteral("mode"), QStringLiteral("one child run: cards or bare"), QStringLiteral("mode")},
        {QStringLiteral("speed"), QStringLiteral("child run: px/s, 0 for the whole grid"), QStringLiteral("px"), QStringLiteral("0")},
        {QStringLiteral("paced"), QStringLiteral("child run: one frame per 16 ms")},
        {QStringLiteral("make"), QStringLiteral("child run: make and drop this many delegates, unscrolled"), QStringLiteral("n")},
    });
    parser.addHelpOption();
    parser.process(app);
    const double seconds = parser.value(QStringLiteral("seconds")).toDouble();
    if (parser.isSet(QStringLiteral("mode")) && parser.isSet(QStringLiteral("make")))
        return runMake(parser.value(QStringLiteral("mode")) == QLatin1String("cards"), parser.value(QStringLiteral("make")).toInt());
    if (parser.isSet(QStringLiteral("mode"))) {
        return runChild(parser.value(QStringLiteral("mode")) == QLatin1String("cards"),
                        parser.value(QStringLiteral("speed")).toDouble(), parser.isSet(QStringLiteral("paced")), seconds);
    }

    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    const QString only = parser.value(QStringLiteral("scenario"));
    QTemporaryDir home; // a fresh image cache for each run
    int cacheCount = 0;
    for (const Scenario &scenario : kScenarios) {
        if (only != QLatin1String("all") && only != QLatin1String(scenario.name))
            continue;
        const std::vector<const char *> keys = scenario.make > 0 ? std::vector<const char *>{"us_per_delegate"}
                                                                 : std::vector<const char *>{"frames", "moves", "p99_ms", "peak_kib"};
        std::map<std::string, std::vector<double>> figures;
        const QString loadBefore = loadAverage();
        for (int run = 0; run < runs; ++run) {
            QJsonObject result[2];
            for (int side = 0; side < 2; ++side) {
                // Alternate which grid goes first, so a change of load on the machine hits both alike.
                const bool cards = (side == 1) != (run % 2 == 1);
                const QString mode = cards ? QStringLiteral("cards") : QStringLiteral("bare");
                const QJsonObject r = runOnce(mode, scenario, seconds, home.filePath(QString::number(cacheCount++)));
                result[cards ? 1 : 0] = r;
                std::printf("%-6s run %d %-5s %s\n", scenario.name, run + 1, qPrintable(mode),
                            QJsonDocument(r).toJson(QJsonDocument::Compact).constData());
                std::fflush(stdout);
            }
            for (const char *key : keys) {
                const double bare = result[0][QLatin1String(key)].toDouble();
                const double card = result[1][QLatin1String(key)].toDouble();
                figures[std::string("bare ") + key].push_back(bare);
                figures[std::string("cards ") + key].push_back(card);
                figures[std::string("ratio ") + key].push_back(bare > 0 ? card / bare : 0.0);
            }
        }
        const QString what = scenario.make > 0 ? QStringLiteral("%1 delegates made and dropped, UI thread CPU").arg(scenario.make)
                             : scenario.speed > 0
                                 ? QStringLiteral("%1 px/s%2").arg(scenario.speed).arg(scenario.paced ? QStringLiteral(", paced 16 ms") : QString())
                                 : QStringLiteral("whole grid in the run time");
        std::printf("\n%s (%s, %d runs each, load average %s to %s; min / median / max)\n", scenario.name,
                    qPrintable(what), runs, qPrintable(loadBefore), qPrintable(loadAverage()));
        for (const char *key : keys) {
            for (const char *side : {"bare", "cards", "ratio"}) {
                const Spread s = spread(figures[std::string(side) + " " + key]);
                std::printf("  %-6s %-15s %10.2f %10.2f %10.2f\n", side, key, s.min, s.median, s.max);
            }
        }
        std::printf("\n");
        std::fflush(stdout);
    }
    return 0;
}
