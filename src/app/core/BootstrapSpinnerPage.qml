import QtQuick
import QtQuick.Controls
import Zelmora

// Shown while the start sequence runs. (LoadingWidget takes the spinner's place once the shared
// components exist.)
Rectangle {
    color: Theme.windowColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    BusyIndicator {
        objectName: "bootstrapSpinner"
        anchors.centerIn: parent
        running: true
        palette.dark: Theme.blueColor
    }
}
