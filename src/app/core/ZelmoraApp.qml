import QtQuick
import QtQml.Models
import Zelmora.core

// The root of the routed application. Pages of the main layout's routes sit in the shell's content area
// (the header and sidebar join it there); the other routes fill the window. Only the page on top is
// shown; the ones below keep their state until they are popped. The shell and the messenger's host sit
// above core (the main screen, the shared widgets), so they are loaded by their address.
Item {
    id: app
    property Bootstrap bootstrap
    // The messenger that ZelmoraSnackbar.show(item, …) finds above every page.
    readonly property QtObject messenger: messengerHost.item ? messengerHost.item.messenger : null

    Loader {
        id: shell
        anchors.fill: parent
        visible: Router.topInShell
        source: "qrc:/qt/qml/Zelmora/screen/main/MainScreen.qml"
        onLoaded: item.objectName = "shellFrame"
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
            parent: page.inShell && shell.item ? shell.item.contentArea : fullWindow
            anchors.fill: parent
            visible: index === Router.depth - 1
        }
    }

    // The application's one global messenger: ZelmoraSnackbar.showMessage() lands here, above every page.
    Loader {
        id: messengerHost
        anchors.fill: parent
        source: "qrc:/qt/qml/Zelmora/core/widgets/ZelmoraSnackbarHost.qml"
        onLoaded: {
            item.objectName = "messengerHost"
            item.global = true
        }
    }

    Component.onCompleted: {
        if (Router.depth === 0)
            Router.go(RoutePaths.splash)
        if (app.bootstrap)
            app.bootstrap.ensureWindowVisibleAfterNextFrame()
    }
}
