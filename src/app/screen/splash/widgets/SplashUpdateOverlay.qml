import QtQuick
import Zelmora

// Keeps the user on the update offer: the alert while idle or after a failure, the progress while
// downloading and once the installer is ready.
Rectangle {
    id: root

    property SplashBloc bloc
    readonly property int downloadKind: bloc ? bloc.downloadKind : SplashBloc.DownloadIdle
    readonly property bool showsProgress: downloadKind === SplashBloc.DownloadDownloading
                                          || downloadKind === SplashBloc.DownloadReady

    signal updateRequested()
    signal skipRequested()

    color: "#CC0D0D0D"
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => { wheel.accepted = true }
    }

    UpdateAlertDialog {
        objectName: "updateAlertDialog"
        anchors.centerIn: parent
        visible: !root.showsProgress
        versionName: root.bloc ? root.bloc.versionName : ""
        description: root.bloc ? root.bloc.description : ""
        updateRequired: root.bloc ? root.bloc.updateRequired : false
        onUpdateRequested: root.updateRequested()
        onSkipRequested: root.skipRequested()
    }

    UpdateProgressDialog {
        objectName: "updateProgressDialog"
        anchors.centerIn: parent
        visible: root.showsProgress
        versionName: root.bloc ? root.bloc.versionName : ""
        received: root.bloc ? root.bloc.received : 0
        total: root.bloc ? root.bloc.total : 0
        percent: root.bloc ? root.bloc.percent : 0
        fraction: root.bloc ? root.bloc.progressFraction : 0
        sizeText: root.bloc ? root.bloc.sizeDisplayText : ""
    }
}
