import QtQuick
import QtQuick.Controls
import Zelmora.core

// A collection whose first page failed: the message and "تلاش مجدد".
Column {
    id: root
    property string message
    signal retry()

    spacing: Theme.space12

    Text {
        objectName: "collectionErrorMessage"
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, root.parent ? root.parent.width - 32 : implicitWidth)
        text: root.message
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignHCenter
        color: Theme.white60
        font.pixelSize: Theme.fontSize15
    }
    Button {
        objectName: "collectionRetry"
        anchors.horizontalCenter: parent.horizontalCenter
        flat: true
        text: "تلاش مجدد"
        palette.buttonText: Theme.blueColor
        onClicked: root.retry()
    }
}
