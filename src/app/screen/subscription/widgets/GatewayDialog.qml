import QtQuick
import Zelmora.core.widgets
import QtQuick.Controls
import Zelmora.core
import Zelmora.screen.subscription

// The gateway choice: rial or dollar gateways, each shown by its icon; a tap asks for the payment
// page. While that request runs the dialog stays open and shows a spinner.
Popup {
    id: dialog
    objectName: "gatewayDialog"

    property SubscriptionBloc bloc
    property var page
    // "irr" at every opening.
    property string kind: "irr"

    readonly property bool loaded: !!page && page.isLoaded
    readonly property bool buying: loaded && page.isBuyLoading
    readonly property bool loadingGateways: !loaded || page.isLoadingGateways
    // Read again with every state (the gateways arrive after the dialog opens).
    readonly property var shown: page && page.isLoaded && bloc ? bloc.gatewaysOfType(kind) : []

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: 520
    modal: true
    dim: true
    padding: 0
    closePolicy: buying ? Popup.NoAutoClose : (Popup.CloseOnPressOutside | Popup.CloseOnEscape)
    onAboutToShow: kind = "irr"
    // Takes the keyboard: Tab walks the kinds and the gateways, Escape closes.
    focus: true

    Overlay.modal: Rectangle { color: Theme.black60 }

    background: Rectangle {
        radius: Theme.radius18
        color: Theme.panelColor
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.08)
    }

    contentItem: Item {
        implicitHeight: Math.max(180, body.implicitHeight + 48)
        LayoutMirroring.enabled: true
        LayoutMirroring.childrenInherit: true

        BusyIndicator {
            objectName: "gatewaysBusy"
            anchors.centerIn: parent
            visible: dialog.buying || dialog.loadingGateways
            running: visible
        }

        Text {
            objectName: "gatewaysNone"
            anchors.centerIn: parent
            visible: !dialog.buying && !dialog.loadingGateways && dialog.page.gatewayCount === 0
            text: "درگاهی یافت نشد"
            color: Theme.white70
            font.family: "dana"
            font.pixelSize: Theme.fontSize15
        }

        Column {
            id: body
            anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.space24 }
            spacing: Theme.space18
            visible: !dialog.buying && !dialog.loadingGateways && dialog.page.gatewayCount > 0

            Text {
                width: parent.width
                text: "درگاه پرداخت را انتخاب کنید"
                horizontalAlignment: Text.AlignLeft
                color: "white"
                font.family: "dana"
                font.pixelSize: Theme.fontSize18
                font.weight: Font.Bold
            }

            Row {
                id: kinds
                width: parent.width
                height: 44

                GatewayTypeButton {
                    objectName: "gatewayKindIrr"
                    width: kinds.width / 2
                    height: kinds.height
                    label: "درگاه ریالی"
                    chosen: dialog.kind === "irr"
                    onClicked: dialog.kind = "irr"
                }
                GatewayTypeButton {
                    objectName: "gatewayKindUsd"
                    width: kinds.width / 2
                    height: kinds.height
                    label: "درگاه دلاری"
                    chosen: dialog.kind === "usd"
                    onClicked: dialog.kind = "usd"
                }
            }

            Flow {
                width: parent.width
                spacing: Theme.space12

                Repeater {
                    model: dialog.shown
                    delegate: FocusableButton {
                        id: tile
                        required property var modelData
                        objectName: "gatewayTile"
                        // The tile shows only the gateway's picture; its name is read aloud.
                        accessibleName: modelData.name
                        onClicked: dialog.bloc.buy(modelData.slug)
                        width: 140
                        height: 84
                        radius: Theme.radius12
                        color: tile.hovered ? Theme.color22223A : Theme.color1A1A2C
                        border.width: 1
                        border.color: Qt.rgba(1, 1, 1, 0.1)

                        Image {
                            anchors.fill: parent
                            anchors.margins: Theme.space12
                            source: modelData.icon
                            sourceSize: Qt.size(232, 120)
                            fillMode: Image.PreserveAspectFit
                            asynchronous: true
                        }
                    }
                }
            }

            Text {
                objectName: "gatewaysNoneOfKind"
                width: parent.width
                visible: dialog.shown.length === 0
                text: "درگاهی در این دسته نیست"
                horizontalAlignment: Text.AlignHCenter
                color: Theme.white70
                font.family: "dana"
                font.pixelSize: Theme.fontSize14
            }
        }
    }
}
