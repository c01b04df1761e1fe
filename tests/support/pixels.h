#pragma once

#include <QImage>
#include <QRect>
#include <QRgb>
#include <QtGlobal>

// Each channel of the pixel lies less than `tolerance` from the expected colour's.
inline bool near(QRgb pixel, QRgb expected, int tolerance = 10)
{
    return qAbs(qRed(pixel) - qRed(expected)) < tolerance && qAbs(qGreen(pixel) - qGreen(expected)) < tolerance
        && qAbs(qBlue(pixel) - qBlue(expected)) < tolerance;
}

// Pixels of an area that are not the given colour (within `tolerance`); what lies outside the image
// does not count.
inline int inkIn(const QImage &image, const QRect &rect, QRgb page, int tolerance = 10)
{
    int ink = 0;
    const QRect inside = rect.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            ink += near(image.pixel(x, y), page, tolerance) ? 0 : 1;
    return ink;
}

// Share of the area's pixels brighter than `threshold` (red, green and blue summed), looking at
// every `step`-th pixel of every `step`-th row.
inline double litShare(const QImage &image, const QRect &area, int threshold = 48, int step = 1)
{
    int lit = 0;
    int total = 0;
    const QRect inside = area.intersected(image.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += step) {
        for (int x = inside.left(); x <= inside.right(); x += step) {
            const QRgb pixel = image.pixel(x, y);
            lit += qRed(pixel) + qGreen(pixel) + qBlue(pixel) > threshold ? 1 : 0;
            ++total;
        }
    }
    return total ? double(lit) / total : 0.0;
}
