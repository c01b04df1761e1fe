import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.screen.profile

// Signs a TV in to this account with the code the TV shows.
ProfileSettingsCard {
    id: root
    objectName: "profileTvTab"

    property ProfileBloc bloc: null

    function submit() {
        codeField.focus = false
        root.forceActiveFocus()
        root.bloc.tvRemoteLogin(codeField.text)
    }

    title: "ورود با کد تلویزیون"

    Connections {
        target: root.bloc
        function onEffect(effect) {
            if (effect.kind === EffectKind.Message && !effect.isError && effect.text.indexOf("ورود تلویزیون") >= 0)
                codeField.text = ""
        }
    }

    Text {
        width: parent.width
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
        text: "کد نمایش\u200cداده\u200cشده روی تلویزیون را وارد کنید تا حساب شما روی آن دستگاه وارد شود."
        color: Theme.white70
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize14
    }

    Text {
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        text: "کد ورود"
        color: Theme.white80
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize13
    }

    TextField {
        id: codeField
        objectName: "tvCode"
        // At the start of the line (mirrored: the right).
        anchors.left: parent.left
        width: Math.min(parent.width, 420)
        height: 52
        placeholderText: "کد را وارد کنید"
        placeholderTextColor: Theme.white40
        horizontalAlignment: TextInput.AlignHCenter
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize20
        font.bold: true
        // Spacing only for the code: spaced Persian letters (the placeholder) no longer join.
        font.letterSpacing: text.length > 0 ? 6 : 0
        // Spaces and line breaks typed or pasted never stay.
        onTextChanged: {
            const kept = ProfileView.withoutSpaces(text)
            if (kept !== text)
                text = kept
        }
        onAccepted: root.submit()
        background: Rectangle {
            radius: Theme.radius10
            color: Theme.fieldColor
            border.width: 1
            border.color: codeField.activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
        }
    }

    ProfileButton {
        objectName: "tvSubmit"
        text: "تأیید و ورود تلویزیون"
        onClicked: root.submit()
    }
}
