#include "core/widgets/card_art.h"

#include "core/widgets/widget_helpers.h"

#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>
#include <QStringList>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

constexpr qreal kMaxSide = 4096;
constexpr qreal kMaxScale = 4;

QString colourKey(const QColor &colour)
{
    return QString::number(colour.rgba(), 16);
}

QString sizeKey(QSizeF size)
{
    return QStringLiteral("%1x%2").arg(size.width()).arg(size.height());
}

bool validSize(QSizeF size)
{
    return size.width() > 0 && size.height() > 0 && size.width() <= kMaxSide && size.height() <= kMaxSide;
}

std::optional<QSizeF> parseSize(const QString &text)
{
    const QStringList parts = text.split(QLatin1Char('x'));
    if (parts.size() != 2)
        return std::nullopt;
    bool okW = false;
    bool okH = false;
    const QSizeF size(parts[0].toDouble(&okW), parts[1].toDouble(&okH));
    if (!okW || !okH || !validSize(size))
        return std::nullopt;
    return size;
}

std::optional<QColor> parseColour(const QString &text)
{
    bool ok = false;
    const QRgb rgba = text.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    return QColor::fromRgba(rgba);
}

// Device pixels per item pixel, from the size the engine asks for (the item size times the window's
// pixel ratio); 1 when it asks for none.
qreal scaleFor(QSizeF size, const QSize &requested)
{
    if (!requested.isValid() || requested.width() <= 0)
        return 1;
    return std::clamp(requested.width() / size.width(), qreal(0.25), kMaxScale);
}

QImage canvas(QSizeF size, qreal scale)
{
    QImage image(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

// The page colour outside the rounded rectangle, then the border along its edge.
void paintCornersAndBorder(QPainter &painter, QSizeF size, qreal radius, const QColor &corner)
{
    const QRectF box(QPointF(0, 0), size);
    QPainterPath outside;
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(box);
    outside.addRoundedRect(box, radius, radius);
    painter.fillPath(outside, corner);

    QColor line(Qt::white);
    line.setAlphaF(float(CardArtProvider::kBorderOpacity));
    painter.setPen(QPen(line, 1.0));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

QString assetFile(const QString &name)
{
    const QUrl url = zelmoraImageUrl(name);
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    return {};
}

} // namespace

CardArtProvider::CardArtProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

void CardArtProvider::ensureInstalled(QQmlEngine *engine)
{
    const QString id = QString::fromLatin1(kId);
    if (engine && !engine->imageProvider(id))
        engine->addImageProvider(id, new CardArtProvider);
}

QUrl CardArtProvider::posterOverlayUrl(QSizeF size, const QColor &corner)
{
    return QUrl(QStringLiteral("image://%1/poster/%2/%3").arg(QLatin1String(kId), sizeKey(size), colourKey(corner)));
}

QUrl CardArtProvider::frameUrl(QSizeF size, qreal radius, const QColor &corner)
{
    return QUrl(QStringLiteral("image://%1/frame/%2/%3/%4")
                    .arg(QLatin1String(kId), sizeKey(size), QString::number(radius), colourKey(corner)));
}

QUrl CardArtProvider::badgesUrl(bool dubbed)
{
    return QUrl(QStringLiteral("image://%1/badges/%2").arg(QLatin1String(kId)).arg(dubbed ? 1 : 0));
}

QImage CardArtProvider::posterOverlay(QSizeF size, const QColor &corner, qreal scale)
{
    QImage image = canvas(size, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(image.width() / size.width(), image.height() / size.height());
    // Dark at the top, nearly clear at 46 % of the height, dark at the bottom.
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0.0, QColor::fromRgbF(0, 0, 0, 0.55f));
    shade.setColorAt(0.46, QColor::fromRgbF(0, 0, 0, 0.05f));
    shade.setColorAt(1.0, QColor::fromRgbF(0, 0, 0, 0.7f));
    painter.fillRect(QRectF(QPointF(0, 0), size), shade);
    paintCornersAndBorder(painter, size, kPosterRadius, corner);
    return image;
}

QImage CardArtProvider::frame(QSizeF size, qreal radius, const QColor &corner, qreal scale)
{
    QImage image = canvas(size, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(image.width() / size.width(), image.height() / size.height());
    paintCornersAndBorder(painter, size, radius, corner);
    return image;
}

QImage CardArtProvider::badges(bool dubbed, qreal scale)
{
    const QSizeF size(badgesWidth(dubbed), kBadgeSize);
    QImage image = canvas(size, scale);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(image.width() / size.width(), image.height() / size.height());
    QStringList icons{QStringLiteral("post_subtitle.svg")};
    if (dubbed)
        icons << QStringLiteral("post_dubbed.svg");
    qreal x = 0;
    for (const QString &icon : std::as_const(icons)) {
        const QRectF plate(x, 0, kBadgeSize, kBadgeSize);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.55f));
        painter.drawRoundedRect(plate, 6, 6);
        QSvgRenderer svg(assetFile(icon));
        if (svg.isValid())
            svg.render(&painter, QRectF(plate.center() - QPointF(8, 8), QSizeF(16, 16)));
        x += kBadgeSize + kBadgeGap;
    }
    return image;
}

QImage CardArtProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    QImage image;
    if (parts.size() == 3 && parts[0] == QLatin1String("poster")) {
        const auto box = parseSize(parts[1]);
        const auto corner = parseColour(parts[2]);
        if (box && corner)
            image = posterOverlay(*box, *corner, scaleFor(*box, requestedSize));
    } else if (parts.size() == 4 && parts[0] == QLatin1String("frame")) {
        const auto box = parseSize(parts[1]);
        bool ok = false;
        const qreal radius = parts[2].toDouble(&ok);
        const auto corner = parseColour(parts[3]);
        if (box && corner && ok && radius >= 0 && radius <= std::min(box->width(), box->height()) / 2)
            image = frame(*box, radius, *corner, scaleFor(*box, requestedSize));
    } else if (parts.size() == 2 && parts[0] == QLatin1String("badges")) {
        const bool dubbed = parts[1] == QLatin1String("1");
        image = badges(dubbed, scaleFor(QSizeF(badgesWidth(dubbed), kBadgeSize), requestedSize));
    }
    if (size)
        *size = image.size();
    return image;
}
