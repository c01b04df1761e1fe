import QtQuick
import Zelmora

// The way back from a page that fills the window: the back button at the top of the reading start
// and the Escape key, both popping the page or, with nothing below it, going to "/main".
Item {
    id: root

    readonly property alias button: back

    ZelmoraBackButton {
        id: back
        objectName: "routeBackButton"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: 16
    }

    Shortcut {
        sequence: "Escape"
        // Only the page on top is visible; the pages below keep still.
        enabled: root.visible
        onActivated: back.goBack()
    }
}
