import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.auth

// The sign-up form.
Column {
    id: root

    property AuthBloc bloc
    property bool busy: false

    spacing: Theme.space8

    function push() {
        root.bloc.setSignUp(username.text, email.text, password.text, phone.text)
    }

    FieldLabel { text: "نام کاربری" }
    AuthField {
        id: username
        objectName: "signUpUsername"
        width: parent.width
        label: "نام کاربری"
        placeholderText: "یک نام کاربری انتخاب کنید"
        onEdited: root.push()
        onAccepted: email.input.forceActiveFocus()
    }
    FieldLabel { text: "ایمیل" }
    AuthField {
        id: email
        objectName: "signUpEmail"
        width: parent.width
        label: "ایمیل"
        placeholderText: "name@example.com"
        leftToRight: true
        inputMethodHints: Qt.ImhEmailCharactersOnly
        onEdited: root.push()
        onAccepted: password.input.forceActiveFocus()
    }
    FieldLabel { text: "رمز عبور" }
    AuthField {
        id: password
        objectName: "signUpPassword"
        width: parent.width
        // Advisory only: nothing here tests the length.
        label: "رمز عبور"
        placeholderText: "حداقل ۸ کاراکتر"
        leftToRight: true
        echoMode: root.bloc && root.bloc.state.signUpPasswordHidden ? TextInput.Password : TextInput.Normal
        onEdited: root.push()
        onAccepted: phone.input.forceActiveFocus()
        endButton: EyeButton {
            objectName: "signUpEye"
            hidden: root.bloc ? root.bloc.state.signUpPasswordHidden : true
            onClicked: root.bloc.setSignUpPasswordHidden(!root.bloc.state.signUpPasswordHidden)
        }
    }
    FieldLabel { text: "شماره موبایل "; suffix: "(اختیاری)" }
    AuthField {
        id: phone
        objectName: "signUpPhone"
        width: parent.width
        label: "شماره موبایل"
        placeholderText: "۰۹۱۲۳۴۵۶۷۸۹"
        leftToRight: true
        inputMethodHints: Qt.ImhDialableCharactersOnly
        onEdited: root.push()
        // The last field sends the form (nothing happens until the terms are accepted).
        onAccepted: root.bloc.submitRegister()
    }

    // The terms row: a tap anywhere on it toggles the tick.
    Item {
        id: termsRow
        objectName: "termsRow"
        width: parent.width
        height: Math.max(tick.height, terms.implicitHeight) + 12
        // Reached by Tab; Space or Enter ticks it as a click does.
        activeFocusOnTab: true
        Keys.onSpacePressed: root.bloc.toggleTerms()
        Keys.onReturnPressed: root.bloc.toggleTerms()
        Keys.onEnterPressed: root.bloc.toggleTerms()
        Accessible.role: Accessible.CheckBox
        Accessible.name: "قوانین و مقررات و حریم خصوصی زلمورا را می‌پذیرم"
        Accessible.checkable: true
        Accessible.checked: !!root.bloc && root.bloc.state.termsAccepted
        Accessible.onToggleAction: root.bloc.toggleTerms()
        Accessible.onPressAction: root.bloc.toggleTerms()
        Rectangle {
            id: tick
            objectName: "termsTick"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 20
            height: 20
            radius: Theme.radius5
            color: root.bloc && root.bloc.state.termsAccepted ? Theme.blueColor : "transparent"
            border.width: termsRow.activeFocus ? 2 : (root.bloc && root.bloc.state.termsAccepted ? 0 : 1.5)
            border.color: termsRow.activeFocus ? "white" : Theme.color6A6A78
            Image {
                anchors.centerIn: parent
                width: 14
                height: 14
                sourceSize: Qt.size(28, 28)
                visible: root.bloc && root.bloc.state.termsAccepted
                source: ZelmoraAssets.image("ic_check.svg")
            }
        }
        Text {
            id: terms
            anchors.left: tick.right
            anchors.leftMargin: Theme.space10
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            wrapMode: Text.WordWrap
            textFormat: Text.StyledText
            color: Theme.labelColor
            font.pixelSize: Theme.bodyMedium
            text: "قوانین و مقررات و <font color=\"" + Theme.blueColor + "\"><b>حریم خصوصی</b></font> زلمورا را می‌پذیرم"
        }
        MouseArea {
            anchors.fill: parent
            cursorShape: Qt.PointingHandCursor
            onClicked: root.bloc.toggleTerms()
        }
    }

    PrimaryButton {
        objectName: "signUpSubmit"
        width: parent.width
        text: "ایجاد حساب کاربری"
        // A running request does not disable it.
        enabled: root.bloc && root.bloc.state.termsAccepted
        onClicked: root.bloc.submitRegister()
    }

    Item { width: 1; height: 4 }
    OrDivider { width: parent.width; text: "یا ثبت‌نام با" }
    SocialButton {
        objectName: "googleSignUp"
        width: parent.width
        onClicked: root.bloc.signInWithGoogle()
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        spacing: Theme.space2
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "قبلاً حساب کاربری ساخته‌اید؟ "
            textFormat: Text.PlainText
            color: Theme.desktopMutedColor
            font.pixelSize: Theme.bodyMedium
        }
        TextLinkButton {
            objectName: "backToSignIn"
            anchors.verticalCenter: parent.verticalCenter
            text: "ورود"
            onClicked: root.bloc.selectTab(AuthBloc.SignInTab)
        }
    }
}
