import QtQuick
import Zelmora.core

// BootstrapApp's view: the spinner while the start sequence runs, the error page once it failed (for
// the rest of the run), the routed application once it is ready.
Item {
    id: root
    required property Bootstrap bootstrap

    anchors.fill: parent
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Loader {
        anchors.fill: parent
        sourceComponent: root.bootstrap.failed ? errorPage : (root.bootstrap.ready ? application : spinnerPage)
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
    Component {
        id: application
        ZelmoraApp {
            bootstrap: root.bootstrap
        }
    }
}
