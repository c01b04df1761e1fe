import QtQuick
import Zelmora

// The first page: logo, spinner and version while the start-up calls run; then the main layout, the
// update overlay, or the offline notice when anything failed.
Rectangle {
    id: root
    objectName: "splashScreen"

    property RoutePage routePage
    readonly property SplashBloc bloc: routePage ? routePage.bloc() : null
    readonly property int kind: bloc ? bloc.kind : SplashBloc.StateInitial
    // The update overlay is shown.
    property bool overlayShown: false
    // Set once the page hands over; later states are not for this page any more.
    property bool leaving: false
    property bool useFallbackLogo: false

    color: "black"
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    function handOver() {
        if (root.leaving || !root.bloc)
            return
        root.leaving = true
        root.bloc.handOver()
    }

    function onState() {
        if (root.leaving || !root.bloc)
            return
        if (root.kind === SplashBloc.StateSuccess) {
            if (root.bloc.downloadKind === SplashBloc.DownloadReady) {
                root.bloc.openInstaller(root.bloc.filePath)
            } else if (root.bloc.downloadKind === SplashBloc.DownloadError) {
                snackbar.show(root.bloc.downloadMessage)
                root.bloc.resetUpdateDownload()
            } else if (root.bloc.updateAvailable) {
                if (!root.overlayShown)
                    root.overlayShown = true
            } else {
                root.handOver()
            }
        } else if (root.kind === SplashBloc.StateError) {
            if (root.overlayShown)
                root.overlayShown = false
        }
    }

    Connections {
        target: root.bloc
        function onStateChanged() { root.onState() }
        function onInstallerOpenFailed(message) {
            snackbar.show(message)
            root.bloc.resetUpdateDownload()
        }
    }

    Component.onCompleted: {
        if (root.bloc && root.kind === SplashBloc.StateInitial)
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
        }
    }

    Item {
        id: spinnerArea
        objectName: "splashSpinnerArea"
        width: 164
        height: 164
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: versionText.top
        anchors.bottomMargin: 8

        LoadingWidget {
            objectName: "splashSpinner"
            anchors.centerIn: parent
            visible: root.kind === SplashBloc.StateInitial || root.kind === SplashBloc.StateLoading
        }
    }

    Text {
        id: versionText
        objectName: "splashVersion"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 16
        text: Qt.application.version
        textFormat: Text.PlainText
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.bodyLarge
    }

    SplashOfflineDialog {
        id: offline
        objectName: "splashOfflineDialog"
        anchors.fill: parent
        visible: root.kind === SplashBloc.StateError
        onSupportRequested: {
            if (root.bloc)
                root.bloc.openSupport()
        }
        onDownloadsRequested: {
            root.leaving = true
            Router.go("/download-manager")
        }
    }

    SplashUpdateOverlay {
        id: overlay
        objectName: "splashUpdateOverlay"
        anchors.fill: parent
        visible: root.overlayShown && root.kind === SplashBloc.StateSuccess
        bloc: root.bloc
        onUpdateRequested: {
            if (root.bloc)
                root.bloc.startUpdateDownload()
        }
        onSkipRequested: {
            if (!root.bloc || root.bloc.updateRequired)
                return
            root.overlayShown = false
            root.handOver()
            root.bloc.resetUpdateDownload()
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
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 48, Math.max(344, snackText.implicitWidth + 32))
        height: Math.max(48, snackText.implicitHeight + 28)
        radius: 4
        color: "#323232"
        visible: snackbarTimer.running
        z: 30

        Text {
            id: snackText
            objectName: "splashSnackbarText"
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            verticalAlignment: Text.AlignVCenter
            horizontalAlignment: Text.AlignLeft
            text: snackbar.message
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: "white"
            font.pixelSize: 14
        }

        Timer {
            id: snackbarTimer
            interval: 4000
        }
    }
}
