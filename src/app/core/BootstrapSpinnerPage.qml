import QtQuick
import Zelmora

// Shown while the start sequence runs: the shared spinner, without its text, in the middle of the
// window's background.
Rectangle {
    color: Theme.windowColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    LoadingWidget {
        objectName: "bootstrapSpinner"
        anchors.centerIn: parent
        showText: false
        primaryColor: Theme.primary
    }
}
