import QtQuick
import Zelmora.core

Text {
    width: parent ? parent.width : implicitWidth
    horizontalAlignment: Text.AlignHCenter
    wrapMode: Text.Wrap
    textFormat: Text.PlainText
    color: Qt.rgba(1, 1, 1, 0.6)
    font.family: Theme.vazirFamily
    font.pixelSize: Theme.fontSize14
}
