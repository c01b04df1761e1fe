import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.core.widgets

// The settings panel at the right edge: playback speed and the subtitle style. Every choice applies
// at once; the screen stores it. The screen gives it the keyboard when it opens: Tab goes through
// its chips, sliders and buttons, Space and Enter choose, the arrows move a slider, Escape closes.
Rectangle {
    id: root
    objectName: "playerSettingsPanel"

    property int textColorIndex: 0
    property int bgColorIndex: 2
    property int fontIndex: 1
    property int subSize: 30
    property int subMargin: 69
    property int speedIndex: 1
    // The family of each subtitle font choice, so that its chip shows the face.
    property var fontFamilies: []

    signal textColorChosen(int index)
    signal bgColorChosen(int index)
    signal fontChosen(int index)
    signal sizeChanged(int size)
    signal marginChanged(int margin)
    signal speedChosen(int index, real rate)
    signal resetClicked()
    signal closeClicked()

    LayoutMirroring.enabled: true
    LayoutMirroring.childrenInherit: true
    color: Theme.colorE6141418
    Accessible.role: Accessible.Pane
    Accessible.name: "تنظیمات"

    Keys.onEscapePressed: root.closeClicked()

    // Rounded on the left corners only: the right half is squared by a plain rectangle.
    radius: Theme.radius18
    Rectangle {
        LayoutMirroring.enabled: false
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        anchors.right: parent.right
        width: parent.radius
        color: parent.color
    }

    // Taps inside the panel reach nothing behind it.
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
    }

    component SectionTitle: Row {
        property alias text: label.text
        property alias icon: image.source
        spacing: Theme.space8
        Image {
            id: image
            width: 20
            height: 20
            sourceSize: Qt.size(40, 40)
            anchors.verticalCenter: parent.verticalCenter
        }
        Text {
            id: label
            textFormat: Text.PlainText
            color: "white"
            font.family: Theme.fontFamily
            font.pixelSize: Theme.fontSize15
            font.weight: Font.DemiBold
            anchors.verticalCenter: parent.verticalCenter
        }
    }

    component Chips: Flow {
        id: chips
        property var labels: []
        property int selected: -1
        property string namePrefix
        property var families: []
        signal chosen(int index)
        width: parent.width
        spacing: Theme.space8
        Repeater {
            model: chips.labels
            Rectangle {
                required property int index
                required property string modelData
                objectName: chips.namePrefix + index
                readonly property bool selected: index === chips.selected
                width: chipText.implicitWidth + 28
                height: 34
                radius: Theme.radius17
                color: selected ? Theme.blueColor : Theme.white10
                border.color: selected ? Theme.blueColor : Theme.white15
                Text {
                    id: chipText
                    anchors.centerIn: parent
                    text: parent.modelData
                    textFormat: Text.PlainText
                    color: "white"
                    font.family: chips.families.length > parent.index ? chips.families[parent.index] : Theme.fontFamily
                    font.pixelSize: Theme.fontSize13
                    font.weight: parent.selected ? Font.DemiBold : Font.Normal
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: chips.chosen(parent.index)
                }
                PlayerKeyFocus {
                    name: parent.modelData
                    role: Accessible.RadioButton
                    checked: parent.selected
                    radius: Theme.radius17
                    onActivated: chips.chosen(parent.index)
                }
            }
        }
    }

    component Divider: Rectangle {
        width: parent.width
        height: 1
        color: Theme.white10
    }

    component ValueSlider: Row {
        id: valueRow
        property real from
        property real to
        property real value
        property string namePrefix
        property string accessibleName
        signal moved(int value)
        width: parent.width
        spacing: Theme.space12
        Slider {
            id: slider
            objectName: valueRow.namePrefix + "Slider"
            width: parent.width - badge.width - parent.spacing
            from: valueRow.from
            to: valueRow.to
            value: Math.max(valueRow.from, Math.min(valueRow.to, valueRow.value))
            focusPolicy: Qt.TabFocus
            Accessible.name: valueRow.accessibleName
            onMoved: valueRow.moved(Math.round(value))
            onActiveFocusChanged: {
                if (activeFocus)
                    focusMark.showInList()
            }
            Keys.onTabPressed: event => event.accepted = focusMark.tabFrom(slider, true)
            Keys.onBacktabPressed: event => event.accepted = focusMark.tabFrom(slider, false)
            // Only for its ring and for keeping it in view; the slider itself takes the keys.
            PlayerKeyFocus {
                id: focusMark
                activeFocusOnTab: false
                ringShown: slider.activeFocus
                Accessible.ignored: true
                radius: Theme.radius6
            }
        }
        Rectangle {
            id: badge
            width: 44
            height: 28
            radius: Theme.radius8
            color: Theme.white10
            anchors.verticalCenter: parent.verticalCenter
            Text {
                objectName: valueRow.namePrefix + "Badge"
                anchors.centerIn: parent
                text: Math.round(valueRow.value)
                textFormat: Text.PlainText
                color: "white"
                font.pixelSize: Theme.fontSize13
            }
        }
    }

    Flickable {
        id: flick
        anchors.fill: parent
        anchors.margins: Theme.space20
        contentHeight: content.implicitHeight
        clip: true
        interactive: contentHeight > height
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: content
            width: flick.width
            spacing: Theme.space16

            Item {
                width: parent.width
                height: 40
                // Mirrored: the title at the right, the close button at the left.
                SectionTitle {
                    anchors.verticalCenter: parent.verticalCenter
                    anchors.left: parent.left
                    text: "تنظیمات"
                    icon: ZelmoraAssets.image("player/player_settings_outline.svg")
                }
                PlayerIconButton {
                    objectName: "playerSettingsClose"
                    accessibleName: "بستن"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    size: 36
                    iconSize: 16
                    icon: ZelmoraAssets.image("player/player_panel_close.svg")
                    onClicked: root.closeClicked()
                    Rectangle {
                        anchors.fill: parent
                        radius: width / 2
                        color: "transparent"
                        border.color: Theme.white20
                    }
                }
            }

            SectionTitle { text: "سرعت پخش"; icon: ZelmoraAssets.image("player/player_speed.svg") }
            Chips {
                namePrefix: "playerSpeedChip"
                labels: ["0.75x", "1.0x", "1.25x", "1.5x", "2.0x"]
                selected: root.speedIndex
                onChosen: index => root.speedChosen(index, [0.75, 1.0, 1.25, 1.5, 2.0][index])
            }
            Divider {}

            SectionTitle { text: "رنگ پس زمینه زیرنویس"; icon: ZelmoraAssets.image("player/player_palette.svg") }
            Chips {
                namePrefix: "playerBgChip"
                labels: ["مشکی", "تیره کمرنگ", "بی‌رنگ"]
                selected: root.bgColorIndex
                onChosen: index => root.bgColorChosen(index)
            }
            Divider {}

            SectionTitle { text: "رنگ زیرنویس"; icon: ZelmoraAssets.image("player/player_palette.svg") }
            Chips {
                namePrefix: "playerColorChip"
                labels: ["سفید", "زرد", "آبی"]
                selected: root.textColorIndex
                onChosen: index => root.textColorChosen(index)
            }
            Divider {}

            SectionTitle { text: "فونت"; icon: ZelmoraAssets.image("player/player_text_size.svg") }
            Chips {
                namePrefix: "playerFontChip"
                labels: ["ایرانسنس", "وزیر متن", "دانا"]
                families: root.fontFamilies
                selected: root.fontIndex
                onChosen: index => root.fontChosen(index)
            }
            Divider {}

            SectionTitle { text: "اندازه متن"; icon: ZelmoraAssets.image("player/player_text_size.svg") }
            ValueSlider {
                namePrefix: "playerSize"
                accessibleName: "اندازه متن"
                from: 10
                to: 72
                value: root.subSize
                onMoved: value => root.sizeChanged(value)
            }
            Divider {}

            SectionTitle { text: "فاصله زیرنویس از پائین"; icon: ZelmoraAssets.image("player/player_text_size.svg") }
            ValueSlider {
                namePrefix: "playerMargin"
                accessibleName: "فاصله زیرنویس از پائین"
                from: 4
                to: 150
                value: root.subMargin
                onMoved: value => root.marginChanged(value)
            }
            Divider {}

            Rectangle {
                objectName: "playerSettingsReset"
                width: parent.width
                height: 44
                radius: Theme.radius12
                color: resetArea.containsMouse ? Theme.white20 : Theme.white12
                Text {
                    anchors.centerIn: parent
                    text: "بازنشانی تنظیمات"
                    textFormat: Text.PlainText
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize14
                    font.weight: Font.DemiBold
                }
                MouseArea {
                    id: resetArea
                    anchors.fill: parent
                    hoverEnabled: true
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.resetClicked()
                }
                PlayerKeyFocus {
                    name: "بازنشانی تنظیمات"
                    radius: Theme.radius12
                    onActivated: root.resetClicked()
                }
            }
        }
    }
}
