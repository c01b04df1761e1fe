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
    radius: Theme.radius20
    color: Theme.panelColor
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.06)

    Row {
        objectName: "heroShimmer"
        visible: root.loading
        anchors { left: parent.left; leftMargin: Theme.space24; verticalCenter: parent.verticalCenter }
        spacing: Theme.space20
        Shimmer { width: 120; height: 120; radius: Theme.radius60 }
        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.space12
            Shimmer { width: 220; height: 22; radius: Theme.radius6 }
            Shimmer { width: 150; height: 16; radius: Theme.radius6 }
            Shimmer { width: 180; height: 14; radius: Theme.radius6 }
        }
    }

    Column {
        objectName: "heroFailure"
        visible: root.failed
        anchors { left: parent.left; leftMargin: Theme.space24; right: logoutButton.left; rightMargin: Theme.space16; verticalCenter: parent.verticalCenter }
        spacing: Theme.space10
        Text {
            width: parent.width
            text: "اطلاعات حساب کاربری دریافت نشد"
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.WordWrap
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize18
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
            color: Theme.colorF87171
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize14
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
        anchors { left: parent.left; leftMargin: Theme.space24; right: logoutButton.left; rightMargin: Theme.space16; verticalCenter: parent.verticalCenter }
        spacing: Theme.space20

        ProfileAvatar {
            size: 120
            address: root.dashboard ? root.dashboard.avatar : ""
        }

        Column {
            anchors.verticalCenter: parent.verticalCenter
            spacing: Theme.space8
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
                font.pixelSize: Theme.fontSize22
                font.weight: Font.Bold
            }

            Rectangle {
                anchors.left: parent.left
                readonly property bool active: !!root.dashboard && root.dashboard.vipTime > 0
                width: pill.implicitWidth + 24
                height: 28
                radius: Theme.radius14
                color: active ? Theme.color1A4ADE80 : Theme.color1AF87171
                Text {
                    id: pill
                    objectName: "heroVipPill"
                    anchors.centerIn: parent
                    text: parent.active ? "اشتراک حرفه\u200cای فعال" : "بدون اشتراک فعال"
                    color: parent.active ? Theme.successColor : Theme.colorF87171
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize13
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
                color: Theme.white70
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize14
            }

            Text {
                objectName: "heroRegistered"
                visible: !!root.dashboard && root.dashboard.registeredAt !== ""
                width: parent.width
                text: "تاریخ ثبت نام: " + (root.dashboard ? root.dashboard.registeredAt : "")
                textFormat: Text.PlainText
                horizontalAlignment: Text.AlignLeft
                color: Theme.white60
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize13
            }
        }
    }

    ProfileButton {
        id: logoutButton
        objectName: "heroLogout"
        visible: !root.loading
        anchors { right: parent.right; rightMargin: Theme.space24; verticalCenter: parent.verticalCenter }
        text: "خروج از حساب کاربری"
        filled: false
        accent: Theme.redColor
        onClicked: root.logoutRequested()
    }
}
