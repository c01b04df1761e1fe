import QtQuick
import Zelmora

// Loading placeholder of WatchingCard.
Rectangle {
    implicitWidth: 260
    implicitHeight: 200
    radius: 12
    color: "#16161B"
    border.color: Qt.rgba(1, 1, 1, 0.08)
    clip: true
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Shimmer { id: block; width: parent.width; height: parent.height - 56 }
    Column {
        anchors.top: block.bottom
        anchors.topMargin: 12
        anchors.left: parent.left
        anchors.leftMargin: 12
        spacing: 8
        Shimmer { width: 120; height: 14; radius: 4 }
        Shimmer { width: 80; height: 11; radius: 4 }
    }
}
