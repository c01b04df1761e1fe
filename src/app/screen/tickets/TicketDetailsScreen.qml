import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.tickets

// One ticket or report with its conversation; a reply while it is open, a closing banner once it is
// closed.
Rectangle {
    id: root
    objectName: "ticketDetailsScreen"

    property RoutePage routePage
    readonly property TicketDetailsBloc bloc: routePage ? routePage.bloc() : null
    readonly property var page: bloc ? bloc.state : null

    color: Theme.pageColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    function goBack() {
        if (Router.canPop)
            Router.pop()
        else
            Router.go(RoutePaths.tickets)
    }

    Connections {
        target: root.bloc
        function onEffect(effect) {
            if (effect.kind === EffectKind.Done)
                composer.clear()
            else if (effect.kind === EffectKind.Message && effect.text.length > 0)
                ZelmoraSnackbar.show(root, effect.text, effect.isError ? SnackbarKind.Error : SnackbarKind.Success)
        }
    }

    LoadingWidget {
        anchors.centerIn: parent
        showText: true
        visible: !root.page || root.page.isInitial || root.page.isLoading
    }

    Column {
        objectName: "ticketDetailsError"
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
            objectName: "ticketDetailsBack"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "بازگشت"
            font.family: "dana"
            font.pixelSize: Theme.fontSize15
            onClicked: root.goBack()
        }
    }

    // _TicketChatCard
    Rectangle {
        id: chat
        objectName: "ticketChatCard"
        visible: !!root.page && root.page.isLoaded
        anchors { top: parent.top; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; topMargin: Theme.space24; bottomMargin: Theme.space24 }
        width: Math.min(900, root.width - 48)
        radius: Theme.radius18
        color: Theme.panelColor
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.06)
        clip: true

        Image {
            anchors.fill: parent
            source: ZelmoraAssets.image("ticket_chat_bg.png")
            fillMode: Image.Tile
            opacity: 0.05
        }

        TicketChatHeader {
            id: header
            anchors { left: parent.left; right: parent.right; top: parent.top }
            ticketTitle: root.page && root.page.ticket.hasTitle ? root.page.ticket.title : ""
            chip: root.bloc && root.page ? root.bloc.statusChip(root.page.ticket.statusName) : null
            onBack: root.goBack()
        }

        Text {
            objectName: "ticketNoReplies"
            anchors.centerIn: conversation
            visible: conversation.count === 0
            text: "هنوز پیامی ثبت نشده است."
            color: Theme.white60
            font.family: "dana"
            font.pixelSize: Theme.fontSize15
        }

        ListView {
            id: conversation
            objectName: "ticketConversation"
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: footer.top; margins: Theme.space16 }
            clip: true
            spacing: Theme.space12
            // The last reply at the bottom, a short conversation resting on it, and the list opens there.
            topMargin: Math.max(0, height - contentHeight)
            model: root.bloc ? root.bloc.replies : null
            ScrollBar.vertical: ScrollBar {}
            // Called later: the page may be gone by then.
            onCountChanged: Qt.callLater(() => { if (conversation) conversation.positionViewAtEnd() })
            onHeightChanged: Qt.callLater(() => { if (conversation) conversation.positionViewAtEnd() })

            delegate: MessageBubble {
                required property ticketReply item
                required property int index
                width: conversation.width
                reply: item
                author: root.bloc ? root.bloc.authorLine(item) : ""
                time: item.createdAt.trim().length > 0 ? item.createdAt : (root.page ? root.page.ticket.createdAt : "")
            }
        }

        Item {
            id: footer
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; margins: Theme.space16 }
            height: 56

            Rectangle {
                objectName: "ticketClosedBanner"
                anchors.fill: parent
                visible: !!root.page && root.page.ticketClosed
                radius: Theme.radius12
                color: Qt.rgba(1, 1, 1, 0.06)

                Text {
                    anchors.centerIn: parent
                    text: "این تیکت بسته شده است"
                    color: Theme.white70
                    font.family: "dana"
                    font.pixelSize: Theme.fontSize15
                }
            }

            ComposerBar {
                id: composer
                anchors.fill: parent
                visible: !!root.page && !root.page.ticketClosed
                sending: !!root.page && root.page.isSending
                onSend: (text) => root.bloc.reply(text)
            }
        }
    }
}
