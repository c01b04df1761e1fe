import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The outlined accent button that asks for a code. While `active` is false it keeps its look but a
// tap does nothing.
FocusableButton {
    id: root

    property bool active: true
    property alias text: root.label
    signal triggered()

    label: "دریافت کد"
    implicitHeight: 46
    implicitWidth: face.implicitWidth + 32
    radius: Theme.radius10
    fill: root.hovered ? Qt.rgba(0.16, 0.71, 0.96, 0.08) : "transparent"
    borderColor: Theme.blueColor
    border.width: 1

    Text {
        id: face
        anchors.fill: parent
        text: root.label
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        color: Theme.blueColor
        font.pixelSize: Theme.bodyMedium
        font.weight: Font.DemiBold
    }
    onClicked: {
        if (root.active)
            root.triggered()
    }
}
