import QtQuick
import Zelmora.core.widgets

// A 45 x 45 picture button of the top bar; never takes keyboard focus.
Item {
    id: root

    property string icon
    signal clicked()

    width: 45
    height: 45
    activeFocusOnTab: false

    Rectangle {
        anchors.fill: parent
        radius: 12
        color: mouse.containsMouse ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
    }
    Image {
        anchors.centerIn: parent
        width: 20
        height: 20
        sourceSize: Qt.size(40, 40)
        source: ZelmoraAssets.image(root.icon)
    }
    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }
}
