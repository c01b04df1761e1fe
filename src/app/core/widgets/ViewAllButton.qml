import QtQuick
import Zelmora.core.widgets

// The view-all text button: an arrow at the left end, then the text. Emits clicked(); takes the
// keyboard as FocusableButton does.
FocusableButton {
    id: root

    property color inkColor: "#F0F0F4"

    implicitWidth: row.implicitWidth + 8
    implicitHeight: row.implicitHeight + 8
    radius: 6
    opacity: pressed ? 0.7 : 1
    accessibleName: label.text

    Row {
        id: row
        anchors.centerIn: parent
        // Left to right whatever the page: the arrow stays at the left end.
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true
        layoutDirection: Qt.LeftToRight
        spacing: 6

        Image {
            anchors.verticalCenter: parent.verticalCenter
            width: 16
            height: 16
            sourceSize: Qt.size(16, 16)
            source: ZelmoraAssets.image("arrow_left.svg")
        }

        Text {
            id: label
            anchors.verticalCenter: parent.verticalCenter
            text: "مشاهده همه"
            color: root.inkColor
            font.family: "dana"
            font.pixelSize: 14
        }
    }
}
