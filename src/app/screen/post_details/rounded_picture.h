#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QNetworkReply;

// A picture cropped to fill its box with rounded corners that show what lies behind (the poster
// over the hero's background), drawn the same by every scene graph backend.
class RoundedPicture : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QUrl source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY radiusChanged)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    // A network picture is on its way.
    Q_PROPERTY(bool loading READ loading NOTIFY loadingChanged)

public:
    explicit RoundedPicture(QQuickItem *parent = nullptr);
    ~RoundedPicture() override;

    QUrl source() const { return m_source; }
    void setSource(const QUrl &source);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    bool ready() const { return !m_image.isNull(); }
    bool loading() const { return !m_reply.isNull(); }

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void sourceChanged();
    void radiusChanged();
    void readyChanged();
    void loadingChanged();

protected:
    void componentComplete() override;

private:
    void load();
    void setImage(QImage image);

    QUrl m_source;
    qreal m_radius = 0;
    QImage m_image;
    QPointer<QNetworkReply> m_reply;
};
