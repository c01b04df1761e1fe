import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// One genre tile: its picture (or a gradient of its palette entry), a glow towards the upper right,
// and the name in the middle; grows a little and takes an accent border while pointed at. Takes the
// keyboard as FocusableButton does.
FocusableButton {
    id: root
    objectName: "categoryCard"

    property var genre
    property var colours: ({})

    radius: Theme.radius8_5
    accessibleName: root.genre ? root.genre.name : ""

    readonly property bool hasImage: root.genre && root.genre.backgroundUrl !== ""

    scale: root.hovered ? 1.04 : 1
    Behavior on scale { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }

    Rectangle {
        id: tile
        anchors.fill: parent
        radius: Theme.radius8_5
        color: Theme.windowColor
        clip: true

        Rectangle {
            anchors.fill: parent
            radius: tile.radius
            visible: !root.hasImage
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: root.colours.end || Theme.color101014 }
                GradientStop { position: 1.0; color: root.colours.start || Theme.color202024 }
            }
        }
        Image {
            anchors.fill: parent
            visible: root.hasImage && status === Image.Ready
            source: root.hasImage ? root.genre.backgroundUrl : ""
            fillMode: Image.PreserveAspectCrop
            asynchronous: true
        }
        // The glow, towards the upper right.
        Rectangle {
            width: parent.width * 1.4
            height: width
            radius: width / 2
            x: parent.width * 0.875 - width / 2
            y: parent.height * 0.25 - height / 2
            opacity: 0.16
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0.0; color: "transparent" }
                GradientStop { position: 0.5; color: root.colours.glow || "white" }
                GradientStop { position: 1.0; color: "transparent" }
            }
        }
        Rectangle {
            anchors.fill: parent
            visible: root.hasImage
            color: Qt.rgba(0, 0, 0, 0.35)
        }
        Text {
            objectName: "categoryName"
            anchors.fill: parent
            anchors.rightMargin: Theme.space12
            anchors.leftMargin: Theme.space12
            text: root.accessibleName
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            color: "white"
            style: Text.Raised
            styleColor: Qt.rgba(0, 0, 0, 0.45)
            font.pixelSize: Theme.fontSize15
            font.bold: true
        }
    }

    Rectangle {
        anchors.fill: parent
        radius: tile.radius
        color: "transparent"
        border.width: 1.5
        border.color: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.9)
        opacity: root.hovered ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: 160; easing.type: Easing.OutCubic } }
    }
}
