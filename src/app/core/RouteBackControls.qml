import QtQuick
import Zelmora.core

// The way back from a page that fills the window: the back button at the top of the reading start
// and the Escape key, both popping the page or, with nothing below it, going to "/main". The button
// is a shared widget, above core, so it is loaded by its address.
Item {
    id: root

    readonly property Item button: back.item

    Loader {
        id: back
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.margins: Theme.space16
        source: "qrc:/qt/qml/Zelmora/core/widgets/ZelmoraBackButton.qml"
        onLoaded: item.objectName = "routeBackButton"
    }

    Shortcut {
        sequence: "Escape"
        // Only the page on top is visible; the pages below keep still.
        enabled: root.visible && back.item !== null
        onActivated: back.item.goBack()
    }
}
