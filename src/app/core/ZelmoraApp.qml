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

    // The home page made ahead of "/main": an incubator of its component, a few milliseconds per frame.
    property var preparedHome: null
    property url preparedHomeSource
    property Component preparedHomeComponent: null

    function prepareHome() {
        if (app.preparedHome)
            return
        // The page of "/main" in the route table; a frame whose page is another one simply does not
        // take this one (see takePrepared), so a change there costs only the head start.
        const source = Qt.resolvedUrl("../screen/home/HomeScreen.qml")
        const component = Qt.createComponent(source)
        if (component.status !== Component.Ready)
            return
        app.preparedHomeSource = source
        app.preparedHomeComponent = component
        app.preparedHome = component.incubateObject(shell.contentArea, {
            "visible": true,
            "width": shell.contentArea.width,
            "height": shell.contentArea.height
        }, Qt.Asynchronous)
    }

    // For the route frame of `source`: the page made ahead for it (finished now if need be), or null.
    function takePrepared(source) {
        const incubator = app.preparedHome
        if (!incubator || source.toString() !== app.preparedHomeSource.toString())
            return null
        app.preparedHome = null
        if (incubator.status === Component.Loading)
            incubator.forceCompletion()
        return incubator.status === Component.Ready ? incubator.object : null
    }

    // The splash left for somewhere else than "/main": the page made ahead is not needed.
    function dropPrepared() {
        const incubator = app.preparedHome
        if (!incubator)
            return
        app.preparedHome = null
        if (incubator.status === Component.Loading)
            incubator.forceCompletion()
        if (incubator.status === Component.Ready && incubator.object)
            incubator.object.destroy()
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
