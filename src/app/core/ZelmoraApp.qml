import QtQuick
import QtQml.Models
import Zelmora

// The root of the routed application. Pages of the main layout's routes sit in the shell's content area
// (the header and sidebar join it there); the other routes fill the window. Only the page on top is
// shown; the ones below keep their state until they are popped.
Item {
    id: app
    property Bootstrap bootstrap
    // The messenger that ZelmoraSnackbar.show(item, …) finds above every page.
    readonly property SnackbarMessenger messenger: messengerHost.messenger

    MainScreen {
        id: shell
        objectName: "shellFrame"
        anchors.fill: parent
        visible: Router.topInShell
    }

    Item {
        id: fullWindow
        anchors.fill: parent
    }

    Instantiator {
        model: Router.pages
        delegate: RouteFrame {
            required property RoutePage page
            required property int index

            routePage: page
            parent: page.inShell ? shell.contentArea : fullWindow
            anchors.fill: parent
            visible: index === Router.depth - 1
        }
    }

    // The application's one global messenger: ZelmoraSnackbar.showMessage() lands here, above every page.
    ZelmoraSnackbarHost {
        id: messengerHost
        objectName: "messengerHost"
        anchors.fill: parent
        global: true
    }

    Component.onCompleted: {
        if (Router.depth === 0)
            Router.go(RoutePaths.splash)
        if (app.bootstrap)
            app.bootstrap.ensureWindowVisibleAfterNextFrame()
    }
}
