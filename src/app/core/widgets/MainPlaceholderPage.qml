import QtQuick
import Zelmora.core

// The plain page a route shows when its argument is missing or of the wrong kind.
Rectangle {
    id: root

    property string title
    property color mutedColor: Theme.desktopMutedColor

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Text {
        objectName: "placeholderTitle"
        anchors.centerIn: parent
        text: root.title
        textFormat: Text.PlainText
        color: root.mutedColor
        font.pixelSize: Theme.fontSize16
        font.weight: Font.Medium
    }
}
