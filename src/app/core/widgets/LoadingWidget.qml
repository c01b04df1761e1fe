import QtQuick
import Zelmora.core

// The circular progress spinner in a white disc, optionally with the loading text under it.
Column {
    id: root

    property bool showText: false
    property color primaryColor: Theme.blueColor
    property string fontFamily: "dana"
    // False holds the arc still (a page that turns it only once a wait has proved long).
    property bool turning: true

    spacing: Theme.space12

    Rectangle {
        anchors.horizontalCenter: parent.horizontalCenter
        width: 50
        height: 50
        radius: Theme.radius25
        color: "white"

        Canvas {
            id: arc
            anchors.centerIn: parent
            width: 36
            height: 36
            onPaint: {
                const ctx = getContext("2d");
                ctx.reset();
                ctx.lineWidth = 3;
                ctx.lineCap = "round";
                ctx.strokeStyle = root.primaryColor;
                ctx.beginPath();
                ctx.arc(width / 2, height / 2, width / 2 - 2, 0, Math.PI * 1.5);
                ctx.stroke();
            }

            RotationAnimator on rotation {
                from: 0
                to: 360
                duration: 1000
                loops: Animation.Infinite
                running: root.visible && root.turning
            }
        }
    }

    // Made only when shown: a spinner without text (the first frame's) needs no font.
    Loader {
        anchors.horizontalCenter: parent.horizontalCenter
        active: root.showText
        visible: root.showText
        sourceComponent: Text {
            text: "در حال دریافت اطلاعات"
            color: "white"
            font.family: root.fontFamily
            font.pixelSize: Theme.fontSize20
        }
    }
}
