// The anchor of the idle benchmark: a bare Qt Quick window made the way the application makes its
// own (OpenGL, 1280x720), showing a slider of the same pictures where the home page has its slider
// (1200x590 under the 54-high top bar, the 80-wide sidebar beside it) that moves to the next slide
// every 5 s in 700 ms, as the home page's does, and draws its slides as the home page's do: once it
// has slid, a slide in view is drawn once into a layer of its own, so a transition moves two
// textures. Prints "drawn window" after its first frame and "ready" once every picture is on screen.
//   bench_idle_bare [BACKDROP_URL POSTER_URL]...     no pair: the page without a slider
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QVariantList>
#include <QVariantMap>

#include <cstdio>

namespace {

const char *kPage = R"(
import QtQuick
Rectangle {
    id: page
    anchors.fill: parent
    color: "#0b0b0d"
    property int loaded: 0
    readonly property bool ready: loaded >= 2 * slides.length
    onReadyChanged: if (ready) announcer.ready()

    PathView {
        id: carousel
        visible: slides.length > 0
        y: 54
        width: parent.width - 80
        height: 590
        clip: true
        model: slides
        interactive: false
        snapMode: PathView.SnapOneItem
        highlightRangeMode: PathView.StrictlyEnforceRange
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightMoveDuration: 700
        // As the home slider: set by the first transition, after which the slides in view are layers.
        property bool hasSlid: false
        onOffsetChanged: if (!hasSlid && Math.abs(offset - Math.round(offset)) > 0.001) hasSlid = true
        path: Path {
            startX: carousel.width / 2 + carousel.count * carousel.width / 2
            startY: carousel.height / 2
            PathLine {
                x: carousel.width / 2 - carousel.count * carousel.width / 2
                y: carousel.height / 2
            }
        }
        delegate: Item {
            required property var modelData
            width: carousel.width
            height: carousel.height
            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && carousel.hasSlid
                           && x + width > 0 && x < carousel.width
            Rectangle {
                anchors.fill: parent
                color: "#0b0b0d"
            }
            Image {
                anchors.fill: parent
                source: modelData.backdrop
                fillMode: Image.PreserveAspectCrop
                asynchronous: true
                onStatusChanged: if (status === Image.Ready) page.loaded++
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0.0; color: "transparent" }
                    GradientStop { position: 0.45; color: Qt.rgba(0.043, 0.043, 0.051, 0.35) }
                    GradientStop { position: 1.0; color: "#0b0b0d" }
                }
            }
            Rectangle {
                anchors.fill: parent
                gradient: Gradient {
                    GradientStop { position: 0.55; color: "transparent" }
                    GradientStop { position: 1.0; color: "#0b0b0d" }
                }
            }
            // The poster where the home slide has it at this width: its right edge 64 from the slide's,
            // its bottom 52 from the slide's, rounded and under a light shade.
            Rectangle {
                x: parent.width - 64 - width
                y: parent.height - 52 - height
                width: 288.8
                height: 439.8
                radius: 30
                color: "#0b0b0d"
                clip: true
                Image {
                    anchors.fill: parent
                    source: modelData.poster
                    fillMode: Image.PreserveAspectCrop
                    asynchronous: true
                    onStatusChanged: if (status === Image.Ready) page.loaded++
                }
                Rectangle {
                    anchors.fill: parent
                    radius: parent.radius
                    gradient: Gradient {
                        GradientStop { position: 0.0; color: Qt.rgba(1, 1, 1, 0.08) }
                        GradientStop { position: 1.0; color: "transparent" }
                    }
                }
            }
        }
    }
    Timer {
        interval: 5000
        repeat: true
        running: slides.length >= 2
        onTriggered: carousel.currentIndex = (carousel.currentIndex + 1) % slides.length
    }
}
)";

class Announcer : public QObject
{
    Q_OBJECT

public Q_SLOTS:
    void ready()
    {
        std::fputs("ready\n", stdout);
        std::fflush(stdout);
    }
};

} // namespace

int main(int argc, char **argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    QVariantList slides;
    for (int i = 1; i + 1 < argc; i += 2)
        slides.append(QVariantMap{{QStringLiteral("backdrop"), QString::fromLocal8Bit(argv[i])},
                                  {QStringLiteral("poster"), QString::fromLocal8Bit(argv[i + 1])}});
    QQuickWindow window;
    window.setTitle(QStringLiteral("bare"));
    window.resize(1280, 720);
    window.setColor(Qt::black);
    QQmlEngine engine;
    Announcer announcer;
    engine.rootContext()->setContextProperty(QStringLiteral("slides"), slides);
    engine.rootContext()->setContextProperty(QStringLiteral("announcer"), &announcer);
    QQmlComponent component(&engine);
    component.setData(kPage, QUrl());
    auto *item = qobject_cast<QQuickItem *>(component.create());
    if (!item) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return 1;
    }
    item->setParentItem(window.contentItem());
    QObject::connect(&window, &QQuickWindow::frameSwapped, &app, [] {
        std::fputs("drawn window\n", stdout);
        std::fflush(stdout);
    }, Qt::SingleShotConnection);
    if (slides.isEmpty())
        QMetaObject::invokeMethod(&announcer, &Announcer::ready, Qt::QueuedConnection);
    window.show();
    return app.exec();
}

#include "bare.moc"
