import QtQuick
import QtQuick.Controls
import Zelmora.core.widgets

// Toggles a password field's masking: an open eye while hidden, a crossed eye while shown.
AbstractButton {
    id: root
    property bool hidden: true

    implicitWidth: 32
    implicitHeight: 32
    focusPolicy: Qt.NoFocus
    background: null
    contentItem: Item {
        Image {
            anchors.centerIn: parent
            width: 20
            height: 20
            sourceSize: Qt.size(40, 40)
            source: ZelmoraAssets.image(root.hidden ? "ic_eye.svg" : "ic_eye_off.svg")
        }
    }
    HoverHandler { cursorShape: Qt.PointingHandCursor }
}
