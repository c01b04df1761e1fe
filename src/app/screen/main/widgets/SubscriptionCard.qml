import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.main

// Subscription state at the top of the profile panel; its button always leads to the purchase page.
Rectangle {
    id: root
    objectName: "subscriptionCard"

    signal navigate(string route)

    height: content.height + 24
    radius: Theme.radius12
    color: Qt.rgba(1, 1, 1, 0.04)

    Column {
        id: content
        x: 12
        y: 12
        width: parent.width - 24
        spacing: Theme.space10

        Text {
            objectName: "subscriptionText"
            width: parent.width
            text: MainLayout.state.subscriptionText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: MainLayout.state.vipActive ? Theme.color5FD37A : Theme.desktopMutedColor
            font.pixelSize: Theme.fontSize13
        }
        FocusableButton {
            objectName: "subscriptionCardButton"
            width: parent.width
            height: 34
            radius: Theme.radius9
            color: "transparent"
            border.color: Theme.blueColor
            accessibleName: buttonText.text
            onClicked: root.navigate(RoutePaths.subscription)
            Text {
                id: buttonText
                anchors.centerIn: parent
                text: MainLayout.state.subscriptionButtonText
                textFormat: Text.PlainText
                color: Theme.blueColor
                font.pixelSize: Theme.fontSize13
                font.weight: Font.DemiBold
            }
        }
    }
}
