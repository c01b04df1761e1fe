import QtQuick
import Zelmora.core
import Zelmora.screen.home

// One slide: the backdrop shaded into the page towards the right and the bottom, and the information
// panel along the right edge (poster, genres, titles, meta line, summary, "more").
Item {
    id: root

    property var slide: ({})

    readonly property real panelWidth: HomeTexts.panelWidth(width)
    readonly property real innerWidth: Math.max(0, panelWidth - 64 - HomeTexts.panelLeftMargin(width))
    readonly property real innerHeight: height - 60 - 52
    readonly property bool compact: HomeTexts.compactPanel(innerWidth)
    readonly property size poster: HomeTexts.posterSize(innerWidth, innerHeight)
    readonly property bool showPoster: poster.width > 0

    Rectangle {
        anchors.fill: parent
        color: Theme.desktopBgColor
    }

    Image {
        anchors.fill: parent
        source: root.slide.image || ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
    }

    // Into the page towards the right edge and towards the bottom.
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 0.45; color: Qt.rgba(0.043, 0.043, 0.051, 0.35) }
            GradientStop { position: 1.0; color: Theme.desktopBgColor }
        }
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.55; color: "transparent" }
            GradientStop { position: 1.0; color: Theme.desktopBgColor }
        }
    }

    Item {
        id: panel
        objectName: "slidePanel"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: root.panelWidth

        Item {
            id: inner
            anchors.fill: parent
            anchors.leftMargin: Theme.space64
            anchors.topMargin: Theme.space60
            anchors.bottomMargin: Theme.space52
            anchors.rightMargin: HomeTexts.panelLeftMargin(root.width)

            // Wide: poster at the start (right), then the information.
            Row {
                visible: !root.compact
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                spacing: Theme.space20
                HomeSliderPoster {
                    visible: root.showPoster
                    anchors.bottom: parent.bottom
                    width: root.poster.width
                    height: root.poster.height
                    source: root.slide.poster || ""
                }
                HomeSliderInfo {
                    anchors.bottom: parent.bottom
                    width: inner.width - (root.showPoster ? root.poster.width + 20 : 0)
                    slide: root.slide
                    textScale: 1.0
                    summaryLines: root.innerHeight < 420 ? 2 : 3
                }
            }

            // Compact: the information, then the poster at the end side.
            Column {
                visible: root.compact
                anchors.left: parent.left
                anchors.bottom: parent.bottom
                width: inner.width
                spacing: Theme.space16
                // Scaled down, from its bottom start corner, when it would not fit above the poster.
                Item {
                    readonly property real room: root.innerHeight - (root.showPoster ? root.poster.height + 16 : 0)
                    readonly property real fit: compactInfo.implicitHeight > 0
                                                ? Math.min(1, Math.max(0, room) / compactInfo.implicitHeight) : 1
                    width: parent.width
                    height: compactInfo.implicitHeight * fit
                    HomeSliderInfo {
                        id: compactInfo
                        anchors.bottom: parent.bottom
                        width: parent.width
                        slide: root.slide
                        textScale: 0.82
                        summaryLines: 2
                        transformOrigin: Item.BottomRight
                        scale: parent.fit
                    }
                }
                HomeSliderPoster {
                    visible: root.showPoster
                    anchors.right: parent.right
                    width: root.poster.width
                    height: root.poster.height
                    source: root.slide.poster || ""
                }
            }
        }
    }
}
