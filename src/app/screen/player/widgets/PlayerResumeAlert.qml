import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// Offers to go on from the saved position. answered(true) for "go on", answered(false) for "from the
// start"; closing it any other way (a click outside, Escape) answers false. Answers once; whoever
// made it destroys it.
Popup {
    id: root
    objectName: "playerResumeAlert"

    signal answered(bool resume)
    property bool _answered: false

    function answer(resume) {
        if (root._answered)
            return
        root._answered = true
        root.close()
        root.answered(resume)
    }

    anchors.centerIn: parent
    modal: true
    focus: true
    closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
    width: 380
    padding: Theme.space24
    onClosed: root.answer(false)

    background: Rectangle {
        color: Theme.dialogColor
        radius: Theme.radius16
    }

    contentItem: Column {
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        spacing: Theme.space22

        Text {
            objectName: "resumeText"
            width: parent.width
            text: "قبلا در حال تماشای این ویدئو بوده اید. آیا ادامه می دهید؟"
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignHCenter
            lineHeight: 1.5
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize15
            font.weight: Font.DemiBold
        }

        Row {
            width: parent.width
            spacing: Theme.space12
            TextButton {
                objectName: "resumeYes"
                width: (parent.width - 12) / 2
                label: "پخش از ادامه"
                fill: Theme.blueColor
                textColor: "white"
                onClicked: root.answer(true)
            }
            TextButton {
                objectName: "resumeNo"
                width: (parent.width - 12) / 2
                label: "پخش از ابتدا"
                textColor: "white"
                onClicked: root.answer(false)
            }
        }
    }
}
