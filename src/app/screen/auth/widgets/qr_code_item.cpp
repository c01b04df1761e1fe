/*
 * Renders a text as a QR code inside a Qt Quick item. setText encodes the text once into a small
 * image holding one pixel per module, and paint scales that image's dark pixels into filled
 * squares each time the item is drawn. The image is the only state the two share, so a repaint
 * never re-encodes.
 */
#include "screen/auth/widgets/qr_code_item.h"

#include <QPainter>

#include <qrencode.h>

#include <memory>

QrCodeItem::QrCodeItem(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(false);
}

void QrCodeItem::setText(const QString &text)
{
    // An unchanged text returns here, so it emits no signal and causes no repaint.
    if (m_text == text)
        return;
    m_text = text;
    m_code = encode(text);
    Q_EMIT textChanged();
    update();
}

QImage QrCodeItem::encode(const QString &text)
{
    if (text.isEmpty())
        return {};
    const QByteArray utf8 = text.toUtf8();
    std::unique_ptr<QRcode, void (*)(QRcode *)> code(QRcode_encodeString(utf8.constData(), 0, QR_ECLEVEL_L, QR_MODE_8, 1),
                                                    QRcode_free);
    if (!code || code->width <= 0)
        return {};
    const int width = code->width;
    QImage image(width, width, QImage::Format_RGB32);
    for (int y = 0; y < width; ++y) {
        for (int x = 0; x < width; ++x) {
            // Bit 0 of a module's byte marks it dark.
            const bool dark = code->data[y * width + x] & 1;
            image.setPixel(x, y, dark ? 0xFF000000 : 0xFFFFFFFF);
        }
    }
    return image;
}

void QrCodeItem::paint(QPainter *painter)
{
    painter->fillRect(QRectF(0, 0, width(), height()), Qt::white);
    if (m_code.isNull())
        return;
    const int count = m_code.width();
    const qreal side = qMin(width(), height());
    // Example: a 200×150 item with a 25-module code gives side 150, modules of 6 and origin (25,
    // 0), so the square is centred horizontally.
    const qreal module = side / count;
    const QPointF origin((width() - side) / 2, (height() - side) / 2);
    painter->setPen(Qt::NoPen);
    painter->setBrush(Qt::black);
    for (int y = 0; y < count; ++y) {
        for (int x = 0; x < count; ++x) {
            if (m_code.pixel(x, y) == 0xFF000000u)
                painter->drawRect(QRectF(origin.x() + x * module, origin.y() + y * module, module, module));
        }
    }
}
