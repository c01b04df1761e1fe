import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.auth

// The form for a new request: the kind of title, its name and its year.
Rectangle {
    id: card
    objectName: "newRequestCard"

    // -1 when none is chosen.
    property int selectedType: -1
    property bool submitting: false

    signal typeChosen(int type)
    signal submitted(string title, string release)

    function clearFields() {
        titleField.clear()
        yearField.clear()
    }

    function submit() {
        if (card.submitting)
            return
        // The fields give up the keyboard before the request goes.
        card.forceActiveFocus()
        card.submitted(titleField.text, yearField.text)
    }

    implicitHeight: fields.implicitHeight + 48
    radius: Theme.radius16
    color: Theme.panelColor
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.06)

    component FieldLabel: Text {
        width: parent.width
        horizontalAlignment: Text.AlignLeft
        color: Theme.white80
        font.family: "dana"
        font.pixelSize: Theme.fontSize14
    }

    component InputField: TextField {
        width: parent.width
        height: 48
        color: "white"
        placeholderTextColor: Theme.white40
        font.family: "dana"
        font.pixelSize: Theme.fontSize15
        // Mirrored: the start of a right-to-left line.
        horizontalAlignment: TextInput.AlignLeft
        leftPadding: Theme.space14
        rightPadding: Theme.space14
        background: Rectangle {
            radius: Theme.radius10
            color: Theme.fieldColor
            border.width: 1
            border.color: parent.activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
        }
    }

    Column {
        id: fields
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.space24 }
        spacing: Theme.space10

        FieldLabel { text: "نوع درخواست" }

        ComboBox {
            id: typeBox
            objectName: "requestType"
            width: parent.width
            height: 48
            model: ["فیلم", "سریال"]
            currentIndex: card.selectedType
            displayText: currentIndex < 0 ? "انتخاب نوع (فیلم یا سریال)" : currentText
            font.family: "dana"
            font.pixelSize: Theme.fontSize15
            palette.buttonText: currentIndex < 0 ? Theme.white40 : "white"
            background: Rectangle {
                radius: Theme.radius10
                color: Theme.fieldColor
                border.width: 1
                border.color: typeBox.activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
            }
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                width: typeBox.width
                contentItem: Text {
                    text: modelData
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignRight
                    color: "white"
                    font.family: "dana"
                    font.pixelSize: Theme.fontSize15
                }
                highlighted: typeBox.highlightedIndex === index
                background: Rectangle {
                    color: parent.highlighted ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                    radius: Theme.radius8
                }
            }
            // The list on the page's dark colours, as the rest of the form.
            popup.background: Rectangle {
                radius: Theme.radius10
                color: Theme.color16161F
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.1)
            }
            onActivated: (index) => card.typeChosen(index)
        }

        FieldLabel { text: "عنوان فیلم یا سریال" }

        InputField {
            id: titleField
            objectName: "requestTitle"
            placeholderText: "مثال: Breaking Bad"
            KeyNavigation.tab: yearField
            onAccepted: yearField.forceActiveFocus()
        }

        FieldLabel { text: "سال انتشار" }

        InputField {
            id: yearField
            objectName: "requestYear"
            placeholderText: "مثال: 2008"
            inputMethodHints: Qt.ImhDigitsOnly
            onAccepted: card.submit()
        }

        Item { width: 1; height: 6 }

        FocusableButton {
            id: submitButton
            objectName: "requestSubmit"
            width: parent.width
            height: 48
            radius: Theme.radius10
            color: Theme.blueColor
            opacity: submitButton.hovered && !card.submitting ? 0.9 : 1
            accessibleName: "ارسال درخواست"
            onClicked: if (!card.submitting) card.submit()

            Text {
                anchors.centerIn: parent
                visible: !card.submitting
                text: "ارسال درخواست"
                color: "white"
                font.family: "dana"
                font.pixelSize: Theme.fontSize15
                font.weight: Font.Bold
            }

            BusyIndicator {
                objectName: "requestSubmitting"
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: card.submitting
                running: visible
                palette.dark: "white"
            }

        }
    }
}
