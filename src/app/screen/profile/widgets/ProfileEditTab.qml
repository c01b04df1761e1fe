import QtQuick
import QtQuick.Controls
import QtQuick.Dialogs
import Zelmora.core
import Zelmora.screen.profile

// The profile edit tab: the avatar (a click picks a new picture, shown at once) and the seven values.
Rectangle {
    id: root
    objectName: "profileEditTab"

    property var page: null
    property ProfileBloc bloc: null
    // The newly chosen picture, until the upload's new address arrives or the fields are reset.
    property string previewPath: ""

    readonly property string dashboardAvatar: page && page.hasDashboard ? page.dashboard.avatar : ""
    readonly property string storedValues: page ? [page.firstName, page.lastName, page.nickname, page.email,
                                                   page.phone, page.city, page.description].join("\n\u0001") : ""
    readonly property bool wide: width - 48 >= 700

    // Puts the state's values back and drops the preview.
    function resetFields() {
        if (!page)
            return
        firstName.text = page.firstName
        lastName.text = page.lastName
        nickname.text = page.nickname
        email.text = page.email
        phone.text = page.phone
        city.text = page.city
        description.text = page.description
        previewPath = ""
    }
    function save() {
        bloc.editProfile(firstName.text.trim(), lastName.text.trim(), nickname.text.trim(), email.text.trim(),
                         city.text.trim(), phone.text.trim(), description.text.trim())
    }
    function pickAvatar() { avatarDialog.open() }
    // A picture chosen in the dialog.
    function avatarChosen(path) {
        if (path === "")
            return
        previewPath = path
        bloc.updateAvatar(path)
    }

    Component.onCompleted: resetFields()
    onStoredValuesChanged: resetFields()
    onDashboardAvatarChanged: previewPath = ""

    implicitHeight: column.implicitHeight + 48
    radius: Theme.radius16
    color: Theme.panelColor
    border.width: 1
    border.color: Qt.rgba(1, 1, 1, 0.06)

    FileDialog {
        id: avatarDialog
        objectName: "avatarDialog"
        // The patterns are isolated left to right (U+2066, closed by the end of the line) so that they
        // keep their order after the Persian word; the filter still ends with its ")" as the dialog's
        // parser expects.
        nameFilters: ["تصاویر " + String.fromCharCode(0x2066) + "(*.jpg *.jpeg *.png *.gif *.webp *.bmp)"]
        acceptLabel: "انتخاب"
        onAccepted: root.avatarChosen(ProfileView.localPath(selectedFile))
    }

    Column {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: Theme.space24 }
        spacing: Theme.space18

        // Each line starts at the reading start (mirrored "left": the right), as in the other cards.
        Text {
            objectName: "editTitle"
            width: parent.width
            horizontalAlignment: Text.AlignLeft
            text: "ویرایش اطلاعات پروفایل"
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize18
            font.weight: Font.Bold
        }

        Row {
            anchors.left: parent.left
            spacing: Theme.space18
            ProfileAvatar {
                id: avatar
                objectName: "editAvatar"
                size: 120
                localPath: root.previewPath
                address: root.page && root.page.hasDashboard ? root.dashboardAvatar : (root.bloc ? root.bloc.memoryAvatar() : "")
                // A button: Tab reaches it, Space or Enter opens the file choice.
                activeFocusOnTab: true
                Keys.onSpacePressed: root.pickAvatar()
                Keys.onReturnPressed: root.pickAvatar()
                Keys.onEnterPressed: root.pickAvatar()
                Accessible.role: Accessible.Button
                Accessible.name: "انتخاب عکس پروفایل"
                Accessible.onPressAction: root.pickAvatar()
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.pickAvatar()
                }
                Rectangle {
                    anchors.fill: parent
                    radius: width / 2
                    color: "transparent"
                    visible: avatar.activeFocus
                    border.width: 2
                    border.color: "white"
                }
            }
            Text {
                objectName: "editHint"
                anchors.verticalCenter: parent.verticalCenter
                width: Math.min(implicitWidth, column.width - 140)
                wrapMode: Text.WordWrap
                text: "برای تغییر عکس، روی دایره کلیک کنید یا فایل را انتخاب کنید"
                color: Theme.white70
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize14
            }
        }

        Grid {
            id: fields
            width: parent.width
            columns: root.wide ? 2 : 1
            columnSpacing: Theme.space16
            rowSpacing: Theme.space14
            readonly property real cellWidth: (width - (columns - 1) * columnSpacing) / columns

            ProfileField { id: firstName; objectName: "fieldFirstName"; width: fields.cellWidth; label: "نام"; onAccepted: root.save() }
            ProfileField { id: lastName; objectName: "fieldLastName"; width: fields.cellWidth; label: "نام خانوادگی"; onAccepted: root.save() }
            ProfileField { id: nickname; objectName: "fieldNickname"; width: fields.cellWidth; label: "نام مستعار"; onAccepted: root.save() }
            ProfileField { id: email; objectName: "fieldEmail"; width: fields.cellWidth; label: "ایمیل"; leftToRight: true; onAccepted: root.save() }
            ProfileField { id: phone; objectName: "fieldPhone"; width: fields.cellWidth; label: "شماره موبایل"; leftToRight: true; onAccepted: root.save() }
            ProfileField { id: city; objectName: "fieldCity"; width: fields.cellWidth; label: "شهر"; onAccepted: root.save() }
        }

        ProfileField {
            id: description
            objectName: "fieldDescription"
            width: parent.width
            label: "درباره من"
            lines: 4
        }

        Row {
            anchors.left: parent.left
            spacing: Theme.space12
            ProfileButton {
                objectName: "editSave"
                text: "ذخیره تغییرات"
                onClicked: root.save()
            }
            ProfileButton {
                objectName: "editCancel"
                text: "انصراف"
                filled: false
                accent: Theme.white80
                onClicked: root.resetFields()
            }
        }
    }
}
