import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.home

// A featured title across the page, 371 high: its backdrop under the shades, and at the bottom right
// the title, genres, summary and two buttons that both open the title page.
Item {
    id: root
    objectName: "homeSingle"

    property var section: ({})

    implicitHeight: 371
    clip: true

    function openDetails() { Router.push(RoutePaths.postDetails, root.section.post) }

    Rectangle { anchors.fill: parent; color: Theme.desktopBgColor }
    Image {
        anchors.fill: parent
        source: root.section.image || ""
        fillMode: Image.PreserveAspectCrop
        asynchronous: true
        visible: status === Image.Ready
    }
    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: Qt.rgba(0.043, 0.043, 0.051, 0.45) }
            GradientStop { position: 0.5; color: "transparent" }
            GradientStop { position: 1.0; color: Theme.desktopBgColor }
        }
    }
    // Along the right edge, fading out over the first fifth of the width.
    Rectangle {
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.left: parent.left
        width: parent.width * 0.2
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0.0; color: "transparent" }
            GradientStop { position: 1.0; color: Theme.desktopBgColor }
        }
    }

    Column {
        anchors.left: parent.left
        anchors.bottom: parent.bottom
        anchors.leftMargin: Theme.space72
        anchors.bottomMargin: Theme.space60
        width: Math.min(parent.width - 144, 640)
        spacing: Theme.space14

        Text {
            visible: text !== ""
            width: parent.width
            text: root.section.title || ""
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: Theme.fontSize40
            font.bold: true
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
        }
        HomeGenreChips {
            width: parent.width
            names: root.section.genres || []
        }
        Text {
            visible: text !== ""
            anchors.left: parent.left
            width: Math.min(parent.width, 500)
            text: root.section.summary || ""
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.85)
            font.pixelSize: Theme.fontSize15
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignJustify
        }
        Row {
            spacing: Theme.space12
            HomeOutlinedButton {
                objectName: "singlePlay"
                text: "پخش آنلاین"
                filled: true
                picture: ZelmoraAssets.image("play_circle_outer.svg")
                Image {
                    // The play mark over its circle.
                    x: parent.width - 18 - 22
                    anchors.verticalCenter: parent.verticalCenter
                    width: 22
                    height: 22
                    sourceSize: Qt.size(44, 44)
                    source: ZelmoraAssets.image("play_circle_inner.svg")
                }
                onClicked: root.openDetails()
            }
            HomeOutlinedButton {
                objectName: "singleMore"
                text: "اطلاعات بیشتر"
                onClicked: root.openDetails()
            }
        }
    }
}
