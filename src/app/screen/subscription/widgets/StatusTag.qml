import QtQuick

// A green pill with one text.
Rectangle {
    property string label

    width: tagText.implicitWidth + 20
    height: tagText.implicitHeight + 8
    radius: height / 2
    color: "#1A22C55E"
    border.width: 1
    border.color: "#404ADE80"

    Text {
        id: tagText
        anchors.centerIn: parent
        text: parent.label
        color: "#4ADE80"
        font.family: "dana"
        font.pixelSize: 13
    }
}
