import QtQuick
import Zelmora.core

// The installer's download: no cancel, no skip.
UpdateDialogCard {
    id: root

    property string versionName
    property real received: 0
    property real total: 0
    property int percent: 0
    // Filled part of the bar, 0..1.
    property real fraction: 0
    property string sizeText

    UpdateHeaderTitle {}

    UpdateHeaderBody {
        versionName: root.versionName
    }

    Rectangle {
        objectName: "updateProgressTrack"
        width: parent ? parent.width : 0
        height: 4
        radius: Theme.radius2
        color: Theme.color2E2E2E

        Rectangle {
            objectName: "updateProgressFill"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: parent.width * Math.max(0, Math.min(1, root.fraction))
            radius: Theme.radius2
            color: Theme.blueColor
        }
    }

    Item {
        width: parent ? parent.width : 0
        height: Math.max(sizeLabel.implicitHeight, stateLabel.implicitHeight)

        Text {
            id: sizeLabel
            objectName: "updateSizeText"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            text: root.sizeText
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.6)
            font.family: Theme.vazirFamily
            font.pixelSize: Theme.fontSize13
        }
        Text {
            id: stateLabel
            objectName: "updateStateText"
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "درحال دانلود ..."
            textFormat: Text.PlainText
            color: Qt.rgba(1, 1, 1, 0.6)
            font.family: Theme.vazirFamily
            font.pixelSize: Theme.fontSize13
        }
    }

    UpdatePrimaryButton {
        objectName: "updateDownloadingButton"
        enabled: false
        text: "درحال دانلود"
    }
}
