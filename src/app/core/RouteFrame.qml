import QtQuick
import Zelmora.core

// What every routed page sits in: right to left, on the theme's surface colour.
Rectangle {
    id: frame
    property RoutePage routePage

    color: Theme.backgroundColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Loader {
        id: content
        objectName: "routeContent"
        anchors.fill: parent
    }

    Component.onCompleted: {
        if (frame.routePage)
            content.setSource(frame.routePage.source, {"routePage": frame.routePage})
    }
}
