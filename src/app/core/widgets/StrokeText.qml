import QtQuick

// Text with an outline: copies of the text in the stroke colour, shifted around a circle of
// `strokeWidth`, sit behind the text itself. Text is drawn as plain text (subtitles, user text).
Item {
    id: root

    property string text
    property font font
    property color color: "white"
    property real strokeWidth: 3
    property color strokeColor: "black"
    property int horizontalAlignment: Text.AlignHCenter
    property real textScale: 1.0
    property int wrapMode: Text.Wrap

    readonly property font scaledFont: Qt.font({
        family: font.family,
        pixelSize: Math.max(1, Math.round((font.pixelSize > 0 ? font.pixelSize : 14) * textScale)),
        weight: font.weight,
        italic: font.italic
    })

    implicitWidth: front.implicitWidth
    implicitHeight: front.implicitHeight

    Repeater {
        model: root.strokeWidth > 0 ? 16 : 0

        Text {
            required property int index
            width: root.width
            x: Math.cos(index * Math.PI / 8) * root.strokeWidth
            y: Math.sin(index * Math.PI / 8) * root.strokeWidth
            text: root.text
            textFormat: Text.PlainText
            font: root.scaledFont
            color: root.strokeColor
            horizontalAlignment: root.horizontalAlignment
            wrapMode: root.wrapMode
            Accessible.ignored: true
        }
    }

    Text {
        id: front
        objectName: "strokeTextFront"
        width: root.width
        text: root.text
        textFormat: Text.PlainText
        font: root.scaledFont
        color: root.color
        horizontalAlignment: root.horizontalAlignment
        wrapMode: root.wrapMode
    }
}
