import QtQuick
import Zelmora.core

// What every routed page sits in: right to left, on the theme's surface colour.
Rectangle {
    id: frame
    property RoutePage routePage
    // Has takePrepared(source): the page made ahead of time for a source, or null (see ZelmoraApp).
    property QtObject preparer: null
    // That page, once taken: it was not made by this frame's loader, so this frame lets it go.
    property Item adoptedPage: null

    color: Theme.backgroundColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Loader {
        id: content
        objectName: "routeContent"
        anchors.fill: parent
    }

    Component.onCompleted: {
        if (!frame.routePage)
            return
        const prepared = frame.preparer ? frame.preparer.takePrepared(frame.routePage.source) : null
        if (prepared) {
            prepared.routePage = frame.routePage
            prepared.parent = frame
            prepared.anchors.fill = frame
            frame.adoptedPage = prepared
            return
        }
        content.setSource(frame.routePage.source, {"routePage": frame.routePage})
    }
    Component.onDestruction: {
        if (frame.adoptedPage)
            frame.adoptedPage.destroy()
    }
}
