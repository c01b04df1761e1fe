/*
 * Loads one picture, from a local file or through the QML engine's network manager, and paints it
 * scaled to cover the item's box, centred and clipped to a rounded rectangle. load runs once the
 * component is complete and again on each later source change. It first drops any pending reply
 * and the current image, so m_reply tracks at most one reply, and `loading` and `ready` follow
 * m_reply and m_image.
 */
#include "screen/post_details/rounded_picture.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

namespace {

// A picture larger than this is not read into memory.
constexpr qint64 kMaxBytes = 16LL * 1024 * 1024;

} // namespace

RoundedPicture::RoundedPicture(QQuickItem *parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

RoundedPicture::~RoundedPicture()
{
    if (m_reply)
        m_reply->abort();
}

void RoundedPicture::setSource(const QUrl &source)
{
    if (m_source == source)
        return;
    m_source = source;
    Q_EMIT sourceChanged();
    // Before completion the source is only stored, so a source set during creation is fetched
    // once, by componentComplete.
    if (isComponentComplete())
        load();
}

void RoundedPicture::setRadius(qreal radius)
{
    if (qFuzzyCompare(m_radius, radius))
        return;
    m_radius = radius;
    Q_EMIT radiusChanged();
    update();
}

void RoundedPicture::componentComplete()
{
    QQuickPaintedItem::componentComplete();
    load();
}

void RoundedPicture::setImage(QImage image)
{
    const bool wasReady = ready();
    m_image = std::move(image);
    if (wasReady != ready())
        Q_EMIT readyChanged();
    update();
}

void RoundedPicture::load()
{
    const bool wasLoading = loading();
    if (m_reply) {
        // m_reply is cleared before the abort, so the stale reply's finished handler, whenever it
        // runs, finds it no longer current and returns.
        QNetworkReply *stale = m_reply;
        m_reply = nullptr;
        stale->abort();
    }
    setImage({});
    QQmlEngine *engine = qmlEngine(this);
    // No request is made here; loadingChanged fires only if a reply had been pending, since
    // loading is now false.
    if (m_source.isEmpty() || !engine || m_source.isLocalFile()) {
        if (wasLoading)
            Q_EMIT loadingChanged();
        if (engine && m_source.isLocalFile())
            setImage(QImage(m_source.toLocalFile()));
        return;
    }
    // Through the engine's network stack, so its disk cache applies.
    QNetworkReply *reply = engine->networkAccessManager()->get(QNetworkRequest(m_source));
    m_reply = reply;
    if (!wasLoading)
        Q_EMIT loadingChanged();
    connect(reply, &QNetworkReply::finished, this, [this, reply] {
        reply->deleteLater();
        if (m_reply != reply)
            return;
        m_reply = nullptr;
        Q_EMIT loadingChanged();
        // A failed reply, or one with more than kMaxBytes available, leaves the image null.
        if (reply->error() != QNetworkReply::NoError || reply->bytesAvailable() > kMaxBytes)
            return;
        setImage(QImage::fromData(reply->readAll()));
    });
}

void RoundedPicture::paint(QPainter *painter)
{
    if (m_image.isNull() || width() <= 0 || height() <= 0)
        return;
    // Cover the box, centred.
    const QSizeF box(width(), height());
    // KeepAspectRatioByExpanding covers the box: a 200x300 image in a 100x100 box becomes 100x150,
    // and the origin (0, -25) centres the overflow, which the rounded rectangle clips.
    const QSizeF scaled = QSizeF(m_image.size()).scaled(box, Qt::KeepAspectRatioByExpanding);
    const QPointF origin((box.width() - scaled.width()) / 2, (box.height() - scaled.height()) / 2);
    const QImage fitted = m_image.scaled(scaled.toSize(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(QBrush(fitted));
    painter->setBrushOrigin(origin);
    painter->drawRoundedRect(QRectF(QPointF(0, 0), box), m_radius, m_radius);
}
