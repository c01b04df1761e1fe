// Scrolls a 10,000-item grid for a fixed time and reports what the window presented. The parent run
// starts one child per delegate kind (fresh process, so peak memory is each grid's own) and prints the
// ratios of the title-card grid to the bare reference grid.

#include "utils/image_cache_factory.h"

#include <QBuffer>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QProcess>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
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

    QTcpServer m_server;
    std::vector<QByteArray> m_posters;
    QHash<QTcpSocket *, QByteArray> m_pending;
};

const char *kGrid = R"QML(
import QtQuick
import Zelmora

GridView {
    id: grid
    property bool cards: true
    property string base
    width: 1200
    height: 720
    cellWidth: 178
    cellHeight: 270
    model: 10000
    cacheBuffer: 0
    interactive: false
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    delegate: Loader {
        required property int index
        width: grid.cellWidth
        height: grid.cellHeight
        sourceComponent: grid.cards ? card : bare
        Component {
            id: card
            PostWidget {
                x: 8
                post: ({ id: index, title: "Title " + index, faTitle: "", imdbRate: "7." + (index % 10),
                         hasDubbed: index % 2 === 0, genresId: [], years: [1990 + index % 30],
                         summary: "A story of a place and a time.",
                         thumbnail: grid.base + "/media/posters/" + index + ".jpg" })
                showHoverDetails: true
            }
        }
        Component {
            id: bare
            Item {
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

int runChild(bool cards, double seconds)
{
    PosterServer server;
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
    if (view.status() != QQuickView::Ready) {
        std::fprintf(stderr, "%s\n", qPrintable(view.errors().value(0).toString()));
        return 2;
    }
    view.resize(1200, 720);
    view.show();

    QQuickItem *grid = view.rootObject();
    const double maxY = grid->property("contentHeight").toDouble() - grid->height();
    // Scroll the whole grid once in the given time: a fast, steady fling.
    const double speed = maxY / (seconds * 1000.0);
    std::vector<qint64> swaps;
    QElapsedTimer clock;
    QObject::connect(&view, &QQuickWindow::frameSwapped, &view, [&] {
        if (clock.isValid())
            swaps.push_back(clock.nsecsElapsed());
    });
    QTimer tick;
    tick.setInterval(4);
    QObject::connect(&tick, &QTimer::timeout, &view, [&] {
        grid->setProperty("contentY", std::min(maxY, speed * double(clock.elapsed())));
        view.update();
        if (clock.elapsed() >= seconds * 1000.0)
            QCoreApplication::quit();
    });
    QTimer::singleShot(500, &view, [&] {
        clock.start();
        tick.start();
    });
    QGuiApplication::exec();

    std::vector<double> intervals;
    for (size_t i = 1; i < swaps.size(); ++i)
        intervals.push_back(double(swaps[i] - swaps[i - 1]) / 1e6);
    std::sort(intervals.begin(), intervals.end());
    const double p99 = intervals.empty() ? 0.0 : intervals[std::min(intervals.size() - 1, size_t(intervals.size() * 0.99))];
    const QJsonObject result{{QStringLiteral("frames"), qint64(swaps.size())},
                             {QStringLiteral("p99_ms"), p99},
                             {QStringLiteral("peak_kib"), peakRssKiB()}};
    std::printf("%s\n", QJsonDocument(result).toJson(QJsonDocument::Compact).constData());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addPositionalArgument(QStringLiteral("seconds"), QStringLiteral("scroll time, default 10"));
    parser.addOption({QStringLiteral("mode"), QStringLiteral("child run: cards or bare"), QStringLiteral("mode")});
    parser.process(app);
    const double seconds = parser.positionalArguments().value(0, QStringLiteral("10")).toDouble();
    if (parser.isSet(QStringLiteral("mode")))
        return runChild(parser.value(QStringLiteral("mode")) == QLatin1String("cards"), seconds);

    QTemporaryDir home; // a fresh image cache for each run
    QJsonObject results;
    for (const QString &mode : {QStringLiteral("bare"), QStringLiteral("cards")}) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(mode));
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("--mode"), mode, QString::number(seconds)});
        child.waitForFinished(int(seconds * 1000) + 60000);
        const QByteArray out = child.readAllStandardOutput().trimmed();
        results[mode] = QJsonDocument::fromJson(out.split('\n').last()).object();
        std::printf("%-6s %s\n", qPrintable(mode), out.split('\n').last().constData());
    }
    const QJsonObject bare = results[QStringLiteral("bare")].toObject();
    const QJsonObject cards = results[QStringLiteral("cards")].toObject();
    const auto ratio = [&](const char *key) {
        const double b = bare[QLatin1String(key)].toDouble();
        return b > 0 ? cards[QLatin1String(key)].toDouble() / b : 0.0;
    };
    std::printf("ratios (cards / bare): frames %.2f  p99 interval %.2f  peak memory %.2f\n", ratio("frames"),
                ratio("p99_ms"), ratio("peak_kib"));
    return 0;
}
