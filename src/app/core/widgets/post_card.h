#pragma once

#include "data/remote/model/videos/post.h"

#include <QColor>
#include <QQuickItem>
#include <QSize>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

// The root of the title card (PostWidget.qml): holds the post and everything the card shows derived
// from it, worked out once per post in C++ rather than by a binding per text, and takes the pointer
// itself (hover, hand cursor, tap), so a card in a grid costs only the items it draws.
// A tap emits tapped(post) and, while opensTitle is on (the default), opens the title page with the
// post; a screen with its own action turns opensTitle off and handles tapped.
class PostCardBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Post post READ post WRITE setPost NOTIFY postChanged)
    Q_PROPERTY(qreal posterWidth READ posterWidth WRITE setPosterWidth NOTIFY posterSizeChanged)
    Q_PROPERTY(qreal posterHeight READ posterHeight WRITE setPosterHeight NOTIFY posterSizeChanged)
    Q_PROPERTY(bool showGenres READ showGenres WRITE setShowGenres NOTIFY showGenresChanged)
    Q_PROPERTY(bool showHoverDetails READ showHoverDetails WRITE setShowHoverDetails NOTIFY hoverShownChanged)
    Q_PROPERTY(bool opensTitle MEMBER m_opensTitle NOTIFY opensTitleChanged)
    Q_PROPERTY(bool removable MEMBER m_removable NOTIFY removableChanged)
    // The colour of the page behind the card, which fills the corners outside the rounding.
    Q_PROPERTY(QColor cornerColor READ cornerColor WRITE setCornerColor NOTIFY posterSizeChanged)

    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
    // Hovered, asked for and with something to reveal.
    Q_PROPERTY(bool hoverShown READ hoverShown NOTIFY hoverShownChanged)

    Q_PROPERTY(QString titleText READ titleText NOTIFY postChanged)
    Q_PROPERTY(QString genreText READ genreText NOTIFY genreTextChanged)
    Q_PROPERTY(QString rateText READ rateText NOTIFY postChanged)
    // The release year, empty when it is not shown.
    Q_PROPERTY(QString yearText READ yearText NOTIFY postChanged)
    Q_PROPERTY(bool hasHoverLayer READ hasHoverLayer NOTIFY postChanged)
    Q_PROPERTY(QUrl thumbnail READ thumbnail NOTIFY postChanged)
    Q_PROPERTY(QUrl badges READ badges NOTIFY postChanged)
    Q_PROPERTY(qreal badgesWidth READ badgesWidth NOTIFY postChanged)
    // The poster decoded at the size it is drawn, in device pixels.
    Q_PROPERTY(QSize thumbnailSize READ thumbnailSize NOTIFY posterSizeChanged)
    Q_PROPERTY(QUrl posterOverlay READ posterOverlay NOTIFY posterSizeChanged)
    Q_PROPERTY(QUrl posterFrame READ posterFrame NOTIFY posterSizeChanged)

public:
    explicit PostCardBase(QQuickItem *parent = nullptr);

    const Post &post() const { return m_post; }
    void setPost(const Post &post);
    qreal posterWidth() const { return m_posterSize.width(); }
    void setPosterWidth(qreal width);
    qreal posterHeight() const { return m_posterSize.height(); }
    void setPosterHeight(qreal height);
    bool showGenres() const { return m_showGenres; }
    void setShowGenres(bool show);
    bool showHoverDetails() const { return m_showHoverDetails; }
    void setShowHoverDetails(bool show);
    QColor cornerColor() const { return m_cornerColor; }
    void setCornerColor(const QColor &colour);

    bool hovered() const { return m_hovered; }
    bool hoverShown() const { return m_hovered && m_showHoverDetails && m_hasHoverLayer; }
    QString titleText() const { return m_titleText; }
    QString genreText() const { return m_genreText; }
    QString rateText() const { return m_post.imdbRate; }
    QString yearText() const { return m_yearText; }
    bool hasHoverLayer() const { return m_hasHoverLayer; }
    QUrl thumbnail() const { return m_thumbnail; }
    QUrl badges() const;
    qreal badgesWidth() const;
    QSize thumbnailSize() const;
    QUrl posterOverlay() const;
    QUrl posterFrame() const;

    // The remove button's tap.
    Q_INVOKABLE void requestRemove();

Q_SIGNALS:
    void postChanged();
    void posterSizeChanged();
    void showGenresChanged();
    void genreTextChanged();
    void hoverShownChanged();
    void hoveredChanged();
    void opensTitleChanged();
    void removableChanged();
    void tapped(const Post &post);
    void removeClicked(const Post &post);

protected:
    void classBegin() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;

private:
    void setHovered(bool hovered);
    void updateGenreText();

    Post m_post;
    QSizeF m_posterSize{162, 214};
    QColor m_cornerColor;
    QString m_titleText;
    QString m_genreText;
    QString m_yearText;
    QUrl m_thumbnail;
    bool m_hasHoverLayer = false;
    bool m_showGenres = true;
    bool m_showHoverDetails = false;
    bool m_opensTitle = true;
    bool m_removable = false;
    bool m_hovered = false;
    bool m_pressed = false;
};
