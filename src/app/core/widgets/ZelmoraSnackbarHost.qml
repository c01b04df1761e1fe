import QtQuick
import QtQuick.Layouts
import Zelmora.core
import Zelmora.core.widgets

// Holds a page and draws its snack bars floating above it. The application's root host sets
// `global: true` so that ZelmoraSnackbar.showMessage() reaches it without a view.
Item {
    id: root

    default property alias content: contentArea.data
    property alias global: messengerObject.global
    property alias displayMs: messengerObject.displayMs
    readonly property SnackbarMessenger messenger: messengerObject
    property color accentColor: Theme.yellowColor
    // Success and information differ from an error by the mark's colour and the icon. The kind of
    // the last bar shown stays while it fades out.
    property int shownKind: SnackbarKind.Error
    readonly property color markColor: shownKind === SnackbarKind.Success
                                       ? Theme.successColor
                                       : shownKind === SnackbarKind.Info ? Theme.blueColor : accentColor
    readonly property string iconName: shownKind === SnackbarKind.Success
                                       ? "ic_snack_success.svg"
                                       : shownKind === SnackbarKind.Info ? "ic_snack_info.svg" : "ic_warning.svg"

    SnackbarMessenger {
        id: messengerObject
        onCurrentChanged: if (showing) root.shownKind = kind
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
        anchors.bottomMargin: Theme.space24
        width: Math.min(parent.width - 48, 640)
        height: 40
        radius: Theme.radius10
        color: Theme.black85
        visible: opacity > 0
        opacity: messengerObject.showing && !messengerObject.plain ? 1 : 0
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
            anchors.leftMargin: Theme.space12
            anchors.rightMargin: Theme.space10
            spacing: Theme.space10

            Rectangle {
                objectName: "snackbarMark"
                Layout.preferredWidth: 3
                Layout.preferredHeight: 22
                radius: Theme.radius1_5
                color: root.markColor
            }

            Image {
                objectName: "snackbarIcon"
                Layout.preferredWidth: 20
                Layout.preferredHeight: 20
                sourceSize: Qt.size(20, 20)
                source: ZelmoraAssets.image(root.iconName)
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
                font.pixelSize: Theme.fontSize16
                font.weight: Font.DemiBold
            }
        }
    }

    // The toolkit's plain bar: attached to the bottom edge, full width, light on the dark theme, the
    // text as given and nothing else.
    Rectangle {
        id: plainBar
        objectName: "plainSnackbar"
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: Math.max(48, plainText.implicitHeight + 28)
        color: Theme.onSurface
        visible: opacity > 0
        opacity: messengerObject.showing && messengerObject.plain ? 1 : 0
        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }

        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        Text {
            id: plainText
            objectName: "plainSnackbarMessage"
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            anchors.leftMargin: Theme.space16
            anchors.rightMargin: Theme.space16
            text: messengerObject.plain ? messengerObject.message : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignLeft
            color: Theme.surface
            font.family: Theme.fontFamily
            font.pixelSize: Theme.bodyMedium
        }
    }
}
