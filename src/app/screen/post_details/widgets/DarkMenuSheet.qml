import QtQuick
import QtQuick.Controls
import Zelmora.core

// The choosers' bottom menu: a dark sheet rising from the window's bottom edge, one white row per
// choice, only as tall as its rows. A row answers its value; closing it otherwise dismisses.
Popup {
    id: root
    objectName: "darkMenuSheet"

    // chooserMenuChoice values: { value, label }.
    property var choices: []
    property bool answeredOnce: false
    signal answered(var value)
    signal dismissed()

    function choose(value) {
        if (root.answeredOnce)
            return
        root.answeredOnce = true
        root.close()
        root.answered(value)
    }

    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    onClosed: if (!root.answeredOnce) { root.answeredOnce = true; root.dismissed() }

    readonly property real windowWidth: parent ? parent.width : 800
    readonly property real windowHeight: parent ? parent.height : 600
    width: Math.min(windowWidth, 720)
    x: (windowWidth - width) / 2
    y: windowHeight - height
    height: Math.min(rows.implicitHeight + topPadding + bottomPadding, windowHeight * 0.7)
    topPadding: Theme.space12
    bottomPadding: Theme.space16
    leftPadding: 0
    rightPadding: 0

    Overlay.modal: Rectangle { color: Theme.black40 }

    enter: Transition {
        NumberAnimation { property: "y"; from: root.windowHeight; to: root.windowHeight - root.height; duration: 200; easing.type: Easing.OutCubic }
    }

    background: Rectangle {
        color: Theme.color1C1C22
        radius: Theme.radius18
        // Only the top corners are rounded.
        Rectangle {
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            height: parent.radius
            color: parent.color
        }
    }

    // From the keyboard: Up and Down move the highlight, Enter chooses, Escape dismisses.
    property int current: 0
    onOpened: { root.current = 0; sheetBody.forceActiveFocus() }

    contentItem: Flickable {
        id: sheetBody
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        focus: true
        Keys.onUpPressed: root.current = Math.max(0, root.current - 1)
        Keys.onDownPressed: root.current = Math.min(root.choices.length - 1, root.current + 1)
        Keys.onReturnPressed: if (root.current < root.choices.length) root.choose(root.choices[root.current].value)
        Keys.onEnterPressed: if (root.current < root.choices.length) root.choose(root.choices[root.current].value)
        Keys.onSpacePressed: if (root.current < root.choices.length) root.choose(root.choices[root.current].value)
        contentHeight: rows.implicitHeight
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: rows
            width: parent.width
            Repeater {
                model: root.choices
                delegate: Rectangle {
                    required property var modelData
                    required property int index
                    objectName: "darkMenuRow"
                    property string value: modelData.value
                    width: rows.width
                    height: 48
                    color: rowArea.containsMouse || root.current === index ? Theme.white8 : "transparent"
                    Accessible.role: Accessible.MenuItem
                    Accessible.name: modelData.label
                    Text {
                        anchors.left: parent.left
                        anchors.leftMargin: Theme.space24
                        anchors.right: parent.right
                        anchors.rightMargin: Theme.space24
                        anchors.verticalCenter: parent.verticalCenter
                        text: modelData.label
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        horizontalAlignment: Text.AlignLeft
                        color: "white"
                        font.family: Theme.fontFamily
                        font.pixelSize: Theme.fontSize15
                    }
                    MouseArea {
                        id: rowArea
                        anchors.fill: parent
                        hoverEnabled: true
                        cursorShape: Qt.PointingHandCursor
                        onEntered: root.current = parent.index
                        onClicked: root.choose(parent.value)
                    }
                }
            }
        }
    }
}
