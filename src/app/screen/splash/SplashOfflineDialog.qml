import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The offline notice over the dimmed splash. No retry and no close: the user leaves through one of
// its two buttons or quits.
Rectangle {
    id: root

    // Why the start failed, when the program knows it (no configuration address); empty: not shown.
    property string details: ""

    signal supportRequested()
    signal downloadsRequested()

    color: Qt.rgba(0, 0, 0, 0.55)
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    // The notice takes the keyboard: Tab walks its two buttons.
    onVisibleChanged: if (visible) supportButton.forceActiveFocus(Qt.TabFocusReason)
    Component.onCompleted: if (visible) supportButton.forceActiveFocus(Qt.TabFocusReason)

    // Nothing under the notice can be reached.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onWheel: (wheel) => { wheel.accepted = true }
    }

    Rectangle {
        id: card
        objectName: "offlineCard"
        anchors.centerIn: parent
        width: 455
        height: content.implicitHeight + 48
        radius: Theme.radius16
        color: Theme.dialogColor
        border.color: Qt.rgba(1, 1, 1, 0.08)

        Column {
            id: content
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.margins: Theme.space24
            spacing: Theme.space14

            Image {
                objectName: "offlineIcon"
                anchors.horizontalCenter: parent.horizontalCenter
                width: 110
                height: 110
                sourceSize.width: 110
                sourceSize.height: 110
                source: ZelmoraAssets.image("download/ic_cloud_offline.svg")
            }

            Text {
                objectName: "offlineTitle"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                text: "شما آفلاین هستید!"
                textFormat: Text.PlainText
                color: "white"
                font.family: Theme.danaFamily
                font.pixelSize: Theme.fontSize18
                font.bold: true
            }

            Text {
                objectName: "offlineText"
                width: parent.width
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                text: "می‌توانید محتوای از قبل دانلود شده را تماشا\nیا برای رفع مشکل با پشتیبانی در ارتباط باشید!"
                textFormat: Text.PlainText
                color: Qt.rgba(1, 1, 1, 0.7)
                font.family: Theme.vazirFamily
                font.pixelSize: Theme.fontSize14
            }

            Text {
                objectName: "offlineDetails"
                width: parent.width
                visible: root.details !== ""
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                text: root.details
                textFormat: Text.PlainText
                color: Theme.accentColor
                font.family: Theme.vazirFamily
                font.pixelSize: Theme.fontSize13
            }

            Item {
                width: 1
                height: 4
            }

            Row {
                id: buttons
                width: parent.width
                spacing: Theme.space12

                FocusableButton {
                    id: supportButton
                    objectName: "offlineSupportButton"
                    mouseArea.objectName: "offlineSupportArea"
                    accessibleName: "ارتباط با پشتیبانی"
                    onClicked: root.supportRequested()
                    width: (buttons.width - buttons.spacing) / 2
                    height: 42
                    radius: Theme.radius10
                    color: supportButton.hovered ? Qt.rgba(1, 1, 1, 0.06) : "transparent"
                    border.color: Qt.rgba(1, 1, 1, 0.5)
                    border.width: 1

                    Text {
                        anchors.centerIn: parent
                        text: "ارتباط با پشتیبانی"
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Theme.danaFamily
                        font.pixelSize: Theme.fontSize14
                        font.bold: true
                    }
                }

                FocusableButton {
                    id: downloadsButton
                    objectName: "offlineDownloadsButton"
                    mouseArea.objectName: "offlineDownloadsArea"
                    accessibleName: "دانلود ها"
                    onClicked: root.downloadsRequested()
                    width: (buttons.width - buttons.spacing) / 2
                    height: 42
                    radius: Theme.radius10
                    color: downloadsButton.hovered ? Qt.lighter(Theme.blueColor, 1.1) : Theme.blueColor

                    Text {
                        anchors.centerIn: parent
                        text: "دانلود ها"
                        textFormat: Text.PlainText
                        color: "white"
                        font.family: Theme.danaFamily
                        font.pixelSize: Theme.fontSize14
                        font.bold: true
                    }
                }
            }
        }
    }
}
