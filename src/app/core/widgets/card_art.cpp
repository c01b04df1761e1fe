/*
 * Encodes a card's whole finish into the path of an image URL and decodes it again in two
 * providers. CardArtProvider paints placeholders and frames on request. PosterImageProvider reads
 * poster bytes: files and qrc resources are read directly, and network addresses go through a
 * per-thread FetchQueue that keeps at most eight transfers running. It decodes the bytes to cover
 * the box and paints the same PosterFinish over them. The scale in both comes from the requested
 * width over the item width. Badge icons are rendered once per name and scale behind a mutex,
 * because providers may run on loader threads.
 */
#include "core/widgets/card_art.h"

#include "core/widgets/widget_helpers.h"

#include <QBuffer>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHash>
#include <QImageReader>
#include <QLinearGradient>
#include <QMutex>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickTextureFactory>
#include <QStringList>
#include <QSvgRenderer>
#include <QThread>

#include <algorithm>
#include <cmath>

namespace {

// Any side above this is refused by validSize, which keys, ids and poster URLs all pass through,
// so no id can ask for a huge picture.
constexpr qreal kMaxSide = 4096;
constexpr qreal kMaxScale = 4;
// A rating is a few characters; anything longer is cut.
constexpr qsizetype kMaxRate = 16;

QString colourKey(const QColor &colour)
{
    // The colour as one hex number with alpha, which parseColour reads back with base 16.
    return QString::number(colour.rgba(), 16);
}

QString sizeKey(QSizeF size)
{
    // For example "162x214"; parseSize splits it on the x.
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
    // Zero, negative, unreadable or oversized sides all give nullopt.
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

QString encoded(const QString &text)
{
    // Percent-encoding keeps a slash in a rating or an address from splitting the id into extra
    // segments; for example "8/5" becomes "8%2F5".
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

// Device pixels per item pixel, from the size the engine asks for (the item size times the window's
// pixel ratio); 1 when it asks for none.
qreal scaleFor(QSizeF size, const QSize &requested)
{
    // For example, an item 162 wide asked for at 324 gives 2; asked for at 8000 it gives about 49,
    // which is clamped to 4.
    if (!requested.isValid() || requested.width() <= 0)
        return 1;
    return std::clamp(requested.width() / size.width(), qreal(0.25), kMaxScale);
}

QSize pixels(QSizeF size, qreal scale)
{
    // Rounded up, so a fractional size still covers the box: 162 × 1.25 = 202.5 gives 203.
    return QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale)));
}

QString assetFile(const QString &name)
{
    // Only local files and qrc resources give a path that QSvgRenderer can open; any other address
    // gives an empty path, and the icon stays transparent.
    const QUrl url = zelmoraImageUrl(name);
    if (url.isLocalFile())
        return url.toLocalFile();
    if (url.scheme() == QLatin1String("qrc"))
        return QLatin1Char(':') + url.path();
    return {};
}

// A badge picture rendered at 16 × 16 item pixels for a scale; rendered once, from any thread.
QImage badgeIcon(const QString &name, qreal scale)
{
    // Held during the render, so two threads asking for the same key render it once. Keys look
    // like "post_subtitle.svg@2".
    static QMutex lock;
    static QHash<QString, QImage> rendered;
    const QString key = name + QLatin1Char('@') + QString::number(scale);
    QMutexLocker locker(&lock);
    auto found = rendered.constFind(key);
    if (found != rendered.constEnd())
        return *found;
    QImage icon(pixels(QSizeF(16, 16), scale), QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QSvgRenderer svg(assetFile(name));
    if (svg.isValid()) {
        QPainter painter(&icon);
        svg.render(&painter);
    }
    // An icon that failed to load is stored too, still transparent, so it is not tried again.
    rendered.insert(key, icon);
    return icon;
}

void paintShade(QPainter &painter, QSizeF size)
{
    // Dark at the top, nearly clear at 46 % of the height, dark at the bottom.
    QLinearGradient shade(0, 0, 0, size.height());
    shade.setColorAt(0.0, QColor::fromRgbF(0, 0, 0, 0.55f));
    shade.setColorAt(0.46, QColor::fromRgbF(0, 0, 0, 0.05f));
    shade.setColorAt(1.0, QColor::fromRgbF(0, 0, 0, 0.7f));
    painter.fillRect(QRectF(QPointF(0, 0), size), shade);
}

// Top-left corner (10 from the left, 8 from the top), left to right: the rating in bold at 14, then
// "/10" at 9 on the same baseline.
void paintRate(QPainter &painter, const QString &rate)
{
    if (rate.isEmpty())
        return;
    QFont big = QGuiApplication::font();
    big.setPixelSize(14);
    big.setBold(true);
    QFont small = QGuiApplication::font();
    small.setPixelSize(9);
    const QFontMetricsF bigMetrics(big);
    // The top of the big text sits about 8 below the top edge, and "/10" shares its baseline.
    const qreal baseline = 8 + bigMetrics.ascent();
    painter.setPen(Qt::white);
    painter.setFont(big);
    painter.drawText(QPointF(10, baseline), rate);
    painter.setFont(small);
    // "/10" starts where the rating's advance ends.
    painter.drawText(QPointF(10 + bigMetrics.horizontalAdvance(rate), baseline), QStringLiteral("/10"));
}

// Top-right corner (5 from the right, 8 from the top), left to right: the subtitle badge, then the
// dubbed one with a gap of 2; each is its picture on a small dark translucent plate.
void paintBadges(QPainter &painter, QSizeF size, bool dubbed)
{
    constexpr qreal side = CardArtProvider::kBadgeSize;
    QStringList icons{QStringLiteral("post_subtitle.svg")};
    if (dubbed)
        icons << QStringLiteral("post_dubbed.svg");
    // One badge is 22 wide; two are 22 + 22 + 2 = 46.
    const qreal width = icons.size() * side + (icons.size() - 1) * CardArtProvider::kBadgeGap;
    // The horizontal scale the caller set on the painter, so icons are rasterised at device pixels
    // rather than stretched.
    const qreal scale = painter.transform().m11();
    // Right-aligned 5 from the edge: a card 162 wide with two badges starts them at 162 − 5 − 46 =
    // 111.
    qreal x = size.width() - 5 - width;
    for (const QString &icon : std::as_const(icons)) {
        const QRectF plate(x, 8, side, side);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.55f));
        painter.drawRoundedRect(plate, 6, 6);
        // The 16 × 16 icon is centred on the 22 × 22 plate.
        painter.drawImage(QRectF(plate.center() - QPointF(8, 8), QSizeF(16, 16)), badgeIcon(icon, scale));
        x += side + CardArtProvider::kBadgeGap;
    }
}

// The page colour outside the rounded rectangle, then the border along its edge.
void paintCornersAndBorder(QPainter &painter, QSizeF size, qreal radius, const QColor &corner)
{
    const QRectF box(QPointF(0, 0), size);
    QPainterPath outside;
    // With odd-even filling, the rectangle minus the rounded rectangle leaves only the four
    // corners to fill.
    outside.setFillRule(Qt::OddEvenFill);
    outside.addRect(box);
    outside.addRoundedRect(box, radius, radius);
    painter.setPen(Qt::NoPen);
    painter.fillPath(outside, corner);

    QColor line(Qt::white);
    line.setAlphaF(float(CardArtProvider::kBorderOpacity));
    painter.setPen(QPen(line, 1.0));
    painter.setBrush(Qt::NoBrush);
    // Moved in by half a pixel so the 1-pixel pen lies inside the box, with the radius reduced to
    // match.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius - 0.5, radius - 0.5);
}

} // namespace

QString PosterFinish::key() const
{
    // The rating is cut to kMaxRate before encoding, so a key never carries a long text.
    return QStringLiteral("%1/%2/%3/%4")
        .arg(sizeKey(size), colourKey(corner), dubbed ? QStringLiteral("1") : QStringLiteral("0"),
             encoded(rate.left(kMaxRate)));
}

std::optional<PosterFinish> PosterFinish::parse(const QStringList &segments)
{
    // Extra segments, such as a poster's address, are left to the caller.
    if (segments.size() < 4)
        return std::nullopt;
    const auto box = parseSize(segments[0]);
    const auto corner = parseColour(segments[1]);
    // The dubbed segment must be exactly "0" or "1".
    if (!box || !corner || (segments[2] != QLatin1String("0") && segments[2] != QLatin1String("1")))
        return std::nullopt;
    PosterFinish finish;
    finish.size = *box;
    finish.corner = *corner;
    finish.dubbed = segments[2] == QLatin1String("1");
    // Cut again after decoding, so a hand-written id gets no longer rating than a key would carry.
    finish.rate = QUrl::fromPercentEncoding(segments[3].toUtf8()).left(kMaxRate);
    return finish;
}

void PosterFinish::paint(QPainter &painter) const
{
    // The shade goes first, so the text and badges sit on it. The corners go last, so the page
    // colour covers anything drawn past the rounded edge.
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    paintShade(painter, size);
    paintRate(painter, rate);
    paintBadges(painter, size, dubbed);
    paintCornersAndBorder(painter, size, CardArtProvider::kPosterRadius, corner);
}

CardArtProvider::CardArtProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

void CardArtProvider::ensureInstalled(QQmlEngine *engine)
{
    const QString id = QString::fromLatin1(kId);
    // A second call on the same engine adds nothing; the engine owns the provider it is given.
    if (engine && !engine->imageProvider(id))
        engine->addImageProvider(id, new CardArtProvider);
}

QUrl CardArtProvider::placeholderUrl(const PosterFinish &finish)
{
    return QUrl(QStringLiteral("image://%1/placeholder/%2").arg(QLatin1String(kId), finish.key()));
}

QUrl CardArtProvider::frameUrl(QSizeF size, qreal radius, const QColor &corner)
{
    return QUrl(QStringLiteral("image://%1/frame/%2/%3/%4")
                    .arg(QLatin1String(kId), sizeKey(size), QString::number(radius), colourKey(corner)));
}

QImage CardArtProvider::placeholder(const PosterFinish &finish, qreal scale)
{
    // Opaque: the corners are filled with the page colour, so no transparency is needed.
    QImage image(pixels(finish.size, scale), QImage::Format_RGB32);
    image.fill(QColor(0x1A, 0x1A, 0x20));
    QPainter painter(&image);
    // Scaled so the finish is painted in item pixels; for example, 203 device pixels over 162 item
    // pixels.
    painter.scale(image.width() / finish.size.width(), image.height() / finish.size.height());
    finish.paint(painter);
    return image;
}

QImage CardArtProvider::frame(QSizeF size, qreal radius, const QColor &corner, qreal scale)
{
    // Transparent inside the rounded rectangle, so whatever lies beneath the frame shows through.
    QImage image(pixels(size, scale), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(image.width() / size.width(), image.height() / size.height());
    paintCornersAndBorder(painter, size, radius, corner);
    return image;
}

QImage CardArtProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    QStringList parts = id.split(QLatin1Char('/'));
    const QString kind = parts.isEmpty() ? QString() : parts.takeFirst();
    QImage image;
    // A placeholder needs exactly the four finish segments, and a frame needs exactly three.
    if (kind == QLatin1String("placeholder") && parts.size() == 4) {
        if (const auto finish = PosterFinish::parse(parts))
            image = placeholder(*finish, scaleFor(finish->size, requestedSize));
    } else if (kind == QLatin1String("frame") && parts.size() == 3) {
        const auto box = parseSize(parts[0]);
        bool ok = false;
        const qreal radius = parts[1].toDouble(&ok);
        const auto corner = parseColour(parts[2]);
        // The radius may be at most half the shorter side: for a 162 × 214 box, at most 81.
        if (box && corner && ok && radius >= 0 && radius <= std::min(box->width(), box->height()) / 2)
            image = frame(*box, radius, *corner, scaleFor(*box, requestedSize));
    }
    // An unusable id yields a null picture and a size of 0 × 0.
    if (size)
        *size = image.size();
    return image;
}

namespace {

// Only these schemes are fetched or read; anything else is refused before any request is made.
bool fetchable(const QUrl &url)
{
    const QString scheme = url.scheme();
    return url.isValid()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("file")
            || scheme == QLatin1String("qrc"));
}

class PosterResponse;

// The posters of one loader thread: fetched through one manager, at most kMaxFetches at a time. The
// rest wait their turn, so a card scrolled away before its turn costs no request (the engine limits
// its own pictures the same way).
class FetchQueue : public QObject
{
public:
    static constexpr int kMaxFetches = 8;

    // The queue of the calling thread, made on first use and freed when that thread ends.
    static FetchQueue *forThisThread(QQmlNetworkAccessManagerFactory *factory)
    {
        // One queue per loader thread. The connection is direct, so the queue is deleted on the
        // ending thread, and the pointer is reset for any later use.
        thread_local FetchQueue *queue = nullptr;
        if (!queue) {
            queue = new FetchQueue(factory);
            QThread *thread = QThread::currentThread();
            QObject::connect(thread, &QThread::finished, thread, [] {
                delete queue;
                queue = nullptr;
            }, Qt::DirectConnection);
        }
        return queue;
    }

    void add(PosterResponse *response);
    // Called when a transfer ends, freeing its slot for the next waiting poster.
    void done()
    {
        --m_active;
        // Not at once: the engine may be cancelling a batch of waiting posters right now.
        QMetaObject::invokeMethod(this, &FetchQueue::pump, Qt::QueuedConnection);
    }
    QNetworkAccessManager *manager() const { return m_manager; }

private:
    explicit FetchQueue(QQmlNetworkAccessManagerFactory *factory)
        : m_manager(factory ? factory->create(this) : new QNetworkAccessManager(this))
    {
        if (!factory)
            m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    void pump();

    QNetworkAccessManager *m_manager;
    // Guarded pointers: a response freed while it waits becomes null and is skipped by pump.
    QList<QPointer<PosterResponse>> m_waiting;
    int m_active = 0;
};

class PosterResponse : public QQuickImageResponse
{
public:
    PosterResponse(PosterFinish finish, qreal scale) : m_finish(std::move(finish)), m_scale(scale) {}

    void fail(const QString &error)
    {
        m_error = error;
        Q_EMIT finished();
    }

    // Empty or undecodable data gives a null image and the error text.
    void decode(const QByteArray &data)
    {
        m_image = PosterImageProvider::finish(data, m_finish, m_scale);
        if (m_image.isNull())
            m_error = QStringLiteral("not a picture");
        Q_EMIT finished();
    }

    // Only queues the response; the transfer starts when pump reaches it.
    void fetch(FetchQueue *queue, const QUrl &url)
    {
        m_queue = queue;
        m_url = url;
        queue->add(this);
    }

    bool cancelled() const { return m_cancelled; }

    // Its turn has come.
    void start()
    {
        QNetworkRequest request(m_url);
        // As the engine asks for its own pictures.
        request.setAttribute(QNetworkRequest::HttpPipeliningAllowedAttribute, true);
        QNetworkReply *reply = m_queue->manager()->get(request);
        m_reply = reply;
        // Freed with the response, or soon after it has been answered.
        reply->setParent(this);
        // A declared or a received length past the limit ends the transfer.
        connect(reply, &QNetworkReply::metaDataChanged, this, [reply] {
            // With no length header the value reads as 0, and the transfer goes on.
            if (reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > PosterImageProvider::kMaxBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
            if (received > PosterImageProvider::kMaxBytes)
                reply->abort();
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply] {
            // Cut loose first, so no signal the reply sends later runs these handlers again.
            reply->disconnect(this);
            reply->deleteLater();
            // The queue may already be gone, if its thread ended.
            if (m_queue)
                m_queue->done();
            // A transfer aborted for size ends here as an error.
            if (reply->error() != QNetworkReply::NoError)
                fail(reply->errorString());
            else
                decode(reply->readAll());
        });
    }

    QQuickTextureFactory *textureFactory() const override
    {
        return QQuickTextureFactory::textureFactoryForImage(m_image);
    }
    QString errorString() const override { return m_error; }
    void cancel() override
    {
        // A set m_reply means the transfer has started; the else branch only marks a waiting
        // response once, so it never fails twice.
        if (m_reply) {
            // Closing (not aborting) lets the connection finish the answer and serve the next poster.
            m_reply->close();
        } else if (!m_cancelled) {
            // Still waiting: leaves the queue unasked; the engine frees it once it has finished.
            m_cancelled = true;
            // Queued, so finished is not emitted from inside the engine's call to cancel.
            QMetaObject::invokeMethod(this, [this] { fail(QStringLiteral("cancelled")); }, Qt::QueuedConnection);
        }
    }

private:
    PosterFinish m_finish;
    qreal m_scale;
    QPointer<FetchQueue> m_queue;
    QUrl m_url;
    QPointer<QNetworkReply> m_reply;
    bool m_cancelled = false;
    QImage m_image;
    QString m_error;
};

void FetchQueue::add(PosterResponse *response)
{
    m_waiting.append(response);
    // Queued, so a burst of adds from one pass is all waiting before pump picks the newest.
    QMetaObject::invokeMethod(this, &FetchQueue::pump, Qt::QueuedConnection);
}

void FetchQueue::pump()
{
    while (m_active < kMaxFetches && !m_waiting.isEmpty()) {
        // Newest first: the card asked for last is the likeliest to be still on screen.
        const QPointer<PosterResponse> next = m_waiting.takeLast();
        // Cancelled responses are dropped without taking a slot; they fail on their own.
        if (!next || next->cancelled())
            continue;
        ++m_active;
        next->start();
    }
}

} // namespace

void PosterImageProvider::ensureInstalled(QQmlEngine *engine)
{
    const QString id = QString::fromLatin1(kId);
    if (engine && !engine->imageProvider(id))
        engine->addImageProvider(id, new PosterImageProvider(engine->networkAccessManagerFactory()));
}

QUrl PosterImageProvider::url(const QString &source, const PosterFinish &finish)
{
    const QUrl picture(source);
    if (source.isEmpty() || !fetchable(picture) || !validSize(finish.size))
        return {};
    // The address is fully encoded and then percent-encoded again, so its own slashes and percent
    // signs survive splitting; requestImageResponse decodes it once.
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(QLatin1String(kId), finish.key(), encoded(picture.toString(QUrl::FullyEncoded))));
}

QImage PosterImageProvider::finish(const QByteArray &data, const PosterFinish &finish, qreal scale)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // Read from the header without decoding the picture; invalid when the format does not give it.
    const QSize source = reader.size();
    const QSize box = pixels(finish.size, scale);
    if (source.isValid() && !source.isEmpty())
        reader.setScaledSize(source.scaled(box, Qt::KeepAspectRatioByExpanding));
    QImage picture = reader.read();
    if (picture.isNull())
        return {};
    if (picture.size() != box) {
        // Covers the box, cut evenly on the long side.
        if (picture.width() < box.width() || picture.height() < box.height()
            || (picture.width() != box.width() && picture.height() != box.height()))
            picture = picture.scaled(box, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
        // Cut evenly from the long side: 243 − 214 leaves an offset of 14 at the top.
        picture = picture.copy((picture.width() - box.width()) / 2, (picture.height() - box.height()) / 2,
                               box.width(), box.height());
    }
    // Made opaque before painting, like the placeholder, so the card is one opaque picture.
    picture = picture.convertToFormat(QImage::Format_RGB32);
    QPainter painter(&picture);
    painter.scale(picture.width() / finish.size.width(), picture.height() / finish.size.height());
    finish.paint(painter);
    painter.end();
    return picture;
}

QQuickImageResponse *PosterImageProvider::requestImageResponse(const QString &id, const QSize &requestedSize)
{
    // The address is last: it may hold slashes of its own.
    const QStringList parts = id.split(QLatin1Char('/'));
    const auto finish = PosterFinish::parse(parts);
    // The address is everything after the fourth segment, joined again with its own slashes.
    const QString address = parts.size() >= 5 ? parts.mid(4).join(QLatin1Char('/')) : QString();
    const QUrl source(QUrl::fromPercentEncoding(address.toUtf8()));
    // A bad id still gets a default finish, so the response has a size to compute a scale from.
    const PosterFinish shown = finish.value_or(PosterFinish{});
    auto *response = new PosterResponse(shown, scaleFor(shown.size, requestedSize));
    // The failure is delivered through a queued call, so finished comes after the engine has
    // connected to the response.
    if (!finish || !fetchable(source)) {
        QMetaObject::invokeMethod(response, [response] { response->fail(QStringLiteral("bad poster id")); },
                                  Qt::QueuedConnection);
        return response;
    }
    if (source.isLocalFile() || source.scheme() == QLatin1String("qrc")) {
        // Read on the calling thread; a file that cannot be opened or is over kMaxBytes leaves the
        // data empty, which ends as "not a picture".
        QFile file(source.isLocalFile() ? source.toLocalFile() : QLatin1Char(':') + source.path());
        QByteArray data;
        if (file.open(QIODevice::ReadOnly) && file.size() <= kMaxBytes)
            data = file.readAll();
        QMetaObject::invokeMethod(response, [response, data] { response->decode(data); }, Qt::QueuedConnection);
        return response;
    }
    // Network addresses wait in this thread's queue for a free slot.
    response->fetch(FetchQueue::forThisThread(m_factory), source);
    return response;
}
