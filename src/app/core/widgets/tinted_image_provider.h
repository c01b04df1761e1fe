#pragma once

#include <QQuickImageProvider>

// "image://tinted/<#rrggbb>/<picture under assets/img>": a one-colour picture (an icon) painted in the
// given colour at the requested size. Works with every scene-graph backend, unlike shader effects.
class TintedImageProvider : public QQuickImageProvider
{
public:
    static constexpr const char *kId = "tinted";

    TintedImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;
};
