import QtQuick
import Zelmora.core

// A comment's author at the start of the line and, at the other end, its date when it has one.
Item {
    id: root
    property string author
    property string date

    implicitHeight: Math.max(authorText.implicitHeight, dateText.implicitHeight)

    Text {
        id: authorText
        objectName: "commentAuthor"
        anchors.left: parent.left
        width: Math.min(implicitWidth, root.width - (dateText.visible ? dateText.implicitWidth + 16 : 0))
        text: root.author
        textFormat: Text.PlainText
        elide: Text.ElideRight
        maximumLineCount: 1
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize15
        font.bold: true
    }
    Text {
        id: dateText
        objectName: "commentDate"
        anchors.right: parent.right
        anchors.verticalCenter: authorText.verticalCenter
        visible: root.date !== ""
        text: root.date
        textFormat: Text.PlainText
        color: Theme.white50
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize12
    }
}
