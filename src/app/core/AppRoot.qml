import QtQuick
import Zelmora.core

// BootstrapApp's view: the spinner while the start sequence runs, the error page once it failed (for
// the rest of the run), the routed application once it is ready. The application is loaded by address
// only once it is needed, so the first frame waits for the small start page alone and not for every
// view the application is made of.
Item {
    id: root
    required property Bootstrap bootstrap
    // A routed page of the application was destroyed.
    signal pageGone()

    anchors.fill: parent
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Loader {
        anchors.fill: parent
        sourceComponent: root.bootstrap.failed ? errorPage : (root.bootstrap.ready ? null : spinnerPage)
    }

    Loader {
        id: application
        anchors.fill: parent
    }

    function showApplication() {
        if (root.bootstrap.ready && !root.bootstrap.failed && application.status === Loader.Null)
            application.setSource("ZelmoraApp.qml", {"bootstrap": root.bootstrap})
    }

    Connections {
        target: application.item
        function onPageGone() { root.pageGone() }
    }

    Connections {
        target: root.bootstrap
        function onChanged() { root.showApplication() }
    }
    Component.onCompleted: root.showApplication()

    // The views the start shows, by address as the application itself names them above core. Loaded
    // on the engine's loading thread while the start waits (on its services, then on the start-up
    // calls), so that making them then costs only their creation; held until the run ends, as the
    // engine would.
    property var preloadedViews: []
    function preloadViews() {
        root.preload(["qrc:/qt/qml/Zelmora/core/ZelmoraApp.qml",
                      "qrc:/qt/qml/Zelmora/screen/splash/SplashScreen.qml",
                      "qrc:/qt/qml/Zelmora/core/widgets/ZelmoraSnackbarHost.qml"])
    }
    // Once the application's first page is on screen: loaded sooner, they took the cores that page
    // was being drawn with.
    function preloadLaterViews() {
        root.preload(["qrc:/qt/qml/Zelmora/screen/main/MainScreen.qml",
                      "qrc:/qt/qml/Zelmora/screen/home/HomeScreen.qml"])
    }
    property var preloadedAddresses: []
    function preload(views) {
        const wanted = views.filter(view => !root.preloadedAddresses.includes(view))
        root.preloadedAddresses = root.preloadedAddresses.concat(wanted)
        root.preloadedViews = root.preloadedViews.concat(
            wanted.map(view => Qt.createComponent(view, Component.Asynchronous)))
    }

    Component {
        id: spinnerPage
        BootstrapSpinnerPage {}
    }
    Component {
        id: errorPage
        BootstrapErrorPage {
            text: root.bootstrap.errorPageText
        }
    }
}
