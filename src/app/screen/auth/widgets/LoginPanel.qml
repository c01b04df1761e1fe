import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.auth

// The sign-in form: user name and password, or mobile number and one-time code; Google below either.
Column {
    id: root

    property AuthBloc bloc
    property bool busy: false
    signal forgotPasswordRequested()

    spacing: Theme.space12

    // The method chips.
    Row {
        objectName: "methodTabs"
        width: parent.width
        spacing: Theme.space8
        Repeater {
            model: ["نام کاربری و رمز عبور", "موبایل و کد تایید"]
            delegate: FocusableButton {
                id: chip
                required property string modelData
                required property int index
                readonly property bool chosen: root.bloc && root.bloc.state.method === index
                objectName: "methodChip" + index
                label: modelData
                implicitHeight: 36
                implicitWidth: chipLabel.implicitWidth + Theme.space28
                radius: Theme.radius18
                fill: chosen ? Theme.color2929B6F6 : Theme.color1A1A24
                // A white edge instead of the ring while the keyboard is here.
                focusRing.visible: false
                border.width: activeFocus ? 2 : 1
                border.color: activeFocus ? Theme.white : chosen ? Theme.blueColor : Theme.outlineColor
                onClicked: root.bloc.selectMethod(index)
                Text {
                    id: chipLabel
                    anchors.fill: parent
                    text: chip.label
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignHCenter
                    verticalAlignment: Text.AlignVCenter
                    color: chip.chosen ? Theme.blueColor : Theme.labelColor
                    font.pixelSize: Theme.bodyMedium
                    font.weight: Font.DemiBold
                }
            }
        }
    }

    // Password method.
    Column {
        objectName: "passwordForm"
        width: parent.width
        spacing: Theme.space8
        visible: root.bloc && root.bloc.state.method === AuthBloc.PasswordMethod

        FieldLabel { text: "نام کاربری" }
        AuthField {
            id: username
            objectName: "signInUsername"
            width: parent.width
            label: "نام کاربری"
            placeholderText: "نام کاربری خود را وارد کنید"
            onEdited: (text) => root.bloc.setUsername(text)
            onAccepted: password.input.forceActiveFocus()
        }
        Item { width: 1; height: 2 }
        FieldLabel { text: "رمز عبور" }
        AuthField {
            id: password
            objectName: "signInPassword"
            width: parent.width
            label: "رمز عبور"
            placeholderText: "رمز عبور خود را وارد کنید"
            leftToRight: true
            echoMode: root.bloc && root.bloc.state.signInPasswordHidden ? TextInput.Password : TextInput.Normal
            onEdited: (text) => root.bloc.setPassword(text)
            onAccepted: {
                if (!root.busy)
                    root.bloc.submitLogin()
            }
            endButton: EyeButton {
                objectName: "signInEye"
                hidden: root.bloc ? root.bloc.state.signInPasswordHidden : true
                onClicked: root.bloc.setSignInPasswordHidden(!root.bloc.state.signInPasswordHidden)
            }
        }
        TextLinkButton {
            objectName: "forgotPassword"
            anchors.left: parent.left
            text: "فراموشی رمز عبور؟"
            enabled: !root.busy
            onClicked: root.forgotPasswordRequested()
        }
        PrimaryButton {
            objectName: "signInSubmit"
            width: parent.width
            text: "ورود"
            enabled: !root.busy
            onClicked: root.bloc.submitLogin()
        }
    }

    // Mobile-code method.
    Column {
        objectName: "mobileForm"
        width: parent.width
        spacing: Theme.space8
        visible: root.bloc && root.bloc.state.method === AuthBloc.MobileMethod

        FieldLabel { text: "شماره موبایل" }
        Row {
            width: parent.width
            spacing: Theme.space8
            AuthField {
                id: phone
                objectName: "signInPhone"
                width: parent.width - sendCode.width - parent.spacing
                label: "شماره موبایل"
                placeholderText: "۰۹۱۲۳۴۵۶۷۸۹"
                leftToRight: true
                inputMethodHints: Qt.ImhDialableCharactersOnly
                text: root.bloc ? root.bloc.state.mobile : ""
                onEdited: (text) => root.bloc.setMobile(text)
                onAccepted: {
                    if (!root.busy && root.bloc.state.countdown === 0)
                        root.bloc.submitSendOtp()
                }
            }
            SecondaryButton {
                id: sendCode
                objectName: "sendCode"
                active: !root.busy && root.bloc && root.bloc.state.countdown === 0
                onTriggered: root.bloc.submitSendOtp()
            }
        }

        Column {
            objectName: "codeForm"
            width: parent.width
            spacing: Theme.space8
            visible: root.bloc && root.bloc.state.codeSent

            Item { width: 1; height: 2 }
            FieldLabel { text: "کد تایید" }
            OtpBoxes {
                objectName: "otpBoxes"
                width: parent.width
                bloc: root.bloc
            }
            Row {
                width: parent.width
                spacing: Theme.space6
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: "کد را دریافت نکردید؟"
                    textFormat: Text.PlainText
                    color: Theme.desktopMutedColor
                    font.pixelSize: Theme.bodyMedium
                }
                TextLinkButton {
                    objectName: "resendCode"
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.bloc ? root.bloc.state.resendLabel : ""
                    enabled: !root.busy && root.bloc && root.bloc.state.countdown === 0
                    onClicked: root.bloc.submitSendOtp()
                }
            }
            PrimaryButton {
                objectName: "verifySubmit"
                width: parent.width
                text: "ورود"
                enabled: !root.busy
                onClicked: root.bloc.submitVerifyOtp()
            }
        }
    }

    Item { width: 1; height: 4 }
    OrDivider { width: parent.width; text: "یا ورود با" }
    SocialButton {
        objectName: "googleSignIn"
        width: parent.width
        onClicked: root.bloc.signInWithGoogle()
    }
}
