import QtQuick
import Zelmora.core
import Zelmora.core.widgets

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
    TextButton {
        objectName: "collectionRetry"
        anchors.horizontalCenter: parent.horizontalCenter
        label: "تلاش مجدد"
        onClicked: root.retry()
    }
}
