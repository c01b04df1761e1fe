import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The current subtitle lines, drawn in the user's style with an outline at the bottom centre of the
// picture, scaled down on pictures smaller than 1920 x 1080. It takes no pointer input.
Item {
    id: root
    objectName: "playerSubtitleLayer"

    property var lines: []
    property color textColor: "white"
    property color backgroundColor: "transparent"
    property string fontFamily
    property real fontSize: 42
    property real bottomDistance: 69

    readonly property string text: {
        const kept = []
        for (const line of root.lines) {
            const trimmed = String(line).trim()
            if (trimmed.length > 0)
                kept.push(trimmed)
        }
        return kept.join("\n")
    }
    readonly property real textScale: Math.sqrt(Math.max(0, Math.min(1, width * height / 2073600)))

    enabled: false

    Rectangle {
        id: box
        objectName: "playerSubtitleBox"
        visible: root.text.length > 0
        color: root.backgroundColor
        radius: Theme.radius4
        width: Math.min(root.width - 32, stroke.implicitWidth + 16)
        height: stroke.implicitHeight + 8
        anchors.horizontalCenter: parent.horizontalCenter
        y: root.height - root.bottomDistance - height
        Behavior on y { NumberAnimation { duration: 220; easing.type: Easing.OutCubic } }

        StrokeText {
            id: stroke
            objectName: "playerSubtitleText"
            anchors.centerIn: parent
            width: Math.min(implicitWidth, root.width - 48)
            text: root.text
            color: root.textColor
            strokeWidth: 3
            strokeColor: "black"
            horizontalAlignment: Text.AlignHCenter
            textScale: root.textScale
            font.family: root.fontFamily
            font.pixelSize: root.fontSize
        }
    }
}
