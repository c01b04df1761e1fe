#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRect>
#include <QString>

#include <algorithm>
#include <cmath>

// Whether a text can be read where it is drawn: its colour against the colour that surrounds it on
// the window's picture, as WCAG measures contrast.

inline double relativeLuminance(const QColor &colour)
{
    const auto linear = [](double channel) {
        return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * linear(colour.redF()) + 0.7152 * linear(colour.greenF()) + 0.0722 * linear(colour.blueF());
}

inline double contrastRatio(const QColor &a, const QColor &b)
{
    const double la = relativeLuminance(a);
    const double lb = relativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

struct TextOnGround
{
    QQuickItem *item = nullptr;
    QString text;
    QColor ink;    // the text's colour as drawn (its transparency laid over the ground)
    QColor ground; // the commonest colour of the picture where the text stands
    bool enabled = true;
    double ratio() const { return contrastRatio(ink, ground); }
};

namespace legibility_detail {

inline double shownOpacity(const QQuickItem *item)
{
    double opacity = 1;
    for (; item; item = item->parentItem()) {
        if (!item->isVisible())
            return 0;
        opacity *= item->opacity();
    }
    return opacity;
}

// Where the item can be seen, in window pixels: its rectangle within every clipping parent's.
inline QRect shownRect(QQuickItem *item, const QRect &window)
{
    QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    for (QQuickItem *at = item->parentItem(); at; at = at->parentItem()) {
        if (at->clip())
            rect &= at->mapRectToScene(QRectF(0, 0, at->width(), at->height()));
    }
    return rect.toAlignedRect() & window;
}

inline QColor commonestColour(const QImage &image, const QRect &rect)
{
    QHash<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y) | 0xFF000000];
    QRgb commonest = 0;
    int most = -1;
    for (auto it = counts.cbegin(); it != counts.cend(); ++it) {
        if (it.value() > most) {
            most = it.value();
            commonest = it.key();
        }
    }
    return QColor::fromRgb(commonest);
}

inline void collect(QQuickItem *item, const QImage &image, QList<TextOnGround> &out)
{
    const QVariant text = item->property("text");
    const QVariant colour = item->property("color");
    if (text.typeId() == QMetaType::QString && !text.toString().trimmed().isEmpty()
        && colour.typeId() == QMetaType::QColor) {
        const double opacity = shownOpacity(item);
        const QRect rect = shownRect(item, image.rect());
        if (opacity > 0 && rect.width() > 1 && rect.height() > 1) {
            TextOnGround found;
            found.item = item;
            found.text = text.toString();
            found.ground = commonestColour(image, rect);
            const QColor ink = colour.value<QColor>();
            const double alpha = ink.alphaF() * opacity;
            found.ink = QColor::fromRgbF(ink.redF() * alpha + found.ground.redF() * (1 - alpha),
                                         ink.greenF() * alpha + found.ground.greenF() * (1 - alpha),
                                         ink.blueF() * alpha + found.ground.blueF() * (1 - alpha));
            found.enabled = item->isEnabled();
            out << found;
        }
    }
    for (QQuickItem *child : item->childItems())
        collect(child, image, out);
}

} // namespace legibility_detail

// Every text shown below `root` (Text, Label, fields, buttons' labels), on the window's picture
// `image` (grabbed while the texts are on screen).
inline QList<TextOnGround> textsOnGrounds(QQuickItem *root, const QImage &image)
{
    QList<TextOnGround> out;
    if (root)
        legibility_detail::collect(root, image.convertToFormat(QImage::Format_RGB32), out);
    return out;
}

// The first text that reads below the ratio WCAG asks of body text (4.5), or of a greyed control (3);
// an empty text when every one reads.
inline QString illegibleText(const QList<TextOnGround> &texts)
{
    for (const TextOnGround &text : texts) {
        if (text.ratio() < (text.enabled ? 4.5 : 3.0))
            return QStringLiteral("\"%1\" (%2 on %3, %4:1)")
                .arg(text.text, text.ink.name(), text.ground.name())
                .arg(text.ratio(), 0, 'f', 2);
    }
    return {};
}

// The first text that stands on a light ground (relative luminance 0.1 or more), in a program whose
// every page is dark; an empty text when there is none.
inline QString textOnLightGround(const QList<TextOnGround> &texts)
{
    for (const TextOnGround &text : texts) {
        if (relativeLuminance(text.ground) >= 0.1)
            return QStringLiteral("\"%1\" on %2").arg(text.text, text.ground.name());
    }
    return {};
}

// Whether one of the texts reads exactly `text`.
inline bool hasText(const QList<TextOnGround> &texts, const QString &text)
{
    return std::any_of(texts.cbegin(), texts.cend(), [&](const TextOnGround &shown) { return shown.text == text; });
}

// The first text drawn cut short: elided, or running past its field's edge; an empty text when every
// text shows whole.
inline QString cutText(const QList<TextOnGround> &texts)
{
    for (const TextOnGround &text : texts) {
        const QVariant truncated = text.item->property("truncated");
        const QVariant contentWidth = text.item->property("contentWidth");
        const bool cut = truncated.isValid() ? truncated.toBool()
                                             : contentWidth.isValid() && contentWidth.toReal() > text.item->width() + 0.5;
        if (cut)
            return QStringLiteral("\"%1\"").arg(text.text);
    }
    return {};
}
