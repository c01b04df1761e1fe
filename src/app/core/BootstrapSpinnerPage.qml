import QtQuick
import Zelmora.core

// Shown while the start sequence runs: the shared spinner, without its text, in the middle of the
// window's background. The spinner is a shared widget, above core, so it is loaded by its address.
Rectangle {
    color: Theme.windowColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Loader {
        anchors.centerIn: parent
        source: "qrc:/qt/qml/Zelmora/core/widgets/LoadingWidget.qml"
        onLoaded: {
            item.objectName = "bootstrapSpinner"
            item.showText = false
            item.primaryColor = Theme.primary
        }
    }
}
