import QtQuick
import Zelmora.core
import Zelmora.screen.splash

// Keeps the user on the update offer: the alert while idle or after a failure, the progress while
// downloading and once the installer is ready.
Rectangle {
    id: root

    property SplashBloc bloc
    readonly property var splash: bloc ? bloc.state : null
    readonly property bool showsProgress: splash ? (splash.isDownloading || splash.isDownloadReady) : false

    signal updateRequested()
    signal skipRequested()

    color: Theme.colorCC0D0D0D
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => { wheel.accepted = true }
    }

    onVisibleChanged: if (visible) alert.takeKeyboard()
    Component.onCompleted: if (visible) alert.takeKeyboard()

    UpdateAlertDialog {
        id: alert
        objectName: "updateAlertDialog"
        anchors.centerIn: parent
        visible: !root.showsProgress
        versionName: root.splash ? root.splash.versionName : ""
        description: root.splash ? root.splash.description : ""
        updateRequired: root.splash ? root.splash.updateRequired : false
        onUpdateRequested: root.updateRequested()
        onSkipRequested: root.skipRequested()
    }

    UpdateProgressDialog {
        objectName: "updateProgressDialog"
        anchors.centerIn: parent
        visible: root.showsProgress
        versionName: root.splash ? root.splash.versionName : ""
        received: root.splash ? root.splash.received : 0
        total: root.splash ? root.splash.total : 0
        percent: root.splash ? root.splash.percent : 0
        fraction: root.splash ? root.splash.progressFraction : 0
        sizeText: root.splash ? root.splash.sizeDisplayText : ""
    }
}
