import QtQuick
import Zelmora.core

// The page left on screen when the start sequence failed; there is no way back.
Rectangle {
    property alias text: message.text

    color: Theme.windowColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Text {
        id: message
        objectName: "bootstrapError"
        anchors.centerIn: parent
        width: Math.min(implicitWidth, parent.width - 32)
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize14
    }
}
