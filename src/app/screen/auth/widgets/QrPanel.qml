import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.auth

// Easy sign-in: the QR code the service sends over the socket, and the login code under it. Folded it
// only invites a tap; expanded it shows a spinner until a code arrives.
Rectangle {
    id: root
    objectName: "qrPanel"

    property AuthBloc bloc
    readonly property bool expanded: bloc ? bloc.state.qrExpanded : true
    // The code the service sent, as the panel shows it.
    property string loginCode: bloc ? bloc.state.loginCode : ""

    width: expanded ? 280 : 150
    implicitHeight: expanded ? expandedView.implicitHeight + 32 : collapsedView.implicitHeight + 32
    radius: Theme.radius16
    color: Qt.rgba(0.16, 0.71, 0.96, 0.06)
    border.width: activeFocus ? 2 : 1
    border.color: activeFocus ? "white" : Qt.rgba(0.16, 0.71, 0.96, 0.45)
    clip: true

    Behavior on width { NumberAnimation { duration: 200; easing.type: Easing.OutCubic } }

    // Folded.
    Column {
        id: collapsedView
        objectName: "qrCollapsed"
        visible: !root.expanded
        anchors.top: parent.top
        anchors.topMargin: Theme.space16
        anchors.horizontalCenter: parent.horizontalCenter
        width: parent.width - 24
        spacing: Theme.space8
        Image {
            anchors.horizontalCenter: parent.horizontalCenter
            width: 36
            height: 36
            sourceSize: Qt.size(72, 72)
            source: ZelmoraAssets.image("ic_qr.svg")
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: "ورود آسان"
            textFormat: Text.PlainText
            color: Theme.desktopInkColor
            font.pixelSize: Theme.bodyLarge
            font.weight: Font.Bold
        }
        Text {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: "با اسکن کد QR وارد شوید"
            textFormat: Text.PlainText
            color: Theme.labelColor
            font.pixelSize: Theme.bodySmall
        }
    }
    MouseArea {
        anchors.fill: parent
        visible: !root.expanded
        cursorShape: Qt.PointingHandCursor
        onClicked: root.bloc.setQrExpanded(true)
    }
    // Folded, the panel is one button: Tab reaches it, Space or Enter opens it.
    activeFocusOnTab: !root.expanded
    Keys.onSpacePressed: root.bloc.setQrExpanded(true)
    Keys.onReturnPressed: root.bloc.setQrExpanded(true)
    Keys.onEnterPressed: root.bloc.setQrExpanded(true)
    Accessible.role: root.expanded ? Accessible.Grouping : Accessible.Button
    Accessible.name: "ورود آسان"
    Accessible.onPressAction: root.bloc.setQrExpanded(true)

    // Expanded.
    Column {
        id: expandedView
        objectName: "qrExpanded"
        visible: root.expanded
        anchors.top: parent.top
        anchors.topMargin: Theme.space16
        anchors.horizontalCenter: parent.horizontalCenter
        width: 280 - 32
        spacing: Theme.space12

        Item {
            width: parent.width
            height: 28
            Text {
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                text: "ورود آسان"
                textFormat: Text.PlainText
                color: Theme.desktopInkColor
                font.pixelSize: Theme.bodyLarge
                font.weight: Font.Bold
            }
            FocusableButton {
                objectName: "qrFold"
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                width: 26
                height: 26
                accessibleName: "بستن"
                radius: Theme.radius7
                fill: Theme.white10
                cursorShape: Qt.ArrowCursor
                Image {
                    anchors.centerIn: parent
                    width: 12
                    height: 12
                    sourceSize: Qt.size(24, 24)
                    source: ZelmoraAssets.image("ic_close.svg")
                }
                onClicked: root.bloc.setQrExpanded(false)
            }
        }

        Item {
            objectName: "qrSpinner"
            visible: !root.bloc || !root.bloc.state.hasQrData
            width: parent.width
            height: 220
            LoadingWidget { anchors.centerIn: parent }
        }

        Column {
            objectName: "qrContent"
            visible: root.bloc && root.bloc.state.hasQrData
            width: parent.width
            spacing: Theme.space12

            Rectangle {
                anchors.horizontalCenter: parent.horizontalCenter
                width: 180
                height: 180
                radius: Theme.radius8
                color: "white"
                QrCodeItem {
                    objectName: "qrCode"
                    anchors.fill: parent
                    anchors.margins: Theme.space10
                    text: root.bloc ? root.bloc.state.qrData : ""
                }
            }
            Text {
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                lineHeight: 1.3
                text: "با دوربین گوشی هوشمند خود این کد را اسکن کنید، یا کد ورود زیر را در سایت یا اپلیکیشن موبایل زلمورا وارد کنید."
                textFormat: Text.PlainText
                color: Theme.labelColor
                font.pixelSize: Theme.bodySmall
            }
            Column {
                objectName: "loginCodeRow"
                visible: root.loginCode.length > 0
                width: parent.width
                spacing: Theme.space6
                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: "کد ورود"
                    textFormat: Text.PlainText
                    color: Theme.desktopMutedColor
                    font.pixelSize: Theme.bodySmall
                }
                Row {
                    id: codeRow
                    anchors.horizontalCenter: parent.horizontalCenter
                    spacing: Theme.space10
                    TextEdit {
                        objectName: "loginCode"
                        anchors.verticalCenter: parent.verticalCenter
                        // Broken anywhere when it does not fit beside the copy button.
                        width: Math.min(implicitWidth, expandedView.width - 32 - codeRow.spacing)
                        wrapMode: TextEdit.Wrap
                        readOnly: true
                        selectByMouse: true
                        textFormat: TextEdit.PlainText
                        text: root.loginCode
                        color: Theme.desktopInkColor
                        selectionColor: Theme.blueColor
                        font.pixelSize: Theme.titleMedium
                        font.weight: Font.Bold
                        font.letterSpacing: 4
                        LayoutMirroring.enabled: false
                    }
                    FocusableButton {
                        objectName: "copyLoginCode"
                        anchors.verticalCenter: parent.verticalCenter
                        look: FocusableButton.Icon
                        width: 32
                        height: 32
                        accessibleName: "کپی کد ورود"
                        radius: Theme.radius8
                        fill: Theme.white10
                        hoverFill: Theme.white20
                        icon: ZelmoraAssets.image("ic_copy.svg")
                        iconSourceSize: Qt.size(32, 32)
                        onClicked: root.bloc.copyLoginCode()
                    }
                }
            }
            TextButton {
                objectName: "refreshQr"
                anchors.horizontalCenter: parent.horizontalCenter
                label: "دریافت کد جدید"
                horizontalPadding: Theme.space18
                implicitHeight: 38
                radius: Theme.radius10
                borderColor: Theme.blueColor
                font.pixelSize: Theme.bodyMedium
                onClicked: root.bloc.refreshQr()
            }
        }
    }
}
