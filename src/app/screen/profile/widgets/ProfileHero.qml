import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// The account header: avatar, name, subscription pill, email, sign-up date and the sign-out button;
// placeholders until the summary has loaded.
Rectangle {
    id: root
    objectName: "profileHero"

    property var page: null
    // The summary could not be had: what failed and a retry stand in its place.
    readonly property bool failed: !!page && page.isSummaryFailed
    readonly property bool loading: !page || (page.isDashboardLoading && !failed)
    readonly property var dashboard: page && page.hasDashboard ? page.dashboard : null

    signal logoutRequested()
    signal retryRequested()

    implicitHeight: 168
    radius: 20
    color: "#131321"
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.06)

    Row {
        objectName: "heroShimmer"
        visible: root.loading
        anchors { left: parent.left; leftMargin: 24; verticalCenter: parent.verticalCenter }
        spacing: 20
        Shimmer { width: 120; height: 120; radius: 60 }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 12
            Shimmer { width: 220; height: 22; radius: 6 }
            Shimmer { width: 150; height: 16; radius: 6 }
            Shimmer { width: 180; height: 14; radius: 6 }
        }
    }

    Column {
        objectName: "heroFailure"
        visible: root.failed
        anchors { left: parent.left; leftMargin: 24; right: logoutButton.left; rightMargin: 16; verticalCenter: parent.verticalCenter }
        spacing: 10
        Text {
            width: parent.width
            text: "اطلاعات حساب کاربری دریافت نشد"
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WordWrap
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: 18
            font.weight: Font.Bold
        }
        Text {
            objectName: "heroFailureReason"
            width: parent.width
            visible: text !== "" && text !== "اطلاعات حساب کاربری دریافت نشد"
            text: root.page ? root.page.summaryError : ""
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            color: "#F87171"
            font.family: Theme.fontFamily
            font.pixelSize: 14
        }
        ProfileButton {
            objectName: "heroRetry"
            anchors.left: parent.left
            text: "تلاش مجدد"
            onClicked: root.retryRequested()
        }
    }

    Row {
        visible: !root.loading && !root.failed
        anchors { left: parent.left; leftMargin: 24; right: logoutButton.left; rightMargin: 16; verticalCenter: parent.verticalCenter }
        spacing: 20

        ProfileAvatar {
            size: 120
            address: root.dashboard ? root.dashboard.avatar : ""
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: 8
            width: parent.width - 140

            Text {
                objectName: "heroName"
                width: parent.width
                text: root.page ? root.page.displayName : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: 22
                font.weight: Font.Bold
            }

            Rectangle {
                anchors.left: parent.left
                readonly property bool active: !!root.dashboard && root.dashboard.vipTime > 0
                width: pill.implicitWidth + 24
                height: 28
                radius: 14
                color: active ? "#1A4ADE80" : "#1AF87171"
                Text {
                    id: pill
                    objectName: "heroVipPill"
                    anchors.centerIn: parent
                    text: parent.active ? "اشتراک حرفه\u200cای فعال" : "بدون اشتراک فعال"
                    color: parent.active ? "#4ADE80" : "#F87171"
                    font.family: Theme.fontFamily
                    font.pixelSize: 13
                }
            }

            Text {
                objectName: "heroEmail"
                visible: !!root.page && root.page.email !== ""
                width: parent.width
                text: root.page ? root.page.email : ""
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                elide: Text.ElideRight
                color: "#B3FFFFFF"
                font.family: Theme.fontFamily
                font.pixelSize: 14
            }

            Text {
                objectName: "heroRegistered"
                visible: !!root.dashboard && root.dashboard.registeredAt !== ""
                width: parent.width
                text: "تاریخ ثبت نام: " + (root.dashboard ? root.dashboard.registeredAt : "")
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: "#99FFFFFF"
                font.family: Theme.fontFamily
                font.pixelSize: 13
            }
        }
    }

    ProfileButton {
        id: logoutButton
        objectName: "heroLogout"
        visible: !root.loading
        anchors { right: parent.right; rightMargin: 24; verticalCenter: parent.verticalCenter }
        text: "خروج از حساب کاربری"
        filled: false
        accent: Theme.redColor
        onClicked: root.logoutRequested()
    }
}
