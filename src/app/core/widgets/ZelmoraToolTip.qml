import QtQuick
import QtQuick.Controls
import Zelmora.core

// The application's tooltip: after the pointer rests 400 ms, a dark box with corner radius 4 and the
// text in white, 12, in the application's font.
ToolTip {
    id: root

    delay: Theme.tooltipDelay
    leftPadding: Theme.tooltipPaddingHorizontal
    rightPadding: Theme.tooltipPaddingHorizontal
    topPadding: Theme.tooltipPaddingVertical
    bottomPadding: Theme.tooltipPaddingVertical

    contentItem: Text {
        objectName: "toolTipText"
        text: root.text
        textFormat: Text.PlainText
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: Theme.tooltipTextSize
        LayoutMirroring.enabled: true
    }

    background: Rectangle {
        objectName: "toolTipBox"
        color: Theme.tooltipColor
        radius: Theme.tooltipRadius
    }
}
