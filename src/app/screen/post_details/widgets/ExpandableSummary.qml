import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The summary after "خلاصه داستان: ", four lines at most until expanded; the toggle shows while the
// text overflows or is expanded. Another summary starts collapsed again.
Column {
    id: root
    objectName: "expandableSummary"

    property string summary
    property bool expanded: false
    readonly property bool overflows: summaryText.truncated

    spacing: Theme.space6
    onSummaryChanged: root.expanded = false

    Text {
        id: summaryText
        objectName: "summaryText"
        width: root.width
        text: "خلاصه داستان: " + root.summary
        textFormat: Text.PlainText
        // Between words, or inside a word too long for a line (the service's text may hold one).
        wrapMode: Text.Wrap
        horizontalAlignment: Text.AlignJustify
        maximumLineCount: root.expanded ? 1000 : 4
        elide: Text.ElideRight
        lineHeight: 1.4
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize14
    }

    FocusableButton {
        objectName: "summaryToggle"
        visible: root.overflows || root.expanded
        width: toggleRow.width
        height: toggleRow.height
        radius: Theme.radius4
        accessibleName: toggleText.text
        onClicked: root.expanded = !root.expanded
        Row {
            id: toggleRow
            spacing: Theme.space4
            Text {
                id: toggleText
                text: root.expanded ? "کمتر" : "ادامه"
                color: Theme.accentColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize13
            }
            Image {
                width: 16; height: 16; sourceSize: Qt.size(32, 32)
                anchors.verticalCenter: parent.verticalCenter
                source: ZelmoraAssets.image(root.expanded ? "ic_arrow_up.svg" : "ic_arrow_down.svg")
            }
        }
    }
}
