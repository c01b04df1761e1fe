import QtQuick
import Zelmora.core
import Zelmora.screen.post_details

// One fact of a source card: nothing when the value is empty, else the label and ": " in bold
// accent, then the value in white, its sizes and codes reading left to right.
Text {
    property string label
    property string value
    visible: value !== ""
    width: parent ? parent.width : implicitWidth
    wrapMode: Text.Wrap
    textFormat: Text.StyledText
    // Mirrored to the right like every other line of the panel.
    horizontalAlignment: Text.AlignLeft
    color: "white"
    font.family: Theme.fontFamily
    font.pixelSize: Theme.fontSize14
    text: "<b><font color=\"" + Theme.blueColor + "\">" + escaped(label) + ": </font></b>" + escaped(PostDetailsFormat.isolateLatinRuns(value))
    function escaped(s) {
        return s.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
    }
}
