import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.auth

// The form for a new ticket: its department, its title and what the matter is.
Rectangle {
    id: card
    objectName: "newTicketCard"

    // Department records, in the service's order.
    property var departments: []
    // -1 when none is chosen.
    property int selectedDepartment: -1
    property bool submitting: false

    signal departmentChosen(int id)
    signal submitted(string title, string body)

    function clearFields() {
        titleField.clear()
        bodyField.clear()
    }

    function submit() {
        if (card.submitting)
            return
        card.forceActiveFocus()
        card.submitted(titleField.text, bodyField.text)
    }

    // The drop-down follows the bloc's choice; a cleared choice shows the hint again.
    function showChoice() { department.currentIndex = department.indexOfValue(card.selectedDepartment) }
    onSelectedDepartmentChanged: showChoice()
    onDepartmentsChanged: Qt.callLater(showChoice)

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

    Column {
        id: fields
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.space24 }
        spacing: Theme.space10

        FieldLabel { text: "موضوع تیکت" }

        ComboBox {
            id: department
            objectName: "ticketDepartment"
            width: parent.width
            height: 48
            model: card.departments
            textRole: "name"
            valueRole: "id"
            currentIndex: -1
            displayText: currentIndex < 0 ? "انتخاب موضوع پشتیبانی (مالی، فنی، اکانت...)" : currentText
            font.family: "dana"
            font.pixelSize: Theme.fontSize15
            palette.buttonText: currentIndex < 0 ? Theme.white40 : "white"
            background: Rectangle {
                radius: Theme.radius10
                color: Theme.fieldColor
                border.width: 1
                border.color: department.activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
            }
            delegate: ItemDelegate {
                required property var modelData
                required property int index
                width: department.width
                contentItem: Text {
                    text: modelData["name"]
                    textFormat: Text.PlainText
                    horizontalAlignment: Text.AlignRight
                    color: "white"
                    font.family: "dana"
                    font.pixelSize: Theme.fontSize15
                }
                highlighted: department.highlightedIndex === index
                background: Rectangle {
                    color: parent.highlighted ? Qt.rgba(1, 1, 1, 0.08) : "transparent"
                    radius: Theme.radius8
                }
            }
            // The list on the page's dark colours: the default light popup hid the white names.
            popup.background: Rectangle {
                objectName: "ticketDepartmentPopup"
                radius: Theme.radius10
                color: Theme.color16161F
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.1)
            }
            onActivated: (index) => card.departmentChosen(valueAt(index))
        }

        FieldLabel { text: "عنوان تیکت" }

        TextField {
            id: titleField
            objectName: "ticketTitle"
            width: parent.width
            height: 48
            placeholderText: "مثال: عدم لود زیرنویس سریال"
            placeholderTextColor: Theme.white40
            color: "white"
            font.family: "dana"
            font.pixelSize: Theme.fontSize15
            horizontalAlignment: TextInput.AlignLeft
            leftPadding: Theme.space14
            rightPadding: Theme.space14
            KeyNavigation.tab: bodyField
            background: Rectangle {
                radius: Theme.radius10
                color: Theme.fieldColor
                border.width: 1
                border.color: titleField.activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
            }
        }

        FieldLabel { text: "توضیحات تیکت" }

        ScrollView {
            id: bodyScroll
            // The wheel is the page's until the text runs past the field.
            wheelEnabled: contentHeight > availableHeight
            width: parent.width
            readonly property real lineHeight: bodyMetrics.height
            // From 5 to 8 lines; beyond that the field scrolls.
            height: Math.min(Math.max(bodyField.contentHeight, 5 * lineHeight), 8 * lineHeight) + 28

            FontMetrics { id: bodyMetrics; font: bodyField.font }

            TextArea {
                id: bodyField
                objectName: "ticketBody"
                placeholderText: "لطفاً جزییات مشکل خود را بنویسید..."
                placeholderTextColor: Theme.white40
                color: "white"
                wrapMode: TextEdit.Wrap
                font.family: "dana"
                font.pixelSize: Theme.fontSize15
                horizontalAlignment: TextEdit.AlignLeft
                leftPadding: Theme.space14
                rightPadding: Theme.space14
                topPadding: Theme.space14
                bottomPadding: Theme.space14
                Accessible.name: "توضیحات تیکت"
                // Tab leaves the field (Enter starts a new line in it).
                KeyNavigation.priority: KeyNavigation.BeforeItem
                KeyNavigation.tab: submitButton
                KeyNavigation.backtab: titleField
                background: Rectangle {
                    radius: Theme.radius10
                    color: Theme.fieldColor
                    border.width: 1
                    border.color: bodyField.activeFocus ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.1)
                }
            }
        }

        Item { width: 1; height: 6 }

        FocusableButton {
            id: submitButton
            objectName: "ticketSubmit"
            width: parent.width
            height: 48
            radius: Theme.radius10
            color: Theme.blueColor
            opacity: submitButton.hovered && !card.submitting ? 0.9 : 1
            accessibleName: "ارسال تیکت پشتیبانی"
            onClicked: if (!card.submitting) card.submit()

            Text {
                anchors.centerIn: parent
                visible: !card.submitting
                text: "ارسال تیکت پشتیبانی"
                color: "white"
                font.family: "dana"
                font.pixelSize: Theme.fontSize15
                font.weight: Font.Bold
            }

            BusyIndicator {
                objectName: "ticketSubmitting"
                anchors.centerIn: parent
                width: 24
                height: 24
                visible: card.submitting
                running: visible
            }
        }
    }
}
