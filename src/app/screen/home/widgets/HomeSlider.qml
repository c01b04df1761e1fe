import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.home

// The featured titles' carousel, 590 high: one slide across the whole width; with two or more slides
// it wraps, advances every 5 s (not while a pointer is held on it, nor while it is off screen) and
// shows arrows and dots.
Item {
    id: root
    objectName: "homeSlider"

    property var slides: []
    // Within the page's visible part (a row made ahead below it is not).
    property bool inView: true
    readonly property alias controller: ctl

    implicitHeight: slides.length > 0 ? 590 : 0
    visible: slides.length > 0
    clip: true

    HomeSliderController {
        id: ctl
        count: root.slides.length
        // Not scrolled out of view, not under another page, nor in the shell made ready behind the
        // splash, nor in a minimised or hidden window.
        shown: root.visible && root.inView && Router.topInShell && root.Window.window !== null
               && root.Window.visibility !== Window.Minimized && root.Window.visibility !== Window.Hidden
    }

    PathView {
        id: carousel
        objectName: "sliderCarousel"
        anchors.fill: parent
        model: root.slides
        interactive: ctl.loops
        snapMode: PathView.SnapOneItem
        highlightRangeMode: PathView.StrictlyEnforceRange
        preferredHighlightBegin: 0.5
        preferredHighlightEnd: 0.5
        highlightMoveDuration: 700
        // Set by the first transition or drag, after which the slides in view are drawn as layers.
        property bool hasSlid: false
        onOffsetChanged: if (!hasSlid && Math.abs(offset - Math.round(offset)) > 0.001) hasSlid = true
        // Right to left: the next slide waits on the left.
        path: Path {
            startX: carousel.width / 2 + carousel.count * carousel.width / 2
            startY: carousel.height / 2
            PathLine {
                x: carousel.width / 2 - carousel.count * carousel.width / 2
                y: carousel.height / 2
            }
        }
        delegate: HomeSliderItem {
            required property var modelData
            width: carousel.width
            height: carousel.height
            slide: modelData
            // A slide in view is drawn once into a texture of its own, so a transition moves two
            // pictures instead of drawing every part of both slides again on each frame. Not before
            // the first transition, which keeps the making of the texture out of the page's first
            // frame, nor with the software renderer, which draws only what changed.
            layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software && carousel.hasSlid
                           && x + width > 0 && x < carousel.width
        }
        onCurrentIndexChanged: ctl.pageChanged(currentIndex)
    }

    Connections {
        target: ctl
        function onMoveRequested(index, durationMs, linear) {
            carousel.highlightMoveDuration = durationMs
            carousel.currentIndex = index
        }
    }

    // A pointer held on the carousel pauses the advance.
    PointHandler {
        onActiveChanged: ctl.held = active
    }

    // Arrows, left to right whatever the reading direction: the left one goes forward.
    Row {
        objectName: "sliderArrows"
        visible: ctl.loops
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        layoutDirection: Qt.LeftToRight
        x: 44
        y: root.height - 52 - height
        spacing: Theme.space8

        Repeater {
            model: [{"image": "slider_arrow_left.svg", "forward": true}, {"image": "slider_arrow_right.svg", "forward": false}]
            delegate: FocusableButton {
                id: arrow
                required property var modelData
                objectName: modelData.forward ? "sliderNext" : "sliderPrevious"
                width: 44
                height: 44
                radius: Theme.radius22
                color: arrow.hovered ? Qt.rgba(1, 1, 1, 0.22) : Qt.rgba(1, 1, 1, 0.12)
                border.color: Qt.rgba(1, 1, 1, 0.25)
                accessibleName: modelData.forward ? "اسلاید بعدی" : "اسلاید قبلی"
                onClicked: modelData.forward ? ctl.next() : ctl.previous()
                Image {
                    anchors.centerIn: parent
                    width: 20
                    height: 20
                    sourceSize: Qt.size(40, 40)
                    source: ZelmoraAssets.image(parent.modelData.image)
                }
            }
        }
    }

    Row {
        objectName: "sliderDots"
        visible: ctl.loops
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height - 18 - height / 2
        spacing: Theme.space6
        Repeater {
            model: root.slides.length
            delegate: Rectangle {
                required property int index
                readonly property bool current: index === ctl.currentIndex
                objectName: "sliderDot:" + index
                width: current ? 20 : 6
                height: 6
                radius: Theme.radius3
                color: current ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.2)
                Behavior on width { NumberAnimation { duration: 250 } }
                Behavior on color { ColorAnimation { duration: 250 } }
                MouseArea {
                    anchors.fill: parent
                    anchors.margins: -Theme.space6
                    cursorShape: Qt.PointingHandCursor
                    onClicked: ctl.goTo(parent.index)
                }
            }
        }
    }
}
