import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// A 45 x 45 picture button of the top bar; `accessibleName` says what it does.
FocusableButton {
    id: root

    property string icon

    width: 45
    height: 45
    radius: Theme.radius12
    color: root.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"

    Image {
        anchors.centerIn: parent
        width: 20
        height: 20
        sourceSize: Qt.size(40, 40)
        source: ZelmoraAssets.image(root.icon)
    }
}
