import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// Toggles a password field's masking: an open eye while hidden, a crossed eye while shown.
FocusableButton {
    id: root
    property bool hidden: true

    implicitWidth: 32
    implicitHeight: 32
    radius: Theme.radius8
    accessibleName: root.hidden ? "نمایش رمز عبور" : "پنهان کردن رمز عبور"

    Image {
        anchors.centerIn: parent
        width: 20
        height: 20
        sourceSize: Qt.size(40, 40)
        source: ZelmoraAssets.image(root.hidden ? "ic_eye.svg" : "ic_eye_off.svg")
    }
}
