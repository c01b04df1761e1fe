import QtQuick

// The plain page a route shows when its argument is missing or of the wrong kind.
Rectangle {
    id: root

    property string title
    property color mutedColor: "#666666"

    color: "#0B0B0D"
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Text {
        objectName: "placeholderTitle"
        anchors.centerIn: parent
        text: root.title
        textFormat: Text.PlainText
        color: root.mutedColor
        font.pixelSize: 16
        font.weight: Font.Medium
    }
}
