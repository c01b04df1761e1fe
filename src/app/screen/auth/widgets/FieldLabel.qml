import QtQuick
import Zelmora.core

// The grey label above a field; `suffix` adds a greyer part after it.
Row {
    id: root
    property string text
    property string suffix

    // As wide as its column, so that it starts at the reading start.
    width: parent ? parent.width : implicitWidth
    spacing: 0
    Text {
        text: root.text
        textFormat: Text.PlainText
        color: Theme.labelColor
        font.pixelSize: Theme.bodyMedium
    }
    Text {
        visible: root.suffix.length > 0
        text: root.suffix
        textFormat: Text.PlainText
        color: Theme.desktopMutedColor
        font.pixelSize: Theme.bodyMedium
    }
}
