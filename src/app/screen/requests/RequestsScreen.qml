import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.requests

// The user's title requests: a form for a new one and the list of earlier ones with their status.
Rectangle {
    id: root
    objectName: "requestsScreen"

    property RoutePage routePage
    readonly property RequestsBloc bloc: routePage ? routePage.bloc() : null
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
            }
        }
    }

    LoadingWidget {
        anchors.centerIn: parent
        showText: true
        visible: !root.page || root.page.isInitial || root.page.isLoading
    }

    Column {
        objectName: "requestsError"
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
            objectName: "requestsRetry"
            anchors.horizontalCenter: parent.horizontalCenter
            label: "تلاش مجدد"
            font.family: "dana"
            font.pixelSize: Theme.fontSize15
            onClicked: root.bloc.load()
        }
    }

    Flickable {
        id: scroller
        objectName: "requestsPage"
        anchors.fill: parent
        visible: !!root.page && root.page.isLoaded
        contentHeight: content.implicitHeight + 48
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

            Column {
                width: parent.width
                spacing: Theme.space6

                Text {
                    width: parent.width
                    text: "درخواست‌های من"
                    horizontalAlignment: Text.AlignLeft
                    color: "white"
                    font.family: "dana"
                    font.pixelSize: Theme.fontSize22
                    font.weight: Font.Bold
                }
                Text {
                    width: parent.width
                    text: "فیلم یا سریالی که در زلمورا نیست را درخواست دهید"
                    horizontalAlignment: Text.AlignLeft
                    color: Theme.white60
                    font.family: "dana"
                    font.pixelSize: Theme.fontSize14
                }
            }

            NewRequestCard {
                id: form
                width: parent.width
                selectedType: root.page ? root.page.selectedType : -1
                submitting: !!root.page && root.page.isSubmitting
                onTypeChosen: (type) => root.bloc.chooseType(type)
                onSubmitted: (title, release) => root.bloc.submit(title, release)
            }

            RequestsListCard {
                width: parent.width
                bloc: root.bloc
                onOpenPost: (post) => Router.push(RoutePaths.postDetails, post)
            }
        }
    }
}
