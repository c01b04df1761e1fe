/*
 * Serves images whose id is a colour, a slash and then an image path. It loads the file, scaled to
 * the requested size when one is given, and paints the colour over it in SourceIn mode. Every
 * pixel so takes the colour and keeps its own alpha.
 */
#include "core/widgets/tinted_image_provider.h"

#include "core/widgets/widget_helpers.h"

#include <QColor>
#include <QImageReader>
#include <QPainter>

TintedImageProvider::TintedImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage TintedImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    // An id with no slash, or one starting with it, gives an invalid colour and an empty path, and
    // so a null image.
    const QColor colour(slash > 0 ? id.left(slash) : QString());
    const QUrl url = zelmoraImageUrl(slash > 0 ? id.mid(slash + 1) : QString());
    QImage image;
    // Only local files and qrc resources are read, qrc mapped to a ":" path. Other schemes give an
    // empty file.
    const QString file = url.isLocalFile() ? url.toLocalFile()
                         : url.scheme() == QLatin1String("qrc") ? QLatin1Char(':') + url.path()
                                                                  : QString();
    if (colour.isValid() && !file.isEmpty()) {
        QImageReader reader(file);
        if (requestedSize.isValid() && !requestedSize.isEmpty())
            reader.setScaledSize(requestedSize);
        // Premultiplied so the painter can compose against the alpha.
        image = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
    if (!image.isNull()) {
        QPainter painter(&image);
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), colour);
    }
    // Reports the actual size: 0x0 for a null image.
    if (size)
        *size = image.size();
    return image;
}
