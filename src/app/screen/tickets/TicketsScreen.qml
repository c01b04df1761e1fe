import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.tickets

// The support page: the support account on two messaging services, a form for a new ticket, and
// the customer's tickets or reports.
Rectangle {
    id: root
    objectName: "ticketsScreen"

    property RoutePage routePage
    readonly property TicketsBloc bloc: routePage ? routePage.bloc() : null
    readonly property var page: bloc ? bloc.state : null

    color: Theme.pageColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    Component.onCompleted: {
        if (root.bloc)
            root.bloc.load()
    }

    Connections {
        target: root.bloc
        function onEffect(effect) {
            if (effect.kind === EffectKind.Message && effect.text.length > 0) {
                ZelmoraSnackbar.show(root, effect.text, effect.isError ? SnackbarKind.Error : SnackbarKind.Success)
                if (!effect.isError)
                    form.clearFields()
            } else if (effect.kind === EffectKind.Navigate) {
                Router.push(effect.route, {"id": effect.id, "type": effect.argument})
            }
        }
    }

    LoadingWidget {
        anchors.centerIn: parent
        showText: true
        visible: !root.page || root.page.isInitial || root.page.isLoading
    }

    Column {
        objectName: "ticketsError"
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
            objectName: "ticketsRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "تلاش مجدد"
            font.family: "dana"
            font.pixelSize: Theme.fontSize15
            onClicked: root.bloc.load()
        }
    }

    Flickable {
        id: scroller
        objectName: "ticketsPage"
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
            y: 24
            width: Math.min(937, scroller.width - 48)
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: Theme.space20

            Text {
                width: parent.width
                text: "پشتیبانی زلمورا"
                horizontalAlignment: Text.AlignHCenter
                color: "white"
                font.family: "dana"
                font.pixelSize: Theme.fontSize24
                font.weight: Font.Bold
            }

            Row {
                id: channels
                objectName: "supportChannels"
                width: parent.width
                spacing: Theme.space16

                ChannelCard {
                    objectName: "telegramCard"
                    width: (channels.width - channels.spacing) / 2
                    title: "ارتباط با پشتیبانی در تلگرام"
                    handle: root.bloc ? root.bloc.supportHandle() : ""
                    icon: ZelmoraAssets.image("ic_telegram_support.svg")
                    accent: Theme.color0EA5E9
                    onClicked: root.bloc.openUrl(root.bloc.telegramAddress())
                }
                ChannelCard {
                    objectName: "baleCard"
                    width: (channels.width - channels.spacing) / 2
                    title: "ارتباط با پشتیبانی در بله"
                    handle: root.bloc ? root.bloc.supportHandle() : ""
                    icon: ZelmoraAssets.image("ic_bale_support.svg")
                    accent: Theme.color10B981
                    onClicked: root.bloc.openUrl(root.bloc.baleAddress())
                }
            }

            NewTicketCard {
                id: form
                width: parent.width
                // Plain objects for the drop-down, read again with every state.
                departments: root.bloc && root.page ? root.bloc.departmentList().map(d => ({"id": d.id, "name": d.name})) : []
                selectedDepartment: root.page ? root.page.selectedDepartmentId : -1
                submitting: !!root.page && root.page.isSubmitting
                onDepartmentChosen: (id) => root.bloc.selectDepartment(id)
                onSubmitted: (title, body) => root.bloc.create(title, body)
            }

            TicketsListCard {
                width: parent.width
                bloc: root.bloc
                page: root.page
                onOpen: (id, kind) => Router.push(RoutePaths.ticketDetails, {"id": id, "type": kind})
            }
        }
    }
}
