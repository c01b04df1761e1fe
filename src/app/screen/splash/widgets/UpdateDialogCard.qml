import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The card both update dialogs sit in: the refresh badge at the top, then the dialog's items one
// under the other.
Rectangle {
    id: root

    default property alias items: column.data

    width: 420
    height: column.y + column.implicitHeight + 24
    radius: Theme.radius20
    color: Theme.secondaryColor
    border.color: Qt.rgba(1, 1, 1, 0.08)
    border.width: 1

    Item {
        id: badge
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: Theme.space24
        width: 68
        height: 68

        // A soft glow of the badge's colour.
        Repeater {
            model: 4
            Rectangle {
                required property int index
                anchors.centerIn: parent
                width: 68 + (index + 1) * 6
                height: width
                radius: width / 2
                color: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.10 - index * 0.02)
            }
        }

        Rectangle {
            objectName: "updateBadge"
            anchors.fill: parent
            radius: Theme.radius34
            color: Theme.blueColor

            Image {
                anchors.centerIn: parent
                width: 32
                height: 32
                sourceSize.width: 32
                sourceSize.height: 32
                source: ZelmoraAssets.image("ic_refresh.svg")
            }
        }
    }

    Column {
        id: column
        anchors.top: badge.bottom
        anchors.topMargin: Theme.space16
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.leftMargin: Theme.space24
        anchors.rightMargin: Theme.space24
        spacing: Theme.space12
    }
}
