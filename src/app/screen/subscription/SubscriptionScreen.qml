import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.subscription

// The subscription purchase: the account's status, a discount code, the plans, and the gateway
// dialog that leads to the payment page in the browser.
Rectangle {
    id: root
    objectName: "subscriptionScreen"

    property RoutePage routePage
    readonly property SubscriptionBloc bloc: routePage ? routePage.bloc() : null
    readonly property var page: bloc ? bloc.state : null

    color: Theme.pageColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (root.bloc)
            root.bloc.load()
    }

    function showGatewayDialog() {
        if (gatewayDialog.opened)
            return
        if (root.page && root.page.isLoaded && root.page.hasSelectedPlan) {
            root.bloc.loadGateways()
            gatewayDialog.open()
        } else {
            ZelmoraSnackbar.show(root, "ابتدا یک پلن را انتخاب کنید")
        }
    }

    Connections {
        target: root.bloc
        function onEffect(effect) {
            if (effect.kind === EffectKind.Message) {
                if (effect.text.length > 0)
                    ZelmoraSnackbar.show(root, effect.text, effect.isError ? SnackbarKind.Error : SnackbarKind.Success)
            } else if (effect.kind === EffectKind.OpenAddress) {
                if (gatewayDialog.opened)
                    gatewayDialog.close()
                root.bloc.openPayment(effect.text)
            } else if (effect.kind === EffectKind.AddressNotOpened) {
                paymentNotOpened.show(effect.text)
            }
        }
    }

    LoadingWidget {
        anchors.centerIn: parent
        visible: !root.page || root.page.isInitial || root.page.isLoading
    }

    Column {
        objectName: "subscriptionError"
        anchors.centerIn: parent
        spacing: Theme.space12
        visible: !!root.page && root.page.isError

        Text {
            anchors.horizontalCenter: parent.horizontalCenter
            width: Math.min(implicitWidth, root.width - 96)
            text: root.page ? root.page.message : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: "white"
            font.family: "dana"
            font.pixelSize: Theme.fontSize16
        }

        TextButton {
            objectName: "subscriptionRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "تلاش مجدد"
            font.family: "dana"
            font.pixelSize: Theme.fontSize15
            onClicked: root.bloc.load()
        }
    }

    Flickable {
        id: scroller
        objectName: "subscriptionPage"
        anchors.fill: parent
        visible: !!root.page && root.page.isLoaded
        contentHeight: content.implicitHeight + 64
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        RevealFocus {
            flickable: scroller
        }

        Column {
            id: content
            y: 28
            width: Math.min(760, scroller.width - 48)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.space20

            SubscriptionTitleRow {
                width: parent.width
                vip: root.bloc ? root.bloc.vipInfo : null
            }

            DiscountRow {
                id: discount
                width: parent.width
                verifying: !!root.page && root.page.isVerifyingDiscount
                applied: !!root.page && root.page.hasDiscount
                onApply: (code) => root.bloc.applyDiscount(code)
            }

            Repeater {
                model: root.bloc ? root.bloc.plans : null
                delegate: PlanCard {
                    required property plan item
                    required property int index
                    width: content.width
                    entry: item
                    selected: !!root.page && root.page.selectedIndex === index
                    readonly property bool discounted: !!root.page && root.page.hasDiscountedPrice(item.id)
                    shownPrice: root.bloc ? root.bloc.displayPrice(item, discounted, discounted ? root.page.discountedPrice(item.id) : 0)
                                          : item.price
                    priceText: root.bloc ? root.bloc.formatToman(item.price) : ""
                    shownPriceText: root.bloc ? root.bloc.formatToman(shownPrice) : ""
                    fallbackIcon: root.bloc ? ZelmoraAssets.image(root.bloc.fallbackIconAsset(item.days).replace("assets/img/", "")) : ""
                    onClicked: {
                        root.bloc.selectPlan(index)
                        // After this frame, and only while the page is still there.
                        Qt.callLater(() => { if (root.visible) root.showGatewayDialog() })
                    }
                }
            }

            Rectangle {
                objectName: "subscriptionNoPlans"
                width: parent.width
                height: 96
                radius: Theme.radius14
                visible: !!root.bloc && root.bloc.plans.count === 0
                color: Theme.panelColor
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.06)

                Text {
                    anchors.centerIn: parent
                    text: "پلنی برای نمایش وجود ندارد"
                    color: Theme.white70
                    font.family: "dana"
                    font.pixelSize: Theme.fontSize15
                }
            }

            FocusableButton {
                id: buyButton
                enabled: usable
                accessibleName: "پرداخت و تمدید اشتراک"
                onClicked: root.showGatewayDialog()
                objectName: "subscriptionBuy"
                width: parent.width
                height: 52
                radius: Theme.radius12
                visible: !!root.bloc && root.bloc.plans.count > 0
                readonly property bool usable: !!root.page && root.page.hasSelectedPlan
                color: usable ? Theme.blueColor : Qt.rgba(1, 1, 1, 0.08)
                opacity: buyButton.hovered && usable ? 0.9 : 1

                Text {
                    anchors.centerIn: parent
                    text: "پرداخت و تمدید اشتراک"
                    color: buyButton.usable ? "white" : Theme.white40
                    font.family: "dana"
                    font.pixelSize: Theme.fontSize16
                    font.weight: Font.Bold
                }
            }

            Text {
                objectName: "subscriptionNote"
                width: parent.width
                visible: buyButton.visible
                text: "خرید اشتراک به معنای پذیرش قوانین زلمورا است."
                horizontalAlignment: Text.AlignHCenter
                color: Theme.white50
                font.family: "dana"
                font.pixelSize: Theme.fontSize13
            }
        }
    }

    GatewayDialog {
        id: gatewayDialog
        bloc: root.bloc
        page: root.page
    }

    PaymentNotOpenedDialog {
        id: paymentNotOpened
        bloc: root.bloc
    }
}
