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
    padding: Theme.space24
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside

    Overlay.modal: Rectangle { color: Theme.black60 }

    background: Rectangle {
        radius: Theme.radius18
        color: Theme.panelColor
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    contentItem: ColumnLayout {
        // A popup is not an item: its content root carries the right-to-left mirroring.
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: Theme.space16

        Text {
            objectName: "paymentNotOpenedMessage"
            Layout.fillWidth: true
            text: "صفحه پرداخت در مرورگر باز نشد"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.family: Theme.danaFamily
            font.pixelSize: Theme.fontSize16
            font.bold: true
        }

        // The address reads left to right inside the mirrored dialog.
        Rectangle {
            Layout.fillWidth: true
            implicitHeight: addressField.implicitHeight + 20
            radius: Theme.radius10
            color: Theme.color1E1E2C
            border.width: 1
            border.color: Qt.rgba(1, 1, 1, 0.12)

            TextEdit {
                id: addressField
                objectName: "paymentAddress"
                LayoutMirroring.enabled: false
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                anchors.margins: Theme.space10
                text: root.address
                readOnly: true
                selectByMouse: true
                wrapMode: TextEdit.WrapAnywhere
                horizontalAlignment: TextEdit.AlignLeft
                textFormat: TextEdit.PlainText
                color: Theme.colorDDE3EA
                selectionColor: Theme.blueColor
                font.pixelSize: Theme.fontSize13
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: Theme.space8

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
                fill: Theme.color2A2A33
                borderColor: Theme.color3A3A45
                textColor: Theme.colorB8B8C4
                onClicked: root.close()
            }
        }
    }
}
