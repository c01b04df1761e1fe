import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.subscription

// The payment page did not open in the browser (a desktop without one): says so and offers the
// address, selectable and with a button that copies it. show(url) opens it.
Popup {
    id: root
    objectName: "paymentNotOpenedDialog"

    property SubscriptionBloc bloc
    property string address: ""
    property bool copied: false

    function show(url) {
        address = url
        copied = false
        open()
    }

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: Math.min(480, (parent ? parent.width : 480) - 32)
    modal: true
    dim: true
    focus: true
    padding: 24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle { color: "#99000000" }

    background: Rectangle {
        radius: 18
        color: "#131321"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    contentItem: ColumnLayout {
        // A popup is not an item: its content root carries the right-to-left mirroring.
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: 16

        Text {
            objectName: "paymentNotOpenedMessage"
            Layout.fillWidth: true
            text: "صفحه پرداخت در مرورگر باز نشد"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.family: Theme.danaFamily
            font.pixelSize: 16
            font.bold: true
        }

        // The address reads left to right inside the mirrored dialog.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: addressField.implicitHeight + 20
            radius: 10
            color: "#1E1E2C"
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)

            TextEdit {
                id: addressField
                objectName: "paymentAddress"
                LayoutMirroring.enabled: false
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: 10
                text: root.address
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                horizontalAlignment: TextEdit.AlignLeft
                textFormat: TextEdit.PlainText
                color: "#DDE3EA"
                selectionColor: Theme.blueColor
                font.pixelSize: 13
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            FocusableButton {
                look: FocusableButton.Filled
                objectName: "copyPaymentAddress"
                label: root.copied ? "کپی شد" : "کپی لینک"
                fill: Theme.blueColor
                borderColor: Theme.blueColor
                onClicked: {
                    if (root.bloc) {
                        root.bloc.copyAddress(root.address)
                        root.copied = true
                    }
                }
            }
            FocusableButton {
                look: FocusableButton.Filled
                objectName: "closePaymentNotOpened"
                label: "بستن"
                fill: "#2A2A33"
                borderColor: "#3A3A45"
                textColor: "#B8B8C4"
                onClicked: root.close()
            }
        }
    }
}
