import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// Toggles a password field's masking: an open eye while hidden, a crossed eye while shown.
AbstractButton {
    id: root
    property bool hidden: true

    implicitWidth: 32
    implicitHeight: 32
    // Reached by Tab (a click leaves the focus where it was); Enter presses it as Space does.
    focusPolicy: Qt.TabFocus
    Keys.onReturnPressed: clicked()
    Keys.onEnterPressed: clicked()
    Accessible.name: root.hidden ? "نمایش رمز عبور" : "پنهان کردن رمز عبور"
    background: Rectangle {
        visible: root.visualFocus
        color: "transparent"
        radius: Theme.radius8
        border.width: 1
        border.color: "white"
    }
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
