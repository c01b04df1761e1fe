import QtQuick
import QtQuick.Controls
import Zelmora.core

// A modal dark dialog with a large spinner and its text. A click outside does not close it; the
// caller closes it when its work ends, on success and on failure alike.
Popup {
    id: root

    property color backgroundColor: Theme.dialogColor

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    closePolicy: Popup.NoAutoClose
    padding: 0

    background: Rectangle {
        color: root.backgroundColor
        radius: Theme.radius16
    }

    contentItem: Item {
        implicitWidth: 300
        implicitHeight: 300
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        LoadingWidget {
            anchors.centerIn: parent
            showText: true
        }
    }
}
