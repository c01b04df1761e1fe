import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// The device-limit dialog: pick one device to sign out of, or all of them (-1). It closes itself
// before reporting; a click outside closes it and reports nothing.
Popup {
    id: root
    objectName: "devicesAlert"

    // The devices (a list of `device`).
    property var devices: []
    signal selected(int index)

    anchors.centerIn: parent
    modal: true
    // Takes the keyboard: Tab walks the devices, Escape closes.
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    padding: Theme.space20
    // A popup sizes its content, not the other way round.
    contentWidth: 380

    function choose(index) {
        root.close()
        root.selected(index)
    }

    background: Rectangle {
        color: Theme.dialogColor
        radius: Theme.radius16
    }

    contentItem: Column {
        spacing: Theme.space14
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        Text {
            width: parent.width
            text: "سقف مجاز استفاده"
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.pixelSize: Theme.titleLarge
            font.bold: true
        }
        Text {
            width: parent.width
            text: "برای ورود به حساب کاربری خود باید از یکی از دستگاه های زیر خارج شوید"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 1.6
            color: "white"
            font.pixelSize: Theme.bodyMedium
        }
        Rectangle { width: parent.width; height: 1; color: Qt.rgba(1, 1, 1, 0.1) }

        ListView {
            id: list
            objectName: "deviceList"
            width: parent.width
            height: Math.min(contentHeight, 280)
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: root.devices
            delegate: FocusableButton {
                id: row
                required property var modelData
                required property int index
                objectName: "deviceRow:" + index
                width: list.width
                height: 48
                radius: Theme.radius8
                color: row.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
                accessibleName: ZelmoraCards.deviceName(modelData)
                focusRing.anchors.margins: Theme.space1
                onClicked: root.choose(index)
                onActiveFocusChanged: if (activeFocus) list.positionViewAtIndex(index, ListView.Contain)
                Row {
                    anchors.left: parent.left
                    anchors.leftMargin: Theme.space8
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: Theme.space10
                    Image {
                        objectName: "deviceIcon"
                        property string kind: ZelmoraCards.deviceIcon(modelData)
                        width: 22; height: 22; sourceSize: Qt.size(44, 44)
                        source: ZelmoraAssets.image("ic_device_" + kind + ".svg")
                    }
                    Text {
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, 260)
                        text: ZelmoraCards.deviceName(modelData)
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: "white"
                        font.pixelSize: Theme.bodyLarge
                    }
                }
            }
        }

        TextButton {
            objectName: "allDevices"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "خارج شوید از همه دستگاه ها"
            textColor: Theme.failedColor
            onClicked: root.choose(-1)
        }
    }
}
