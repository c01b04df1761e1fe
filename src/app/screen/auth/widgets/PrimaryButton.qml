import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The full-width accent button, 48 high.
FocusableButton {
    id: root

    property alias text: root.label

    implicitHeight: 48
    radius: Theme.radius12
    fill: root.hovered && root.enabled ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor
    opacity: enabled ? 1 : 0.45
    cursorShape: root.enabled ? Qt.PointingHandCursor : Qt.ArrowCursor

    Text {
        anchors.fill: parent
        text: root.label
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: "white"
        font.pixelSize: Theme.bodyLarge
        font.weight: Font.DemiBold
    }
}
