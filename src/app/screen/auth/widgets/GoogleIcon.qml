import QtQuick

// A small four-colour ring.
Canvas {
    id: root
    implicitWidth: 18
    implicitHeight: 18
    onPaint: {
        const ctx = getContext("2d");
        ctx.reset();
        const colours = ["#4285F4", "#34A853", "#FBBC05", "#EA4335"];
        const r = Math.min(width, height) / 2 - 2;
        ctx.lineWidth = 3.2;
        for (let i = 0; i < 4; ++i) {
            ctx.beginPath();
            ctx.strokeStyle = colours[i];
            ctx.arc(width / 2, height / 2, r, i * Math.PI / 2, (i + 1) * Math.PI / 2);
            ctx.stroke();
        }
    }
}
