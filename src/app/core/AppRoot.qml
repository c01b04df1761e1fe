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

    // The views the start shows first, by address as the application itself names them above core.
    // Loaded on the engine's loading thread while the start sequence waits on its services, so that
    // making them then costs only their creation; held until the run ends, as the engine would.
    property var preloadedViews: []
    function preloadViews() {
        if (root.preloadedViews.length > 0)
            return
        const views = ["qrc:/qt/qml/Zelmora/core/ZelmoraApp.qml",
                       "qrc:/qt/qml/Zelmora/screen/splash/SplashScreen.qml",
                       "qrc:/qt/qml/Zelmora/core/widgets/ZelmoraSnackbarHost.qml",
                       "qrc:/qt/qml/Zelmora/screen/main/MainScreen.qml",
                       "qrc:/qt/qml/Zelmora/screen/home/HomeScreen.qml"]
        root.preloadedViews = views.map(view => Qt.createComponent(view, Component.Asynchronous))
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
