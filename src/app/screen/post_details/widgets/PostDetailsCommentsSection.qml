import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// "نظرات کاربران": the composer, then the title's comments with their replies, or placeholders while
// the first page loads, or the empty text; "بیشتر" asks for the next page. Draws the page bloc's
// state; comments are shown only (their votes are counts, not buttons).
Column {
    id: root
    objectName: "commentsSection"

    property PostDetailsBloc bloc: null
    property var view: null
    readonly property bool isLoading: view ? view.isCommentsLoading : true
    readonly property bool isSubmitting: view ? view.isSubmittingComment : false
    readonly property bool hasMore: view ? view.hasMoreComments : false
    readonly property bool isLoadingMore: view ? view.isLoadingMoreComments : false
    // Why the comments (or their next page) did not load; told with a retry, never as "none yet".
    readonly property string loadError: view ? view.commentsError : ""
    readonly property alias threads: threadModel

    spacing: Theme.space20

    CommentThreadModel {
        id: threadModel
        bloc: root.bloc
    }

    Connections {
        target: root.bloc
        // A refused comment is told by the page; the composer keeps its text.
        function onEffect(effect) {
            if (effect.kind === EffectKind.Done && effect.text === "")
                composer.posted()
        }
    }

    Text {
        anchors.left: parent.left
        text: "نظرات کاربران"
        textFormat: Text.PlainText
        color: Theme.desktopInkColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize20
        font.bold: true
    }

    CommentComposer {
        id: composer
        width: root.width
        isSubmitting: root.isSubmitting
        onSubmitted: text => {
            if (root.bloc)
                root.bloc.submitComment(text)
        }
    }

    Column {
        objectName: "commentShimmers"
        width: root.width
        spacing: Theme.space12
        visible: root.isLoading
        Repeater {
            model: root.isLoading ? 3 : 0
            delegate: CommentShimmerCard { width: root.width }
        }
    }

    Column {
        objectName: "commentList"
        width: root.width
        spacing: Theme.space12
        visible: !root.isLoading && threadModel.count > 0
        Repeater {
            model: threadModel
            delegate: CommentCard {
                required property var model
                width: root.width
                thread: model.item
            }
        }
    }

    Button {
        id: moreButton
        objectName: "moreComments"
        anchors.horizontalCenter: parent.horizontalCenter
        visible: !root.isLoading && threadModel.count > 0 && root.hasMore
        enabled: !root.isLoadingMore
        flat: true
        width: 120
        height: 40
        onClicked: {
            if (root.bloc)
                root.bloc.loadMoreComments()
        }
        background: Rectangle {
            radius: Theme.radius10
            color: moreButton.hovered ? Theme.white8 : "transparent"
        }
        contentItem: Item {
            Text {
                anchors.centerIn: parent
                visible: !root.isLoadingMore
                text: "بیشتر"
                textFormat: Text.PlainText
                color: Theme.blueColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize15
                font.bold: true
            }
            SmallSpinner {
                objectName: "moreCommentsSpinner"
                anchors.centerIn: parent
                visible: root.isLoadingMore
                color: Theme.blueColor
            }
        }
    }

    CollectionErrorBody {
        objectName: "commentsError"
        width: root.width
        visible: !root.isLoading && !root.isLoadingMore && root.loadError !== ""
        message: "بارگذاری نظرات ناموفق بود.\n" + root.loadError
        onRetry: {
            if (root.bloc)
                root.bloc.retryComments()
        }
    }

    Text {
        objectName: "noComments"
        anchors.left: parent.left
        visible: !root.isLoading && threadModel.count === 0 && root.loadError === ""
        text: "هنوز نظری ثبت نشده است"
        textFormat: Text.PlainText
        color: Theme.desktopMutedColor
        font.family: Theme.fontFamily
        font.pixelSize: Theme.fontSize14
    }
}
