import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// A text button in the accent colour.
FocusableButton {
    id: root

    property alias text: root.label

    implicitWidth: face.implicitWidth + 8
    implicitHeight: face.implicitHeight + 8
    radius: Theme.radius6
    cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor

    Text {
        id: face
        anchors.fill: parent
        text: root.label
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: root.enabled ? Theme.blueColor : Theme.desktopMutedColor
        font.pixelSize: Theme.bodyMedium
        font.weight: Font.DemiBold
        font.underline: root.hovered && root.enabled
    }
}
