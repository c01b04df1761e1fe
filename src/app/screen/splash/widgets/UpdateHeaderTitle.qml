import QtQuick
import Zelmora.core

Text {
    width: parent ? parent.width : implicitWidth
    horizontalAlignment: Text.AlignHCenter
    text: "بروزرسانی اپلیکیشن"
    textFormat: Text.PlainText
    color: "#F5EFE6"
    font.family: Theme.danaFamily
    font.pixelSize: 16
    font.bold: true
}
