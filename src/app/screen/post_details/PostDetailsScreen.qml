import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// The page of one film or series: the hero with its actions, then the cast, the comments and the
// related titles. It draws its bloc's state; the route made the bloc and already asked it to load.
Rectangle {
    id: root
    objectName: "postDetailsScreen"

    property RoutePage routePage
    readonly property PostDetailsBloc bloc: routePage ? routePage.bloc() : null
    readonly property bool isView: bloc ? bloc.state.isView : false
    readonly property var view: isView ? bloc.state.view : null
    readonly property int postId: view ? view.post.id : 0
    // The downloads tray is shown (set whenever a download was queued, cleared by its close).
    property bool trayShown: false
    readonly property alias downloads: downloadsWatch.downloads
    // The watch-status dialog while it is open.
    property PostWatchStatusDialog statusDialog: null

    // Where the page's dialogs, choosers, comments and downloads tray attach.
    signal reportRequested(int postId)
    signal downloadRequested()
    signal watchStatusRequested()

    color: Theme.desktopBgColor
    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true

    onReportRequested: postId => openWith(root.bloc, reportDialog.createObject(Overlay.overlay, {postId: postId}))
    onWatchStatusRequested: launcher.openWatchStatus()

    Component {
        id: watchStatusDialog
        PostWatchStatusDialog {}
    }

    Component {
        id: reportDialog
        PostReportDialog {}
    }

    PostDownloadsWatch {
        id: downloadsWatch
        onEnqueued: root.trayShown = true
    }

    PostPlayLauncher {
        id: launcher
        bloc: root.bloc
        context: root
        onOnlinePlayOpened: chooser => root.showOverlay(onlinePlayOverlay, chooser)
        onDownloadOpened: chooser => root.showOverlay(downloadOverlay, chooser)
        onWatchStatusOpened: choice => root.statusDialog = root.showOverlay(watchStatusDialog, choice)
    }

    // The player the launcher asks for, which it follows to refresh the page when it closes; or the
    // page of what the access guard found missing, in place of this one; or the guard's question.
    Connections {
        target: launcher
        function onEffect(effect) {
            if (effect.kind === EffectKind.Ask)
                root.ask(launcher, effect, null)
            if (effect.kind !== EffectKind.Navigate)
                return
            if (effect.route === RoutePaths.player)
                launcher.watchPlayer(Router.push(effect.route, effect.extra))
            else
                Router.go(effect.route)
        }
    }

    // A piece the launcher made, in its overlay over the window.
    function showOverlay(component, chooser) {
        return openWith(chooser, component.createObject(Overlay.overlay, {controller: chooser}))
    }

    // A popup made over the window for a piece closes when the piece does: the page it belongs to
    // may be left while it is open (a link from outside, the sign-in running out), and nothing of it
    // may stay over the next page.
    function openWith(piece, popup) {
        piece.closed.connect(popup.close)
        popup.open()
        return popup
    }

    Component {
        id: onlinePlayOverlay
        PostOnlinePlayOverlay {
            onAsked: (effect, backdrop) => root.ask(controller, effect, backdrop)
        }
    }

    Component {
        id: downloadOverlay
        PostDownloadOverlay {
            onAsked: (effect, backdrop) => root.ask(controller, effect, backdrop)
        }
    }

    // A piece's question (the access guard's, a chooser's menu, download or copy) in a popup made for
    // it over the window; the answer, or none when the popup was closed otherwise, goes back to the
    // piece. `backdrop` is the sheet the question came from, blurred in its place with the window.
    function ask(piece, effect, backdrop) {
        const question = effect.extra
        const properties = {piece: piece, question: effect.id}
        let component = mediaAccessDialog
        if (question.kind === PostQuestionKind.Menu) {
            component = darkMenu
            properties.choices = question.choices
        } else if (question.kind === PostQuestionKind.DownloadOrCopy) {
            component = downloadOrCopyDialog
            properties.backdrop = backdrop
        } else {
            properties.message = question.message
            properties.yesText = question.yesText
        }
        openWith(piece, component.createObject(Overlay.overlay, properties))
    }

    Component {
        id: mediaAccessDialog
        ConfirmDialog {
            property QtObject piece
            property real question
            objectName: "mediaAccessDialog"
            namePrefix: "mediaAccess"
            noText: "انصراف"
            look: ConfirmDialog.Offer
            // The way to get what is missing is offered first: the keyboard starts on it.
            startOnYes: true
            destroyOnClose: true
            onAnswered: confirmed => {
                if (piece)
                    piece.answer(question, confirmed)
            }
        }
    }

    Component {
        id: darkMenu
        DarkMenuSheet {
            property QtObject piece
            property real question
            onAnswered: value => {
                if (piece)
                    piece.answer(question, value)
            }
            onDismissed: {
                if (piece)
                    piece.answer(question, undefined)
            }
            onClosed: destroy()
        }
    }

    Component {
        id: downloadOrCopyDialog
        DownloadOrCopyDialog {
            property QtObject piece
            property real question
            onAnswered: action => {
                if (piece)
                    piece.answer(question, action)
            }
            onDismissed: {
                if (piece)
                    piece.answer(question, undefined)
            }
            onClosed: destroy()
        }
    }

    Connections {
        target: root.bloc
        // An open watch-status dialog tells the bloc's messages in its own bar, above its veil.
        enabled: !root.statusDialog
        function onEffect(effect) {
            if (effect.kind === EffectKind.Message && effect.text.length > 0)
                ZelmoraSnackbar.show(root, effect.text, effect.isError ? SnackbarKind.Error : SnackbarKind.Success)
        }
    }

    // Until the first view state: a spinner and the way back.
    Item {
        anchors.fill: parent
        visible: !root.isView
        LoadingWidget {
            anchors.centerIn: parent
            primaryColor: Theme.blueColor
        }
        ZelmoraBackButton {
            anchors.left: parent.left
            anchors.leftMargin: Theme.space24
            anchors.top: parent.top
            anchors.topMargin: Theme.space20
        }
    }

    Flickable {
        id: scroller
        objectName: "postDetailsScroller"
        anchors.fill: parent
        visible: root.isView
        contentWidth: width
        contentHeight: body.height
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar {}

        RevealFocus {
            flickable: scroller
        }

        Column {
            id: body
            width: scroller.width

            PostDetailsHero {
                id: hero
                width: body.width
                view: root.view
                launcher: launcher
                onReportRequested: root.reportRequested(root.postId)
                onDownloadRequested: {
                    root.downloadRequested()
                    launcher.openDownload()
                }
                onWatchStatusRequested: root.watchStatusRequested()
            }

            Column {
                x: 72
                width: body.width - 144
                topPadding: Theme.space34
                bottomPadding: Theme.space80
                spacing: 0

                CastSection {
                    width: parent.width
                    view: root.view
                }
                Item { width: 1; height: 30 }
                Item {
                    id: commentsSlot
                    objectName: "commentsSlot"
                    width: parent.width
                    height: childrenRect.height
                    PostDetailsCommentsSection {
                        width: parent.width
                        bloc: root.bloc
                        view: root.view
                    }
                }
                Item { width: 1; height: 30 }
                RelatedSection {
                    width: parent.width
                    view: root.view
                }
            }
        }
    }

    // The downloads tray attaches here, 24 px from the page's left and bottom edges.
    Item {
        id: traySlot
        objectName: "downloadsTraySlot"
        LayoutMirroring.enabled: false
        visible: root.trayShown
        anchors.left: parent.left
        anchors.leftMargin: Theme.space24
        anchors.bottom: parent.bottom
        anchors.bottomMargin: Theme.space24
        width: childrenRect.width
        height: childrenRect.height

        PostDownloadsTray {
            downloads: root.downloads
            onCloseRequested: root.trayShown = false
        }
    }
}
