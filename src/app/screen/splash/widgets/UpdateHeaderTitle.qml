import QtQuick
import Zelmora.core

Text {
    width: parent ? parent.width : implicitWidth
    horizontalAlignment: Text.AlignHCenter
    text: "بروزرسانی اپلیکیشن"
    textFormat: Text.PlainText
    color: Theme.colorF5EFE6
    font.family: Theme.danaFamily
    font.pixelSize: Theme.fontSize16
    font.bold: true
}
