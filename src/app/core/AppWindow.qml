import QtQuick
import QtQuick.Controls

// The one main window. Shown by the application once it is set up.
Window {
    id: root
    width: 1280
    height: 720
    visible: false
    color: "#121216"
    title: "Zelmora"

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    BusyIndicator {
        anchors.centerIn: parent
        running: true
    }
}
