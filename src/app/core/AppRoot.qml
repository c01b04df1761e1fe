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
