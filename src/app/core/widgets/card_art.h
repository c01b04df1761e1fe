#pragma once

#include <QColor>
#include <QQuickAsyncImageProvider>
#include <QQuickImageProvider>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <optional>

class QPainter;
class QQmlEngine;
class QQmlNetworkAccessManagerFactory;

// What the title card draws over its poster: the vertical shade, the rating at the top-left corner,
// the language badges at the top-right one, the page colour outside the rounded corners and the thin
// light border. Drawn into the poster picture itself (and into the placeholder shown until it is
// ready), so that a card in a scrolling grid is one opaque picture rather than a stack of items with a
// blended layer over each poster, and rounded without an offscreen layer per card.
struct PosterFinish
{
    QSizeF size{162, 214};
    // The colour of the page behind the card.
    QColor corner;
    bool dubbed = false;
    // As shown before "/10"; none when empty.
    QString rate;

    // Path segments of an image id: "<w>x<h>/<corner rgba hex>/<0|1>/<encoded rate>".
    QString key() const;
    // From the first four segments of an id; nullopt when one is unusable.
    static std::optional<PosterFinish> parse(const QStringList &segments);

    // Paints everything over a picture already cut to the box; the painter is scaled to item pixels.
    void paint(QPainter &painter) const;
};

// Pictures of the cards, drawn once per kind and size and kept by the engine's image cache:
// - "placeholder/<finish key>": the dark base with the poster's finish, shown while the poster loads
//   and where it fails;
// - "frame/<w>x<h>/<radius>/<corner rgba hex>": the rounded corners and the border alone (the
//   continue-watching card, and over the title card's hover layer).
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

    static QUrl placeholderUrl(const PosterFinish &finish);
    static QUrl frameUrl(QSizeF size, qreal radius, const QColor &corner);

    // Drawn at scale (device pixels per item pixel).
    static QImage placeholder(const PosterFinish &finish, qreal scale);
    static QImage frame(QSizeF size, qreal radius, const QColor &corner, qreal scale);
};

// The title card's poster, finished where it is decoded: the picture at the address in the id is
// fetched through the engine's network stack (so its disk cache applies), decoded at the size drawn,
// cut to cover the box and given its PosterFinish. Id: "<finish key>/<encoded address>".
class PosterImageProvider : public QQuickAsyncImageProvider
{
public:
    static constexpr const char *kId = "zelmoraposter";
    // A poster larger than this is refused rather than read into memory.
    static constexpr qint64 kMaxBytes = 16LL * 1024 * 1024;

    explicit PosterImageProvider(QQmlNetworkAccessManagerFactory *factory) : m_factory(factory) {}
    QQuickImageResponse *requestImageResponse(const QString &id, const QSize &requestedSize) override;

    static void ensureInstalled(QQmlEngine *engine);
    // Empty for an empty address or one of another kind than http(s), file or qrc.
    static QUrl url(const QString &source, const PosterFinish &finish);

    // Decoded to cover the box at the scale, cut to it and finished; null when the data is no picture.
    static QImage finish(const QByteArray &data, const PosterFinish &finish, qreal scale);

private:
    QQmlNetworkAccessManagerFactory *m_factory;
};
