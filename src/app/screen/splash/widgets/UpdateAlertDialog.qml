import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The update offer. A required update has no way past it.
UpdateDialogCard {
    id: root

    property string versionName
    property string description
    property bool updateRequired: false

    signal updateRequested()
    signal skipRequested()

    UpdateHeaderTitle {}

    UpdateHeaderBody {
        versionName: root.versionName
    }

    UpdateBodyText {
        objectName: "updateDescription"
        visible: root.description.trim().length > 0
        text: root.description
    }

    UpdateBodyText {
        objectName: "updateRequiredText"
        visible: root.updateRequired
        text: "این بروز رسانی اجباریست."
    }

    // The keyboard starts on the update button.
    function takeKeyboard() {
        (root.updateRequired ? updateAlone : updateBeside).forceActiveFocus(Qt.TabFocusReason)
    }

    UpdatePrimaryButton {
        id: updateAlone
        objectName: "updateButtonAlone"
        visible: root.updateRequired
        text: "بروزرسانی"
        onClicked: root.updateRequested()
    }

    Row {
        id: actions
        visible: !root.updateRequired
        width: parent ? parent.width : 0
        spacing: Theme.space10

        UpdatePrimaryButton {
            id: updateBeside
            objectName: "updateButton"
            width: (actions.width - actions.spacing) / 2
            text: "بروزرسانی"
            onClicked: root.updateRequested()
        }

        FocusableButton {
            width: (actions.width - actions.spacing) / 2
            height: 38
            radius: Theme.radius10
            mouseArea.objectName: "skipArea"
            accessibleName: "بی خیالش!"
            onClicked: root.skipRequested()

            Text {
                objectName: "skipButton"
                anchors.centerIn: parent
                text: "بی خیالش!"
                textFormat: Text.PlainText
                color: Theme.blueColor
                font.family: Theme.danaFamily
                font.pixelSize: Theme.fontSize14
                font.bold: true
            }
        }
    }
}
