#pragma once

#include <QColor>
#include <QQuickImageProvider>
#include <QSizeF>
#include <QUrl>

class QQmlEngine;

// Pictures that every card shares, drawn once per size and kept by the engine's image cache, so a grid
// draws them as one texture instead of a stack of items per card:
// - the poster overlay: the vertical shade, the page colour outside the rounded corners and the thin
//   light border;
// - the frame: the same corners and border without the shade (the continue-watching card);
// - the badge strip: the subtitle badge, then the dubbed one when asked, each on its dark plate.
// Rounding this way needs no offscreen layer per card; the corners take the colour of the page behind.
class CardArtProvider : public QQuickImageProvider
{
public:
    static constexpr const char *kId = "zelmoracard";
    static constexpr qreal kPosterRadius = 10;
    static constexpr qreal kWatchingRadius = 12;
    static constexpr qreal kBadgeSize = 22;
    static constexpr qreal kBadgeGap = 2;
    // The thin light border: white at this opacity.
    static constexpr qreal kBorderOpacity = 0.12;

    CardArtProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // Adds the provider to the engine unless it has it.
    static void ensureInstalled(QQmlEngine *engine);

    static QUrl posterOverlayUrl(QSizeF size, const QColor &corner);
    static QUrl frameUrl(QSizeF size, qreal radius, const QColor &corner);
    static QUrl badgesUrl(bool dubbed);
    static qreal badgesWidth(bool dubbed) { return dubbed ? 2 * kBadgeSize + kBadgeGap : kBadgeSize; }

    // Drawn at scale (device pixels per item pixel); exposed for tests.
    static QImage posterOverlay(QSizeF size, const QColor &corner, qreal scale);
    static QImage frame(QSizeF size, qreal radius, const QColor &corner, qreal scale);
    static QImage badges(bool dubbed, qreal scale);
};
