import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// A row of the profile panel's menu.
FocusableButton {
    id: root

    property string label
    property string svgIcon
    signal tap()

    height: 38
    radius: Theme.radius8
    accessibleName: label
    focusRing.anchors.margins: 0
    onClicked: root.tap()
    color: root.hovered ? Qt.rgba(1, 1, 1, 0.06) : Qt.rgba(1, 1, 1, 0)
    Behavior on color { ColorAnimation { duration: 120 } }

    Row {
        anchors.left: parent.left
        anchors.leftMargin: Theme.space8
        anchors.verticalCenter: parent.verticalCenter
        spacing: Theme.space10
        Image {
            width: 20
            height: 20
            sourceSize: Qt.size(40, 40)
            source: ZelmoraAssets.image(root.svgIcon)
            opacity: 0.72
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.label
            textFormat: Text.PlainText
            color: "white"
            font.pixelSize: Theme.fontSize13
            font.weight: Font.DemiBold
        }
    }
}
