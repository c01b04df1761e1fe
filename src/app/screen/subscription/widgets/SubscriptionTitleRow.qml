import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The heading, the account's subscription status and the way back to the profile.
Item {
    id: row
    objectName: "subscriptionTitleRow"

    // The account's subscription (a vipInfo).
    property var vip
    readonly property bool active: !!vip && vip.haveVip

    implicitHeight: Math.max(texts.implicitHeight, back.height)

    Column {
        id: texts
        anchors { left: parent.left; right: back.left; rightMargin: Theme.space16 }
        spacing: Theme.space10

        Text {
            text: "تمدید اشتراک"
            color: "white"
            font.family: "dana"
            font.pixelSize: Theme.fontSize24
            font.weight: Font.Bold
        }

        Row {
            objectName: "subscriptionStatus"
            spacing: Theme.space8
            visible: row.active

            StatusTag { objectName: "subscriptionActive"; label: "اشتراک پرو فعال است" }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "."
                color: Theme.white50
                font.family: "dana"
                font.pixelSize: Theme.fontSize14
            }
            StatusTag { objectName: "subscriptionDays"; label: (row.vip ? row.vip.days : 0) + " روز باقی مانده است" }
        }

        Text {
            objectName: "subscriptionInactive"
            visible: !row.active
            text: "اشتراک فعالی ندارید"
            color: Theme.white50
            font.family: "dana"
            font.pixelSize: Theme.fontSize14
        }
    }

    FocusableButton {
        id: back
        objectName: "subscriptionBack"
        accessibleName: "بازگشت به پروفایل"
        onClicked: {
            if (Router.canPop)
                Router.pop()
            else
                Router.go(RoutePaths.profile)
        }
        anchors { right: parent.right; top: parent.top }
        width: backRow.implicitWidth + 24
        height: 40
        radius: Theme.radius10
        color: back.hovered ? Theme.white20 : Theme.white10

        Row {
            id: backRow
            anchors.centerIn: parent
            spacing: Theme.space8

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: "بازگشت به پروفایل"
                color: "white"
                font.family: "dana"
                font.pixelSize: Theme.fontSize14
            }
            Image {
                anchors.verticalCenter: parent.verticalCenter
                width: 16
                height: 16
                sourceSize: Qt.size(16, 16)
                source: ZelmoraAssets.image("arrow_left.svg")
            }
        }
    }
}
