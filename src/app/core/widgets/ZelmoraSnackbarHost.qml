import QtQuick
import QtQuick.Layouts
import Zelmora

// Holds a page and draws its snack bars floating above it. The application's root host sets
// `global: true` so that ZelmoraSnackbar.showMessage() reaches it without a view.
Item {
    id: root

    default property alias content: contentArea.data
    property alias global: messengerObject.global
    property alias displayMs: messengerObject.displayMs
    readonly property SnackbarMessenger messenger: messengerObject
    property color accentColor: "#F5C518"

    SnackbarMessenger {
        id: messengerObject
    }

    // For tests of the real program: the application's bar, once fully drawn, and its text.
    function reportShown() {
        if (root.global && bar.opacity === 1 && messageText.text.length > 0)
            UiProbe.report("snackbar", messageText.text)
    }

    Item {
        id: contentArea
        anchors.fill: parent
    }

    Rectangle {
        id: bar
        objectName: "snackbar"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        width: Math.min(parent.width - 48, 640)
        height: 40
        radius: 10
        color: "#D9000000"
        visible: opacity > 0
        opacity: messengerObject.showing ? 1 : 0
        onOpacityChanged: root.reportShown()
        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }

        // Right to left whatever the surrounding direction.
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        RowLayout {
            anchors.fill: parent
            anchors.leftMargin: 12
            anchors.rightMargin: 10
            spacing: 10

            Rectangle {
                objectName: "snackbarMark"
                Layout.preferredWidth: 3
                Layout.preferredHeight: 22
                radius: 1.5
                color: root.accentColor
            }

            Image {
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                sourceSize: Qt.size(20, 20)
                source: ZelmoraAssets.image("ic_warning.svg")
            }

            Text {
                id: messageText
                objectName: "snackbarMessage"
                onTextChanged: root.reportShown()
                Layout.fillWidth: true
                text: messengerObject.message
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                horizontalAlignment: Text.AlignLeft
                color: "white"
                font.pixelSize: 16
                font.weight: Font.DemiBold
            }
        }
    }
}
