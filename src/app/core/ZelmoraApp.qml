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
    // A routed page was destroyed: what its scripts held can be let go.
    signal pageGone()
    // The messenger that ZelmoraSnackbar.show(item, …) finds above every page.
    readonly property QtObject messenger: messengerHost.item ? messengerHost.item.messenger : null

    // While the splash is up the shell is made ready behind it, transparent and out of input's way, with
    // the home page made into it; then going to "/main" only has to show them.
    readonly property bool preparingShell: Router.path === RoutePaths.splash

    // Its source is set once the application is complete (see there).
    Loader {
        id: shell
        anchors.fill: parent
        visible: Router.topInShell || app.preparingShell
        opacity: Router.topInShell ? 1 : 0
        enabled: Router.topInShell
        onLoaded: {
            item.objectName = "shellFrame"
            if (Router.path === RoutePaths.splash)
                app.prepareHome()
        }
    }

    // The home page made ahead of "/main", once the splash is up. Made in one go rather than incubated:
    // delegates incubated out of order land out of order in their rows.
    property Item preparedHome: null
    readonly property url homeSource: "qrc:/qt/qml/Zelmora/screen/home/HomeScreen.qml"

    function prepareHome() {
        if (app.preparedHome || prepareTimer.running)
            return
        prepareTimer.start()
    }

    Timer {
        id: prepareTimer
        interval: 0
        onTriggered: {
            if (app.preparedHome || Router.path !== RoutePaths.splash || !shell.item)
                return
            // The page of "/main" in the route table; a frame whose page is another one simply does not
            // take this one (see takePrepared), so a change there costs only the head start.
            const component = Qt.createComponent(app.homeSource)
            if (component.status !== Component.Ready)
                return
            app.preparedHome = component.createObject(shell.item.contentArea, {
                "width": shell.item.contentArea.width,
                "height": shell.item.contentArea.height
            })
        }
    }

    // For the route frame of `source`: the page made ahead for it, or null.
    function takePrepared(source) {
        const page = app.preparedHome
        if (!page || source.toString() !== app.homeSource.toString())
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
            app.loadTitlePageAhead()
        }
    }

    // The title page, where most visits from the main layout go: its views are loaded on the engine's
    // loading thread once the main layout is up, so that the first visit only has to make them.
    property Component titlePageAhead: null
    function loadTitlePageAhead() {
        if (!app.titlePageAhead && Router.path === RoutePaths.main)
            app.titlePageAhead = Qt.createComponent("qrc:/qt/qml/Zelmora/screen/post_details/PostDetailsScreen.qml",
                                                    Component.Asynchronous)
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
            parent: page.inShell && shell.item ? shell.item.contentArea : fullWindow
            anchors.fill: parent
            visible: index === Router.depth - 1
            Component.onDestruction: app.pageGone()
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
        // A start at the splash makes the shell piecewise between frames behind it, so the splash's first
        // frame does not wait for it; a start at another page needs the shell in its first frame.
        shell.asynchronous = Router.depth === 0
        shell.source = "qrc:/qt/qml/Zelmora/screen/main/MainScreen.qml"
        if (Router.depth === 0)
            Router.go(RoutePaths.splash)
        else if (Router.path === RoutePaths.splash)
            app.prepareHome()
        if (app.bootstrap)
            app.bootstrap.ensureWindowVisibleAfterNextFrame()
        app.loadTitlePageAhead()
    }
}
