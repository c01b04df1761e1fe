import QtQuick
import Zelmora.core

// The router's own page for a location it cannot show.
Rectangle {
    id: page
    property RoutePage routePage

    color: Theme.backgroundColor

    Text {
        objectName: "routeError"
        anchors.centerIn: parent
        text: "Page not found: " + (page.routePage ? page.routePage.title : "")
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: Theme.fontSize14
    }

    // The page fills the window: it brings its own way back.
    RouteBackControls {
        anchors.fill: parent
    }
}
