import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// Loading placeholder of WatchingCard, in the same frame.
Rectangle {
    id: root

    // The colour of the page behind the card, which fills the corners outside the rounding.
    property color cornerColor: Theme.desktopBgColor

    implicitWidth: 260
    implicitHeight: 200
    color: Theme.color16161B
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Shimmer { id: block; width: parent.width; height: parent.height - 56 }
    Column {
        anchors.top: block.bottom
        anchors.topMargin: Theme.space12
        anchors.left: parent.left
        anchors.leftMargin: Theme.space12
        spacing: Theme.space8
        Shimmer { width: 120; height: 14; radius: Theme.radius4 }
        Shimmer { width: 80; height: 11; radius: Theme.radius4 }
    }

    Image {
        objectName: "watchingFrame"
        anchors.fill: parent
        source: ZelmoraCards.watchingFrame(width, height, root.cornerColor)
        sourceSize.width: width
        sourceSize.height: height
    }
}
