import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.screen.auth

// The six code boxes, laid out left to right whatever the reading direction. Each takes one ASCII
// digit; typing moves the focus on, emptying a box moves it back, and the last digit submits.
Item {
    id: root

    property AuthBloc bloc
    readonly property int count: 6
    readonly property real boxWidth: (width - (count - 1) * 6) / count

    implicitHeight: 50
    LayoutMirroring.enabled: false
    LayoutMirroring.childrenInherit: true

    function box(i) { return boxes.itemAt(i) }

    Row {
        spacing: Theme.space6
        Repeater {
            id: boxes
            model: root.count
            delegate: TextField {
                required property int index
                objectName: "otpBox" + index
                width: root.boxWidth
                height: 50
                text: root.bloc ? root.bloc.state.otpDigits[index] : ""
                maximumLength: 1
                horizontalAlignment: Text.AlignHCenter
                verticalAlignment: Text.AlignVCenter
                inputMethodHints: Qt.ImhDigitsOnly
                validator: RegularExpressionValidator { regularExpression: /[0-9]?/ }
                color: Theme.desktopInkColor
                font.pixelSize: Theme.titleSmall + 2
                font.weight: Font.DemiBold
                background: Rectangle {
                    radius: Theme.radius10
                    color: Theme.color1A1A24
                    border.width: 1
                    border.color: parent.activeFocus ? Theme.blueColor : Theme.outlineColor
                }
                // A box holds one digit, so entering one (by click or by the focus moving on) selects
                // it: the next digit replaces it and Backspace empties it.
                onActiveFocusChanged: if (activeFocus) selectAll()
                onReleased: selectAll()
                onTextEdited: {
                    if (!root.bloc)
                        return
                    const next = root.bloc.setOtpDigit(index, text)
                    if (next >= 0 && boxes.itemAt(next))
                        boxes.itemAt(next).forceActiveFocus()
                }
            }
        }
    }
}
