import QtQuick
import Zelmora.core
import Zelmora.core.widgets
import Zelmora.screen.main

// The user's avatar: a disc with a diagonal gradient, the picture over it cut to the circle when there
// is one, else (and while it loads or when it fails) the initial of the name.
Item {
    id: root

    property real size: 32
    readonly property bool pictureShown: disc.shownSource !== ""

    width: size
    height: size

    Rectangle {
        // Faint glow.
        anchors.centerIn: parent
        width: root.size + 6
        height: root.size + 6
        radius: width / 2
        color: Qt.rgba(Theme.blueColor.r, Theme.blueColor.g, Theme.blueColor.b, 0.18)
    }

    Canvas {
        id: disc
        objectName: "avatarDisc"
        anchors.fill: parent

        // The address of the picture once it has loaded; empty while there is none, while it loads and
        // when it failed.
        property string shownSource: ""
        readonly property string source: ZelmoraAssets.remoteImage(MainLayout.state.avatar)

        function follow() {
            // Asks once per address; a picture already at hand shows at once.
            if (source !== "" && !isImageLoaded(source) && !isImageError(source))
                loadImage(source);
            shownSource = source !== "" && isImageLoaded(source) && !isImageError(source) ? source : "";
            requestPaint();
        }

        onSourceChanged: follow()
        onImageLoaded: follow()
        Component.onCompleted: follow()

        onPaint: {
            const ctx = getContext("2d");
            const d = Math.min(width, height);
            const r = d / 2;
            ctx.reset();

            if (shownSource !== "") {
                // Cover the square with the middle of the picture, then keep only the circle, with a
                // smooth edge: a square would spill over the frame.
                const img = ctx.createImageData(shownSource);
                const iw = img.width;
                const ih = img.height;
                const side = Math.min(iw, ih);
                ctx.drawImage(shownSource, (iw - side) / 2, (ih - side) / 2, side, side, 0, 0, d, d);
                // Wipe the corners: the square less the circle (a fill composes only where it draws).
                ctx.globalCompositeOperation = "destination-out";
                ctx.fillStyle = "white";
                ctx.fillRule = Qt.OddEvenFill;
                ctx.beginPath();
                ctx.rect(0, 0, d, d);
                ctx.arc(r, r, r, 0, 2 * Math.PI);
                ctx.closePath();
                ctx.fill();
                // The gradient disc shows only through a picture's transparent parts.
                ctx.globalCompositeOperation = "destination-over";
                ctx.fillRule = Qt.WindingFill;
            }

            // Top left to bottom right.
            const gradient = ctx.createLinearGradient(0, 0, d, d);
            gradient.addColorStop(0, Theme.desktopAccentDarkColor);
            gradient.addColorStop(1, Theme.blueColor);
            ctx.fillStyle = gradient;
            ctx.beginPath();
            ctx.arc(r, r, r, 0, 2 * Math.PI);
            ctx.closePath();
            ctx.fill();
        }

        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
    }

    Text {
        objectName: "avatarInitial"
        anchors.centerIn: parent
        visible: !root.pictureShown
        text: MainLayout.state.avatarInitial
        textFormat: Text.PlainText
        color: "white"
        font.family: Theme.fontFamily
        font.pixelSize: 0.4 * root.size
        font.weight: Font.ExtraBold
    }
}
