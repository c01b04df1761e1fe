import QtQuick
import QtQuick.Controls
import Zelmora.core
import Zelmora.screen.profile

// The playback presets, one card per preference, and the next-episode switch.
Column {
    id: root
    objectName: "profilePlaybackTab"

    property var page: null
    property ProfileBloc bloc: null
    property bool autoplay: true

    signal autoplayToggled()

    spacing: Theme.space20

    Repeater {
        model: ProfileView.playbackCards
        delegate: ProfileSettingsCard {
            id: card
            required property var modelData
            objectName: "playbackCard"
            width: root.width
            title: modelData.title
            readonly property string marked: root.page ? ProfileView.markedLabel(modelData.setting, root.page[settingField(modelData.setting)]) : ""

            function settingField(setting) {
                return ["videoSpeed", "defaultPlaybackQuality", "subtitleSize", "subtitleFont",
                        "subtitleBgColor", "subtitleTextColor", "subtitleMargin"][setting]
            }

            Text {
                width: parent.width
                wrapMode: Text.WordWrap
                horizontalAlignment: Text.AlignLeft
                text: card.modelData.text
                color: Theme.white70
                font.family: Theme.fontFamily
                font.pixelSize: Theme.fontSize14
            }

            Flow {
                width: parent.width
                spacing: Theme.space10
                Repeater {
                    model: card.modelData.labels
                    delegate: Rectangle {
                        id: chip
                        required property string modelData
                        readonly property bool marked: modelData === card.marked
                        objectName: "playbackChip"
                        width: chipText.implicitWidth + 32
                        height: 38
                        radius: Theme.radius19
                        color: marked ? Theme.blueColor : Theme.color1A1A26
                        border.width: activeFocus ? 2 : (marked ? 0 : 1)
                        border.color: activeFocus ? "white" : Qt.rgba(1, 1, 1, 0.16)
                        gradient: marked ? chipGradient : null
                        Gradient {
                            id: chipGradient
                            orientation: Gradient.Horizontal
                            GradientStop { position: 0; color: Theme.desktopAccentDarkColor }
                            GradientStop { position: 1; color: Theme.blueColor }
                        }
                        Text {
                            id: chipText
                            anchors.centerIn: parent
                            text: chip.modelData
                            color: chip.marked ? "white" : Theme.white80
                            font.family: Theme.fontFamily
                            font.pixelSize: Theme.fontSize14
                        }
                        function choose() {
                            root.bloc.updatePlaybackSetting(card.modelData.setting,
                                                            ProfileView.chipValue(card.modelData.setting, chip.modelData))
                        }
                        MouseArea {
                            anchors.fill: parent
                            cursorShape: Qt.PointingHandCursor
                            onClicked: chip.choose()
                        }
                        activeFocusOnTab: true
                        Keys.onSpacePressed: chip.choose()
                        Keys.onReturnPressed: chip.choose()
                        Keys.onEnterPressed: chip.choose()
                        Accessible.role: Accessible.RadioButton
                        Accessible.name: card.title + " " + chip.modelData
                        Accessible.checked: chip.marked
                        Accessible.onPressAction: chip.choose()
                    }
                }
            }
        }
    }

    ProfileSettingsCard {
        width: parent.width
        title: "پخش خودکار"

        Item {
            width: parent.width
            height: Math.max(toggleTexts.implicitHeight, 30)

            Column {
                id: toggleTexts
                anchors.left: parent.left
                anchors.right: toggle.left
                anchors.rightMargin: Theme.space16
                anchors.verticalCenter: parent.verticalCenter
                spacing: Theme.space4
                Text {
                    width: parent.width
                    horizontalAlignment: Text.AlignLeft
                    text: "پخش خودکار قسمت بعدی"
                    color: "white"
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize15
                }
                Text {
                    width: parent.width
                    wrapMode: Text.WordWrap
                    horizontalAlignment: Text.AlignLeft
                    text: "در سریال\u200cها بعد از پایان قسمت، قسمت بعد را شروع کن"
                    color: Theme.white60
                    font.family: Theme.fontFamily
                    font.pixelSize: Theme.fontSize13
                }
            }

            // Laid out left to right, at the end of the row: on, the knob stands at the right.
            Rectangle {
                id: toggle
                objectName: "autoplayToggle"
                LayoutMirroring.enabled: false
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                width: 52
                height: 30
                radius: Theme.radius15
                color: root.autoplay ? Theme.blueColor : Theme.color1A1A26
                border.width: activeFocus ? 2 : (root.autoplay ? 0 : 1)
                border.color: activeFocus ? "white" : Qt.rgba(1, 1, 1, 0.25)
                gradient: root.autoplay ? toggleGradient : null
                Gradient {
                    id: toggleGradient
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.desktopAccentDarkColor }
                    GradientStop { position: 1; color: Theme.blueColor }
                }
                Rectangle {
                    objectName: "autoplayKnob"
                    width: 24
                    height: 24
                    radius: Theme.radius12
                    y: 3
                    x: root.autoplay ? parent.width - width - 3 : 3
                    color: "white"
                    Behavior on x { NumberAnimation { duration: 180 } }
                }
                MouseArea {
                    anchors.fill: parent
                    cursorShape: Qt.PointingHandCursor
                    onClicked: root.autoplayToggled()
                }
                activeFocusOnTab: true
                Keys.onSpacePressed: root.autoplayToggled()
                Keys.onReturnPressed: root.autoplayToggled()
                Keys.onEnterPressed: root.autoplayToggled()
                Accessible.role: Accessible.CheckBox
                Accessible.name: "پخش خودکار قسمت بعدی"
                Accessible.checkable: true
                Accessible.checked: root.autoplay
                Accessible.onToggleAction: root.autoplayToggled()
                Accessible.onPressAction: root.autoplayToggled()
            }
        }
    }
}
