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

    // While the splash is up the shell is made ready behind it, transparent and out of input's way, with
    // the home page incubated into it; then going to "/main" only has to show them.
    readonly property bool preparingShell: Router.path === RoutePaths.splash

    MainScreen {
        id: shell
        objectName: "shellFrame"
        anchors.fill: parent
        visible: Router.topInShell || app.preparingShell
        opacity: Router.topInShell ? 1 : 0
        enabled: Router.topInShell
    }

    // The home page made ahead of "/main", once the splash is up. Made in one go rather than incubated:
    // delegates incubated out of order land out of order in their rows.
    property Item preparedHome: null
    property url preparedHomeSource

    function prepareHome() {
        if (app.preparedHome || prepareTimer.running)
            return
        prepareTimer.start()
    }

    Timer {
        id: prepareTimer
        interval: 0
        onTriggered: {
            if (app.preparedHome || Router.path !== RoutePaths.splash)
                return
            // The page of "/main" in the route table; a frame whose page is another one simply does not
            // take this one (see takePrepared), so a change there costs only the head start.
            const source = Qt.resolvedUrl("../screen/home/HomeScreen.qml")
            const component = Qt.createComponent(source)
            if (component.status !== Component.Ready)
                return
            app.preparedHomeSource = source
            app.preparedHome = component.createObject(shell.contentArea, {
                "width": shell.contentArea.width,
                "height": shell.contentArea.height
            })
        }
    }

    // For the route frame of `source`: the page made ahead for it, or null.
    function takePrepared(source) {
        const page = app.preparedHome
        if (!page || source.toString() !== app.preparedHomeSource.toString())
            return null
        app.preparedHome = null
        return page
    }

    // The splash left for somewhere else than "/main": the page made ahead is not needed.
    function dropPrepared() {
        prepareTimer.stop()
        const page = app.preparedHome
        app.preparedHome = null
        if (page)
            page.destroy()
    }

    Connections {
        target: Router
        function onLocationChanged() {
            if (Router.path === RoutePaths.splash)
                app.prepareHome()
            else
                app.dropPrepared()
        }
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
            preparer: app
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
        else if (Router.path === RoutePaths.splash)
            app.prepareHome()
        if (app.bootstrap)
            app.bootstrap.ensureWindowVisibleAfterNextFrame()
    }
}
