import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.auth

// The sign-in and registration window ("/auth"), outside the main layout: the brand, the two tabs,
// the sign-in form beside the QR panel or the sign-up form, and the dialogs the bloc's states ask for.
Rectangle {
    id: root
    objectName: "authScreen"

    property RoutePage routePage
    readonly property AuthBloc bloc: routePage ? routePage.bloc() : null
    readonly property bool busy: bloc ? bloc.state.isLoading : false
    readonly property bool signInTab: bloc ? bloc.state.tab === AuthBloc.SignInTab : true
    // The loading dialog while a request runs.
    property var loadingDialog: null
    // The device-limit dialog opens once per refusal, not again for the same state's form changes.
    property bool deviceLimitShown: false

    color: Theme.pageColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    function closeLoadingDialog() {
        if (root.loadingDialog) {
            root.loadingDialog.close()
            root.loadingDialog = null
        }
    }

    Connections {
        target: root.bloc
        function onStateChanged() {
            if (root.bloc.state.isLoading) {
                if (!root.loadingDialog)
                    root.loadingDialog = ZelmoraDialogs.showLoadingDialog(root)
            } else {
                root.closeLoadingDialog()
            }
            const limit = root.bloc.state.isDeviceLimit
            if (limit && !root.deviceLimitShown)
                root.bloc.showDevicesAlert(root)
            root.deviceLimitShown = limit
        }
        function onEffect(effect) {
            if (effect.kind === EffectKind.Message) {
                // Failures go to the application's snack bar; the copied code is confirmed here.
                if (effect.isError)
                    ZelmoraSnackbar.showMessage(effect.text)
                else
                    ZelmoraSnackbar.show(content, effect.text, SnackbarKind.Success)
            } else if (effect.kind === EffectKind.Done) {
                // A form went: the reset mail's confirmation, or the fields let the keyboard focus go.
                if (effect.text.length > 0)
                    ZelmoraSnackbar.showMessage(effect.text, SnackbarKind.Success)
                else
                    root.forceActiveFocus()
            } else if (effect.kind === EffectKind.Navigate) {
                Router.go(effect.route)
            }
        }
    }
    Connections {
        target: root.routePage
        function onLeft() {
            if (root.bloc)
                root.bloc.dispose()
            root.closeLoadingDialog()
        }
    }

    Component.onCompleted: if (root.bloc) root.bloc.connectSocket()
    Component.onDestruction: {
        if (root.bloc)
            root.bloc.dispose()
        root.closeLoadingDialog()
    }

    ZelmoraSnackbarHost {
        id: messages
        anchors.fill: parent

        Item {
            id: content
            anchors.fill: parent

            // The close button, top right.
            ZelmoraBackButton {
                id: close
                objectName: "routeBackButton"
                anchors.left: parent.left
                anchors.top: parent.top
                anchors.margins: Theme.space16
                // Above the scrolling column, yet first in the Tab order (the top right).
                z: 1
                activeFocusOnTab: true
                icon: ZelmoraAssets.image("ic_close.svg")
                iconMirrored: false
                iconSourceSize: Qt.size(32, 32)
                // A white edge inside the box instead of the ring while the keyboard is here.
                focusRing.visible: false
                border.width: activeFocus ? 2 : 0
                border.color: "white"
            }
            Shortcut {
                sequence: "Escape"
                enabled: root.visible && !forgot.visible
                onActivated: close.goBack()
            }

            Flickable {
                id: scroller
                objectName: "authScroller"
                anchors.fill: parent
                contentWidth: width
                contentHeight: Math.max(height, column.implicitHeight + 96)
                boundsBehavior: Flickable.StopAtBounds
                clip: true
                ScrollBar.vertical: ScrollBar {}

                Column {
                    id: column
                    objectName: "authColumn"
                    width: Math.max(0, Math.min(root.signInTab ? 720 : 420, root.width - 120))
                    anchors.horizontalCenter: parent.horizontalCenter
                    y: Math.max(48, (scroller.height - implicitHeight) / 2)
                    spacing: Theme.space22

                    // The brand.
                    Column {
                        objectName: "brandHeader"
                        width: parent.width
                        spacing: Theme.space8
                        Image {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: Math.min(400, parent.width)
                            height: 72
                            fillMode: Image.PreserveAspectFit
                            source: ZelmoraAssets.image("zelmora.svg")
                            sourceSize.height: 144
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: "به زلمورا خوش آمدید"
                            textFormat: Text.PlainText
                            color: Theme.desktopInkColor
                            font.pixelSize: Theme.titleMedium
                            font.weight: Font.Bold
                        }
                        Text {
                            width: parent.width
                            horizontalAlignment: Text.AlignHCenter
                            text: "فیلم و سریال، هر جا هر وقت"
                            textFormat: Text.PlainText
                            color: Theme.desktopMutedColor
                            font.pixelSize: Theme.bodyMedium
                        }
                    }

                    // The tab pills.
                    Rectangle {
                        objectName: "tabPills"
                        anchors.horizontalCenter: parent.horizontalCenter
                        width: pills.implicitWidth + 8
                        height: 44
                        radius: Theme.radius22
                        color: Theme.color15151F
                        Row {
                            id: pills
                            anchors.centerIn: parent
                            spacing: Theme.space4
                            Repeater {
                                model: ["ورود", "ثبت‌نام"]
                                delegate: FocusableButton {
                                    id: pill
                                    required property string modelData
                                    required property int index
                                    readonly property bool chosen: root.bloc ? root.bloc.state.tab === index : index === 0
                                    objectName: "tabPill" + index
                                    label: modelData
                                    implicitWidth: 120
                                    implicitHeight: 36
                                    radius: Theme.radius18
                                    fill: chosen ? Theme.blueColor : "transparent"
                                    // A white edge inside the pill instead of the ring while the keyboard is here.
                                    focusRing.visible: false
                                    border.width: activeFocus ? 2 : 0
                                    border.color: Theme.white
                                    onClicked: root.bloc.selectTab(index)
                                    Text {
                                        anchors.fill: parent
                                        text: pill.label
                                        textFormat: Text.PlainText
                                        horizontalAlignment: Text.AlignHCenter
                                        verticalAlignment: Text.AlignVCenter
                                        color: pill.chosen ? Theme.white : Theme.labelColor
                                        font.pixelSize: Theme.bodyLarge
                                        font.weight: Font.DemiBold
                                    }
                                }
                            }
                        }
                    }

                    // Sign-in: the form beside the QR panel.
                    Item {
                        objectName: "signInRow"
                        visible: root.signInTab
                        width: parent.width
                        height: visible ? Math.max(login.implicitHeight, qr.implicitHeight) : 0
                        LoginPanel {
                            id: login
                            objectName: "loginPanel"
                            anchors.left: parent.left
                            anchors.right: qr.left
                            anchors.rightMargin: Theme.space22
                            bloc: root.bloc
                            busy: root.busy
                            onForgotPasswordRequested: forgot.open()
                        }
                        QrPanel {
                            id: qr
                            anchors.right: parent.right
                            anchors.top: parent.top
                            bloc: root.bloc
                        }
                    }

                    // Sign-up.
                    Rectangle {
                        objectName: "signUpCard"
                        visible: !root.signInTab
                        width: parent.width
                        height: visible ? signup.implicitHeight + 40 : 0
                        radius: Theme.radius16
                        color: Qt.rgba(0.07, 0.32, 0.43, 0.18)
                        border.width: 1
                        border.color: Qt.rgba(0.07, 0.32, 0.43, 0.7)
                        SignupPanel {
                            id: signup
                            objectName: "signupPanel"
                            anchors.centerIn: parent
                            width: parent.width - 40
                            bloc: root.bloc
                            busy: root.busy
                        }
                    }
                }
            }

        }
    }

    ForgotPasswordDialog {
        id: forgot
        parent: Overlay.overlay
        onSubmitted: (email) => {
            if (root.bloc)
                root.bloc.forgotPassword(email)
        }
    }
}
