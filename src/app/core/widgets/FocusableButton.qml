import QtQuick
import Zelmora.core

// A button drawn from a rectangle that takes the keyboard as the toolkit's buttons do: Tab reaches
// it, Enter, Return and Space press it, a ring shows while it has the keyboard, and assistive
// technology reads it as a button named `accessibleName`. The pointer works as before: hover,
// press and click on the whole box. Draw the look on top; `hovered` and `pressed` drive it.
Rectangle {
    id: root

    // What the button does, for assistive technology; an icon-only button gives the label its
    // tooltip shows.
    property string accessibleName
    // Drawn while the button has the keyboard; the caller may move or hide it.
    property alias focusRing: ring
    property alias cursorShape: area.cursorShape
    // The pointer's area, for a caller that names it.
    readonly property alias mouseArea: area
    readonly property alias hovered: area.containsMouse
    readonly property alias pressed: area.pressed

    signal clicked()

    color: "transparent"
    activeFocusOnTab: enabled
    Accessible.role: Accessible.Button
    Accessible.name: accessibleName
    Accessible.focusable: true
    Accessible.onPressAction: if (root.enabled) root.clicked()

    Keys.onPressed: function(event) {
        if (!root.enabled || event.isAutoRepeat)
            return
        if (event.key === Qt.Key_Return || event.key === Qt.Key_Enter || event.key === Qt.Key_Space) {
            event.accepted = true
            root.clicked()
        }
    }

    MouseArea {
        id: area
        objectName: root.objectName.length > 0 ? root.objectName + "Area" : ""
        anchors.fill: parent
        enabled: root.enabled
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: root.clicked()
    }

    Rectangle {
        id: ring
        objectName: "focusRing"
        anchors.fill: parent
        anchors.margins: -3
        z: 10
        radius: root.radius > 0 ? Math.max(0, root.radius - anchors.margins) : 0
        color: "transparent"
        border.width: 2
        border.color: Theme.blueColor
        visible: root.activeFocus
    }
}
