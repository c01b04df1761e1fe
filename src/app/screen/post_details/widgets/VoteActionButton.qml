import QtQuick
import Zelmora.core

// A vote count with its icon in a pill; shown only, it takes no clicks.
Rectangle {
    id: root
    property string icon
    property int count: 0
    property bool highlighted: false
    readonly property color ink: highlighted ? Theme.blueColor : Theme.white60

    width: pillRow.width + 20
    height: 30
    radius: Theme.radius15
    color: highlighted ? Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.12) : Theme.white6

    Row {
        id: pillRow
        anchors.centerIn: parent
        spacing: Theme.space6
        Image {
            width: 16; height: 16
            anchors.verticalCenter: parent.verticalCenter
            sourceSize: Qt.size(32, 32)
            source: "image://tinted/" + root.ink.toString() + "/" + root.icon
        }
        Text {
            objectName: "voteCount"
            anchors.verticalCenter: parent.verticalCenter
            text: root.count
            textFormat: Text.PlainText
            color: root.ink
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize13
        }
    }
}
