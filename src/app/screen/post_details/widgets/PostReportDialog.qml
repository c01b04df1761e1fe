import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.post_details

// "ثبت گزارش جدید": a category and a description of the problem with the title, sent through the
// dialog's own cubit (made as the dialog is, closed with it). Messages show in the dialog, except
// the success, which closes it and shows on the page. The dialog goes once it has closed.
PostDialogPopup {
    id: root
    objectName: "reportDialog"

    // The title reported.
    property int postId: 0
    property ReportCubit cubit: null
    readonly property var report: cubit ? cubit.state : null
    readonly property bool sending: !!report && report.isSubmitting

    panelWidth: 624
    Component.onCompleted: root.cubit = PostDialogs.reportCubit(root, root.postId)
    onClosed: destroy()
    // Enter sends (the description takes Enter as a new line).
    onSubmitRequested: root.send()

    function send() {
        if (!root.sending && reportForm.visible)
            root.cubit.submit(description.text)
    }

    Connections {
        target: root.cubit
        function onEffect(effect) {
            if (effect.text === "")
                return
            if (effect.kind === EffectKind.Done) {
                root.close()
                ZelmoraSnackbar.showMessage(effect.text, SnackbarKind.Success)
            } else if (effect.kind === EffectKind.Message) {
                root.snack(effect.text)
            }
        }
    }

    // The title row, laid out left to right: the close button at the left, the title at the right.
    Item {
        width: parent.width
        height: 36
        LayoutMirroring.enabled: false
        LayoutMirroring.childrenInherit: true

        Image {
            objectName: "reportClose"
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 32
            sourceSize: Qt.size(64, 64)
            source: ZelmoraAssets.image("ic_close_circle.svg")
            MouseArea {
                anchors.fill: parent
                cursorShape: Qt.PointingHandCursor
                onClicked: root.close()
            }
            activeFocusOnTab: true
            Keys.onSpacePressed: root.close()
            Keys.onReturnPressed: root.close()
            Keys.onEnterPressed: root.close()
            Accessible.role: Accessible.Button
            Accessible.name: "بستن"
            Accessible.onPressAction: root.close()
            FocusRing { radius: Theme.radius16 }
        }
        Text {
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            text: "ثبت گزارش جدید"
            textFormat: Text.PlainText
            color: Theme.desktopInkColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize20
            font.bold: true
        }
    }

    Item {
        objectName: "reportLoading"
        width: parent.width
        height: 120
        visible: !root.report || root.report.isLoadingDepartments
        SmallSpinner {
            anchors.centerIn: parent
            size: 32
            color: Theme.blueColor
        }
    }

    Column {
        objectName: "reportLoadError"
        width: parent.width
        spacing: Theme.space8
        visible: !!root.report && !root.report.isLoadingDepartments && root.report.hasDepartmentsError
        Text {
            width: parent.width
            text: root.report ? root.report.departmentsError : ""
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            color: Theme.desktopInkColor
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize14
        }
        Button {
            objectName: "reportRetry"
            focus: true
            anchors.horizontalCenter: parent.horizontalCenter
            flat: true
            onClicked: root.cubit.loadDepartments()
            background: Item {}
            contentItem: Text {
                text: "تلاش مجدد"
                textFormat: Text.PlainText
                color: Theme.blueColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize15
                font.bold: true
            }
        }
    }

    Column {
        id: reportForm
        objectName: "reportForm"
        width: parent.width
        spacing: Theme.space10
        visible: !!root.report && !root.report.isLoadingDepartments && !root.report.hasDepartmentsError

        Text {
            text: "عنوان گزارش"
            textFormat: Text.PlainText
            color: Theme.white70
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize14
        }
        DropdownField {
            id: departmentField
            objectName: "departmentField"
            focus: true
            width: parent.width
            readonly property var list: root.report ? root.report.departments : []
            placeholder: "مثال: عدم لود زیرنویس سریال"
            options: {
                const out = []
                for (let i = 0; i < list.length; ++i)
                    out.push(list[i].name)
                return out
            }
            currentIndex: {
                if (!root.report || !root.report.hasSelectedDepartment)
                    return -1
                for (let i = 0; i < list.length; ++i) {
                    if (list[i].id === root.report.selectedDepartmentId)
                        return i
                }
                return -1
            }
            text: currentIndex >= 0 ? options[currentIndex] : ""
            onChosen: index => root.cubit.selectDepartment(list[index].id)
        }

        Item { width: 1; height: 4 }
        Text {
            text: "توضیحات گزارش"
            textFormat: Text.PlainText
            color: Theme.white70
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize14
        }
        ScrollView {
            id: descriptionBox
            // The wheel is the page's until the text runs past the field.
            wheelEnabled: contentHeight > availableHeight
            width: parent.width
            // Five lines to start with, growing to eight.
            readonly property real lineHeight: 24
            height: Math.min(Math.max(description.contentHeight, lineHeight * 5), lineHeight * 8) + 24
            background: Rectangle {
                radius: Theme.radius12
                color: Theme.white8
                border.width: 1
                border.color: description.activeFocus ? Theme.blueColor : Theme.white15
            }
            TextArea {
                id: description
                objectName: "reportDescription"
                wrapMode: TextEdit.Wrap
                placeholderText: "لطفاً جزییات مشکل خود را بنویسید..."
                placeholderTextColor: Theme.white40
                color: Theme.desktopInkColor
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize14
                horizontalAlignment: TextEdit.AlignLeft
                textFormat: TextEdit.PlainText
                selectByMouse: true
                padding: Theme.space12
                background: Item {}
                Accessible.name: "توضیحات گزارش"
                // Tab leaves the field (Enter starts a new line in it).
                KeyNavigation.priority: KeyNavigation.BeforeItem
                KeyNavigation.tab: sendButton
                KeyNavigation.backtab: departmentField
            }
        }

        Item { width: 1; height: 6 }
        Rectangle {
            id: sendButton
            objectName: "reportSend"
            width: parent.width
            height: 48
            radius: Theme.radius16
            color: sendArea.pressed ? Qt.darker(Theme.blueColor, 1.15) : Theme.blueColor
            Text {
                anchors.centerIn: parent
                visible: !root.sending
                text: "ارسال گزارش پشتیبانی"
                textFormat: Text.PlainText
                color: "white"
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize16
                font.bold: true
            }
            SmallSpinner {
                objectName: "reportSpinner"
                anchors.centerIn: parent
                visible: root.sending
            }
            MouseArea {
                id: sendArea
                anchors.fill: parent
                cursorShape: root.sending ? Qt.ArrowCursor : Qt.PointingHandCursor
                onClicked: root.send()
            }
            activeFocusOnTab: true
            Keys.onSpacePressed: root.send()
            Accessible.role: Accessible.Button
            Accessible.name: "ارسال گزارش پشتیبانی"
            Accessible.onPressAction: root.send()
            FocusRing {}
        }
    }
}
