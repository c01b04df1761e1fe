import QtQuick
import Zelmora

// Shown while the start sequence runs. It looks like the splash before its version is known (logo in
// the middle, the shared spinner without its text near the bottom), so the logo is up with the first
// frame and the splash takes over without a jump. Kept small and without text: it is all the first
// frame waits for, and the fonts load after it.
Rectangle {
    id: root
    color: "black"
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    // Height of the splash's version line in the application's font at body-large size.
    readonly property real versionLineHeight: 22

    Image {
        id: logo
        objectName: "bootstrapLogo"
        anchors.centerIn: parent
        source: ZelmoraAssets.image("zelmora.svg")
        fillMode: Image.PreserveAspectFit
        width: Math.min(implicitWidth, root.width)
        height: Math.min(implicitHeight, root.height)
        onStatusChanged: {
            if (status === Image.Ready)
                UiProbe.reportItemDrawn(logo, "logo")
        }
        Component.onCompleted: {
            if (status === Image.Ready)
                UiProbe.reportItemDrawn(logo, "logo")
        }
    }

    Item {
        width: 164
        height: 164
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        // Where the splash has it: above its version line.
        anchors.bottomMargin: 16 + root.versionLineHeight + 8

        LoadingWidget {
            objectName: "bootstrapSpinner"
            anchors.centerIn: parent
            showText: false
            primaryColor: Theme.primary
        }
    }
}
