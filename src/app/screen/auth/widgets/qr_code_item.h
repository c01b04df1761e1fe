#pragma once

#include <QImage>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

// A QR code of `text` (version by the text's length, error correction level L), drawn as black square
// modules on white filling the item; nothing for an empty text.
class QrCodeItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(int modules READ modules NOTIFY textChanged)

public:
    explicit QrCodeItem(QQuickItem *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // Modules per side of the current code; 0 when there is none.
    int modules() const { return m_code.width(); }

    void paint(QPainter *painter) override;

    // One pixel per module (black dark, white light), no quiet zone; a null image when the text is
    // empty or cannot be encoded.
    static QImage encode(const QString &text);

Q_SIGNALS:
    void textChanged();

private:
    QString m_text;
    QImage m_code;
};
