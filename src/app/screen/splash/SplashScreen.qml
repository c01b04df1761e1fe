import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.splash

// The first page: logo, spinner and version while the start-up calls run; then the main layout, the
// update overlay, or the offline notice when anything failed.
Rectangle {
    id: root
    objectName: "splashScreen"

    property RoutePage routePage
    readonly property SplashBloc bloc: routePage ? routePage.bloc() : null
    readonly property var splash: bloc ? bloc.state : null
    // The update overlay is shown.
    property bool overlayShown: false
    // Set once the page hands over; later effects are not for this page any more.
    property bool leaving: false
    property bool useFallbackLogo: false

    color: "black"
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    // Leaves for the main layout, then lets pending deep links act. Queued: the navigation tears
    // this page down.
    function handOver() {
        if (root.leaving || !root.bloc)
            return
        root.leaving = true
        const bloc = root.bloc
        Qt.callLater(() => {
            Router.go(RoutePaths.main)
            bloc.handedOver()
        })
    }

    Connections {
        target: root.bloc
        function onStateChanged() {
            if (!root.leaving && root.bloc.state.isError)
                root.overlayShown = false
        }
        function onEffect(effect) {
            if (effect.kind === EffectKind.Navigate) {
                root.handOver()
                return
            }
            if (root.leaving)
                return
            if (effect.kind === EffectKind.Done) {
                // The start-up went through with an update to offer.
                root.overlayShown = true
            } else if (effect.kind === EffectKind.OpenAddress) {
                // The downloaded installer.
                root.bloc.openInstaller(effect.text)
            } else if (effect.kind === EffectKind.Message) {
                // A failed download, or an installer that did not open: the update can be tried again.
                snackbar.show(effect.text)
                root.bloc.resetUpdateDownload()
            }
        }
    }

    Component.onCompleted: {
        if (root.bloc && root.bloc.state.isInitial)
            root.bloc.startAfterFirstFrame(root)
    }

    Image {
        id: logo
        objectName: "splashLogo"
        anchors.centerIn: parent
        source: root.useFallbackLogo ? ZelmoraAssets.image("zelmora.svg") : ZelmoraAssets.image("zelmora.svg")
        fillMode: Image.PreserveAspectFit
        width: root.useFallbackLogo ? 180 : Math.min(implicitWidth, root.width)
        height: root.useFallbackLogo ? 180 : Math.min(implicitHeight, root.height)
        sourceSize.width: root.useFallbackLogo ? 180 : undefined
        onStatusChanged: {
            if (status === Image.Error && !root.useFallbackLogo)
                root.useFallbackLogo = true
            if (status === Image.Ready)
                UiProbe.reportItemDrawn(logo, "logo")
        }
        Component.onCompleted: {
            if (status === Image.Ready)
                UiProbe.reportItemDrawn(logo, "logo")
        }
    }

    Item {
        id: spinnerArea
        objectName: "splashSpinnerArea"
        width: 164
        height: 164
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: versionText.top
        anchors.bottomMargin: Theme.space8

        LoadingWidget {
            objectName: "splashSpinner"
            anchors.centerIn: parent
            visible: !root.splash || root.splash.isInitial || root.splash.isLoading
        }
    }

    Text {
        id: versionText
        objectName: "splashVersion"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.space16
        text: Qt.application.version
        textFormat: Text.PlainText
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyLarge
    }

    // The offline notice and the update offer are made only when one is shown: most starts need
    // neither, and making them would hold back the logo's first frame.
    Loader {
        anchors.fill: parent
        active: root.splash ? root.splash.isError : false
        sourceComponent: SplashOfflineDialog {
            objectName: "splashOfflineDialog"
            details: root.splash && root.splash.isError ? root.splash.details : ""
            onSupportRequested: {
                if (root.bloc)
                    root.bloc.openSupport()
            }
            onDownloadsRequested: {
                root.leaving = true
                Router.go(RoutePaths.downloadManager)
            }
        }
    }

    Loader {
        anchors.fill: parent
        active: root.overlayShown && (root.splash ? root.splash.isSuccess : false)
        sourceComponent: SplashUpdateOverlay {
            objectName: "splashUpdateOverlay"
            bloc: root.bloc
            onUpdateRequested: {
                if (root.bloc)
                    root.bloc.startUpdateDownload()
            }
            onSkipRequested: {
                if (!root.bloc || root.bloc.state.updateRequired)
                    return
                root.overlayShown = false
                root.handOver()
                root.bloc.resetUpdateDownload()
            }
        }
    }

    // The toolkit's plain snack bar, not the application's styled one.
    Rectangle {
        id: snackbar
        objectName: "splashSnackbar"
        property string message

        function show(text) {
            snackbar.message = text
            snackbarTimer.restart()
        }

        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.space24
        width: Math.min(parent.width - 48, Math.max(344, snackText.implicitWidth + 32))
        height: Math.max(48, snackText.implicitHeight + 28)
        radius: Theme.radius4
        color: Theme.bgDarkColor
        visible: snackbarTimer.running
        z: 30

        Text {
            id: snackText
            objectName: "splashSnackbarText"
            anchors.fill: parent
            anchors.leftMargin: Theme.space16
            anchors.rightMargin: Theme.space16
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            text: snackbar.message
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: "white"
            font.pixelSize: Theme.fontSize14
        }

        Timer {
            id: snackbarTimer
            interval: 4000
        }
    }
}
