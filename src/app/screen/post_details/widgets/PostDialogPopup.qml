import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// The title page's dialogs: a panel in the middle of the window over a dark veil. A click on the
// veil or Escape closes it; Enter asks the dialog to submit (submitRequested). The dialog's own
// messages show in its snack bar, above the veil.
Popup {
    id: root

    default property alias panelData: panelBody.data
    property int panelWidth: 434
    property color veilColor: Theme.black55
    readonly property Item panel: panelBody
    // Enter, wherever the focus is in the dialog (a field that takes Enter itself keeps it).
    signal submitRequested()

    x: 0
    y: 0
    width: parent ? parent.width : 0
    height: parent ? parent.height : 0
    // Modal without the toolkit's dimmer: the popup covers the window and draws its own veil.
    modal: true
    dim: false
    focus: true
    padding: 0
    closePolicy: Popup.CloseOnEscape

    background: Item {}

    // A message in the dialog's own snack bar.
    function snack(message) { ZelmoraSnackbar.show(panelBody, message) }

    contentItem: ZelmoraSnackbarHost {
        objectName: "dialogMessages"
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true
        focus: true
        Keys.onReturnPressed: root.submitRequested()
        Keys.onEnterPressed: root.submitRequested()

        Rectangle {
            objectName: "dialogVeil"
            anchors.fill: parent
            color: root.veilColor
            MouseArea {
                anchors.fill: parent
                onClicked: root.close()
            }
        }

        Rectangle {
            objectName: "dialogPanel"
            anchors.centerIn: parent
            width: Math.min(root.panelWidth, parent.width - 64)
            height: panelBody.implicitHeight + 48
            radius: Theme.radius32
            gradient: Gradient {
                GradientStop { position: 0; color: Theme.color1C1C24 }
                GradientStop { position: 1; color: Theme.color101015 }
            }
            // Takes the clicks that would reach the veil.
            MouseArea { anchors.fill: parent }
            Rectangle {
                anchors.top: parent.top
                anchors.horizontalCenter: parent.horizontalCenter
                width: parent.width - 64
                height: 1
                color: Theme.white15
            }
            Column {
                id: panelBody
                x: 24
                y: 24
                width: parent.width - 48
                spacing: Theme.space16
            }
        }
    }
}
