import QtQuick
import QtQuick.Layouts
import Zelmora.core

// The application's one button, drawn from a rectangle, that takes the keyboard as the toolkit's
// buttons do: Tab reaches it, Enter, Return and Space press it, a ring shows while it has the
// keyboard, and assistive technology reads it as a button named `accessibleName`. The pointer works
// on the whole box: hover, press and click.
//
// `look` picks how it draws itself; everything else is the same for every look:
// - Plain: nothing of its own; the caller draws on top, `hovered` and `pressed` drive it.
// - Filled: a dialog's full-width answer, `label` in `textColor` (`labelWeight`) on `fill` inside
//   `borderColor`.
// - Tinted: a header's text button (clear all, new list) in `tint`; drawn at 40 % while disabled.
// - Link: `label` after the `icon` arrow, the arrow at the left end whatever the page's direction.
// - Icon: a square holding `icon`, on `fill`, `hoverFill` under the pointer; `iconMirrored` turns
//   the picture with the page.
Rectangle {
    id: root

    enum Look { Plain, Filled, Tinted, Link, Icon }
    property int look: FocusableButton.Plain

    // What the button does, for assistive technology; by default the label.
    property string accessibleName: label
    property string label
    property color textColor: look === FocusableButton.Link ? Theme.desktopInkColor : "white"
    property int labelWeight: Font.Bold
    property color fill: "transparent"
    property color hoverFill: fill
    property color borderColor: "transparent"
    property color tint: Theme.redColor
    property url icon
    property bool iconMirrored: false
    property size iconSourceSize: Qt.size(16, 16)
    // Drawn while the button has the keyboard; the caller may move or hide it.
    property alias focusRing: ring
    property alias cursorShape: area.cursorShape
    // The pointer's area, for a caller that names it.
    readonly property alias mouseArea: area
    readonly property alias hovered: area.containsMouse
    readonly property alias pressed: area.pressed

    signal clicked()

    readonly property bool _filled: look === FocusableButton.Filled
    readonly property bool _tinted: look === FocusableButton.Tinted
    readonly property bool _link: look === FocusableButton.Link
    readonly property bool _icon: look === FocusableButton.Icon

    readonly property real _contentWidth: face.item ? face.item.contentWidth : 0
    readonly property real _contentHeight: face.item ? face.item.contentHeight : 0
    implicitWidth: _filled ? _contentWidth + 64
                 : _tinted ? _contentWidth + 32
                 : _link ? _contentWidth + 8
                 : _icon ? 40 : 0
    implicitHeight: _filled ? _contentHeight + 24
                  : _tinted ? 40
                  : _link ? _contentHeight + 8
                  : _icon ? 40 : 0
    radius: _filled ? 16 : _tinted ? 12 : _link ? 6 : _icon ? 10 : 0
    color: _tinted ? Qt.rgba(tint.r, tint.g, tint.b, root.hovered && enabled ? 0.22 : 0.14)
         : _icon && root.hovered ? hoverFill
         : fill
    border.width: _filled || _tinted ? 1 : 0
    border.color: _tinted ? Qt.rgba(tint.r, tint.g, tint.b, 0.45) : borderColor
    opacity: _tinted ? (enabled ? 1 : 0.4) : _link ? (pressed ? 0.7 : 1) : 1
    // A dialog's answers share its row equally.
    Layout.fillWidth: _filled
    Layout.preferredWidth: _filled ? 1 : -1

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
        anchors.margins: -Theme.space3
        z: 10
        radius: root.radius > 0 ? Math.max(0, root.radius - anchors.margins) : 0
        color: "transparent"
        border.width: 2
        border.color: Theme.blueColor
        visible: root.activeFocus
    }

    // What the look draws of its own; a Plain button has nothing here.
    Loader {
        id: face
        anchors.fill: parent
        sourceComponent: root._filled ? filledFace : root._tinted ? tintedFace
                       : root._link ? linkFace : root._icon ? iconFace : null
    }

    Component {
        id: filledFace
        Item {
            readonly property real contentWidth: label.implicitWidth
            readonly property real contentHeight: label.implicitHeight
            // Lightens under the pointer and the press.
            Rectangle {
                anchors.fill: parent
                radius: root.radius
                color: "white"
                opacity: root.pressed ? 0.12 : (root.hovered ? 0.06 : 0)
            }
            Text {
                id: label
                objectName: "dialogButtonLabel"
                anchors.centerIn: parent
                text: root.label
                textFormat: Text.PlainText
                color: root.textColor
                font.pixelSize: Theme.fontSize16
                font.weight: root.labelWeight
            }
        }
    }

    Component {
        id: tintedFace
        Item {
            readonly property real contentWidth: label.implicitWidth
            readonly property real contentHeight: label.implicitHeight
            Text {
                id: label
                anchors.centerIn: parent
                text: root.label
                textFormat: Text.PlainText
                color: root.tint
                font.pixelSize: Theme.fontSize14
                font.bold: true
            }
        }
    }

    Component {
        id: linkFace
        Item {
            readonly property real contentWidth: row.implicitWidth
            readonly property real contentHeight: row.implicitHeight
            Row {
                id: row
                anchors.centerIn: parent
                // Left to right whatever the page: the arrow stays at the left end.
                LayoutMirroring.enabled: false
                LayoutMirroring.childrenInherit: true
                layoutDirection: Qt.LeftToRight
                spacing: Theme.space6

                Image {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 16
                    height: 16
                    sourceSize: Qt.size(16, 16)
                    source: root.icon
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.label
                    color: root.textColor
                    font.family: "dana"
                    font.pixelSize: Theme.fontSize14
                }
            }
        }
    }

    Component {
        id: iconFace
        Item {
            readonly property real contentWidth: 0
            readonly property real contentHeight: 0
            Image {
                anchors.centerIn: parent
                width: 16
                height: 16
                sourceSize: root.iconSourceSize
                source: root.icon
                mirror: root.iconMirrored
            }
        }
    }
}
