import QtQuick
import Zelmora.core

// Shown while the start sequence runs: the shared spinner, without its text, in the middle of the
// window's background. The spinner is a shared widget, above core, so it is loaded by its address.
Rectangle {
    id: page

    // The arc turns once the start has taken longer than half a second. Most starts end sooner, and
    // with the software rasteriser every turning frame is a whole-window draw that takes the cores the
    // start sequence runs on.
    property bool slowStart: false

    color: Theme.windowColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Timer {
        interval: 500
        running: true
        onTriggered: page.slowStart = true
    }

    Loader {
        anchors.centerIn: parent
        source: "qrc:/qt/qml/Zelmora/core/widgets/LoadingWidget.qml"
        onLoaded: {
            item.objectName = "bootstrapSpinner"
            item.showText = false
            item.turning = Qt.binding(() => page.slowStart)
            item.primaryColor = Theme.primary
        }
    }
}
