import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// The discount field and its button. The field keeps its text whatever the outcome.
Row {
    id: row
    objectName: "discountRow"

    property bool verifying: false
    property bool applied: false
    readonly property alias text: field.text

    signal apply(string code)

    function submit() {
        if (!row.verifying)
            row.apply(field.text)
    }

    spacing: Theme.space12
    height: 48

    TextField {
        id: field
        objectName: "discountField"
        width: row.width - button.width - row.spacing
        height: parent.height
        enabled: !row.verifying
        placeholderText: "کد تخفیف دارید؟ اینجا وارد کنید ..."
        placeholderTextColor: Theme.white40
        color: "white"
        font.family: "dana"
        font.pixelSize: Theme.fontSize15
        horizontalAlignment: TextInput.AlignLeft
        leftPadding: Theme.space14
        rightPadding: Theme.space14
        // A code has no blanks: whatever is typed or pasted loses them.
        onTextEdited: {
            if (/\s/.test(text))
                text = text.replace(/\s+/g, "")
        }
        onAccepted: row.submit()
        background: Rectangle {
            radius: Theme.radius10
            color: Theme.fieldColor
            border.width: 1
            border.color: row.applied ? Theme.successColor : (field.activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1))
        }
    }

    FocusableButton {
        id: button
        objectName: "discountApply"
        accessibleName: row.applied ? "اعمال مجدد" : "اعمال کد"
        onClicked: if (!row.verifying) row.submit()
        width: 120
        height: parent.height
        radius: Theme.radius10
        color: Theme.blueColor
        opacity: button.hovered && !row.verifying ? 0.9 : 1

        Text {
            anchors.centerIn: parent
            visible: !row.verifying
            text: row.applied ? "اعمال مجدد" : "اعمال کد"
            color: "white"
            font.family: "dana"
            font.pixelSize: Theme.fontSize15
            font.weight: Font.Bold
        }

        BusyIndicator {
            objectName: "discountVerifying"
            anchors.centerIn: parent
            width: 24
            height: 24
            visible: row.verifying
            running: visible
        }
    }
}
