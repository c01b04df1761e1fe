import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.profile

// Security and settings: the download folder, simultaneous downloads, the password and the devices.
Column {
    id: root
    objectName: "profileSettingsTab"

    property var page: null
    property ProfileBloc bloc: null
    readonly property bool wide: width >= 700

    signal pickFolderRequested(string current)
    signal deleteDeviceRequested(int position)

    spacing: Theme.space20

    component StepButton: Rectangle {
        id: step
        property string sign: ""
        property bool active: true
        signal pressed()
        activeFocusOnTab: true
        Keys.onSpacePressed: if (step.active) step.pressed()
        Keys.onReturnPressed: if (step.active) step.pressed()
        Keys.onEnterPressed: if (step.active) step.pressed()
        Accessible.role: Accessible.Button
        Accessible.onPressAction: if (step.active) step.pressed()
        border.width: activeFocus ? 2 : 0
        border.color: "white"
        width: 40
        height: 40
        radius: Theme.radius10
        color: active ? Theme.blueColor : Theme.color2A2A33
        Text {
            anchors.centerIn: parent
            text: step.sign
            color: step.active ? "white" : Theme.white40
            font.pixelSize: Theme.fontSize22
            font.weight: Font.Bold
        }
        MouseArea {
            anchors.fill: parent
            enabled: step.active
            cursorShape: step.active ? Qt.PointingHandCursor : Qt.ArrowCursor
            onClicked: step.pressed()
        }
    }

    ProfileSettingsCard {
        width: parent.width
        title: "مسیر ذخیره\u200cسازی دانلود\u200cها"

        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            text: "فایل\u200cهای دانلود\u200cشده در این پوشه ذخیره می\u200cشوند."
            color: Theme.white70
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize14
        }
        Row {
            width: parent.width
            spacing: Theme.space12
            Rectangle {
                width: parent.width - folderButton.width - 12
                height: 44
                radius: Theme.radius10
                color: Theme.fieldColor
                border.width: 1
                border.color: Qt.rgba(1, 1, 1, 0.1)
                Text {
                    objectName: "folderPath"
                    readonly property bool empty: !root.page || root.page.downloadDirectory === ""
                    anchors { fill: parent; leftMargin: Theme.space14; rightMargin: Theme.space14 }
                    verticalAlignment: Text.AlignVCenter
                    text: empty ? "مسیر پیش\u200cفرض" : root.page.downloadDirectory
                    textFormat: Text.PlainText
                    // A path reads left to right whatever the page.
                    LayoutMirroring.enabled: false
                    horizontalAlignment: empty ? Text.AlignRight : Text.AlignLeft
                    elide: Text.ElideMiddle
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize14
                }
            }
            ProfileButton {
                id: folderButton
                objectName: "folderPick"
                height: 44
                text: "انتخاب پوشه"
                onClicked: root.pickFolderRequested(root.page ? root.page.downloadDirectory : "")
            }
        }
    }

    ProfileSettingsCard {
        width: parent.width
        title: "دانلود همزمان"

        Text {
            width: parent.width
            wrapMode: Text.WordWrap
            horizontalAlignment: Text.AlignLeft
            text: "حداکثر تعداد فایل\u200cهایی که همزمان در مدیریت دانلود دریافت می\u200cشوند (۱ تا ۲۰)."
            color: Theme.white70
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize14
        }

        Row {
            id: stepper
            objectName: "concurrencyStepper"
            readonly property int value: root.page ? root.page.maxConcurrentDownloads : 2
            spacing: Theme.space14

            StepButton {
                objectName: "concurrencyMinus"
                sign: "−"
                Accessible.name: "کاهش"
                active: stepper.value > 1
                onPressed: root.bloc.updateMaxConcurrentDownloads(stepper.value - 1)
            }
            Text {
                objectName: "concurrencyValue"
                anchors.verticalCenter: parent.verticalCenter
                width: 36
                horizontalAlignment: Text.AlignHCenter
                text: String(stepper.value)
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize20
                font.weight: Font.Bold
            }
            StepButton {
                objectName: "concurrencyPlus"
                sign: "+"
                Accessible.name: "افزایش"
                active: stepper.value < 20
                onPressed: root.bloc.updateMaxConcurrentDownloads(stepper.value + 1)
            }
        }
    }

    ProfileSettingsCard {
        width: parent.width
        title: "تغییر رمز عبور"

        Column {
            id: passwordForm
            objectName: "passwordForm"
            width: parent.width
            spacing: Theme.space14

            function clearFields() {
                currentPassword.text = ""
                newPassword.text = ""
                confirmPassword.text = ""
            }
            function submit() {
                if (currentPassword.text === "" || newPassword.text === "" || confirmPassword.text === "") {
                    ZelmoraSnackbar.show(root, "لطفا همه فیلد\u200cهای رمز عبور را پر کنید")
                    return
                }
                if (newPassword.text !== confirmPassword.text) {
                    ZelmoraSnackbar.show(root, "رمز عبور جدید و تکرار آن یکسان نیست")
                    return
                }
                root.bloc.updatePassword(currentPassword.text, newPassword.text, confirmPassword.text)
            }

            Connections {
                target: root.bloc
                function onEffect(effect) {
                    if (effect.kind === EffectKind.Message && !effect.isError && effect.text.indexOf("رمز عبور") >= 0)
                        passwordForm.clearFields()
                }
            }

            Grid {
                id: passwordFields
                width: parent.width
                columns: root.wide ? 3 : 1
                columnSpacing: Theme.space14
                rowSpacing: Theme.space14
                readonly property real cellWidth: (width - (columns - 1) * columnSpacing) / columns
                ProfileField { id: currentPassword; objectName: "passwordCurrent"; width: passwordFields.cellWidth; label: "رمز عبور فعلی"; obscured: true; onAccepted: newPassword.focusField() }
                ProfileField { id: newPassword; objectName: "passwordNew"; width: passwordFields.cellWidth; label: "رمز عبور جدید"; obscured: true; onAccepted: confirmPassword.focusField() }
                ProfileField { id: confirmPassword; objectName: "passwordConfirm"; width: passwordFields.cellWidth; label: "تأیید رمز عبور جدید"; obscured: true; onAccepted: passwordForm.submit() }
            }

            ProfileButton {
                objectName: "passwordSubmit"
                text: "به\u200cروزرسانی رمز عبور"
                onClicked: passwordForm.submit()
            }
        }
    }

    ProfileSettingsCard {
        width: parent.width
        title: "دستگاه\u200cهای متصل"
        actionText: "خروج از همه دستگاه\u200cها"
        actionColor: Theme.redColor
        onActionClicked: root.deleteDeviceRequested(-1)

        Column {
            width: parent.width
            visible: !root.page || root.page.isDevicesLoading
            spacing: Theme.space10
            Repeater {
                model: 3
                delegate: Shimmer { objectName: "deviceShimmer"; width: parent.width; height: 44; radius: Theme.radius8 }
            }
        }

        Text {
            objectName: "devicesEmpty"
            visible: !!root.page && !root.page.isDevicesLoading && !!root.bloc && root.bloc.devices.count === 0
            text: "دستگاهی یافت نشد"
            color: Theme.white60
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize14
        }

        Column {
            width: parent.width
            visible: !!root.page && !root.page.isDevicesLoading
            Repeater {
                model: root.bloc ? root.bloc.devices : null
                delegate: Item {
                    required property var model
                    required property int index
                    objectName: "deviceRow"
                    width: parent.width
                    height: 62

                    Rectangle {
                        visible: index > 0
                        width: parent.width
                        height: 1
                        color: Qt.rgba(1, 1, 1, 0.08)
                    }
                    Column {
                        anchors.left: parent.left
                        anchors.right: deviceAction.left
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: Theme.space2
                        Text {
                            objectName: "deviceName"
                            width: parent.width
                            text: model.item.name !== "" ? model.item.name : "دستگاه"
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            color: "white"
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSize15
                        }
                        Text {
                            width: parent.width
                            text: model.item.type
                            textFormat: Text.PlainText
                            horizontalAlignment: Text.AlignLeft
                            elide: Text.ElideRight
                            color: Theme.white60
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSize12
                        }
                    }
                    Item {
                        id: deviceAction
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.max(current.implicitWidth, exit.implicitWidth)
                        height: 36
                        Text {
                            id: current
                            objectName: "deviceCurrent"
                            anchors.centerIn: parent
                            visible: model.item.isCurrent
                            text: "دستگاه فعلی"
                            color: Theme.successColor
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSize14
                        }
                        TextButton {
                            id: exit
                            objectName: "deviceExit"
                            anchors.centerIn: parent
                            visible: !model.item.isCurrent
                            label: "خروج"
                            font.pixelSize: Theme.fontSize14
                            textColor: Theme.redColor
                            onClicked: root.deleteDeviceRequested(index)
                        }
                    }
                }
            }
        }
    }
}
