#pragma once

#include "data/remote/model/videos/post.h"

#include <QColor>
#include <QPointer>
#include <QQuickItem>
#include <QSize>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

class TempDb;

// The root of the title card (PostWidget.qml): holds the post and everything the card shows derived
// from it, worked out once per post in C++ rather than by a binding per text, and takes the pointer
// itself (hover, hand cursor, tap), so a card in a grid costs only the items it draws.
// A tap emits tapped(post) and, while opensTitle is on (the default), opens the title page with the
// post; a screen with its own action turns opensTitle off and handles tapped. The hover details and the
// remove button are made only while they are wanted (PostHoverDetails.qml, PostRemoveButton.qml).
// It takes the keyboard as FocusableButton does: Tab reaches it, Enter, Return and Space act as a tap,
// and a ring (PostFocusRing.qml, made only while it has the keyboard) shows it.
class PostCardBase : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Post post READ post WRITE setPost NOTIFY postChanged)
    Q_PROPERTY(qreal posterWidth READ posterWidth WRITE setPosterWidth NOTIFY posterLookChanged)
    Q_PROPERTY(qreal posterHeight READ posterHeight WRITE setPosterHeight NOTIFY posterLookChanged)
    Q_PROPERTY(bool showGenres READ showGenres WRITE setShowGenres NOTIFY showGenresChanged)
    Q_PROPERTY(bool showHoverDetails READ showHoverDetails WRITE setShowHoverDetails NOTIFY hoverShownChanged)
    Q_PROPERTY(bool opensTitle MEMBER m_opensTitle NOTIFY opensTitleChanged)
    Q_PROPERTY(bool removable READ removable WRITE setRemovable NOTIFY removableChanged)
    // The colour of the page behind the card, which fills the corners outside the rounding.
    Q_PROPERTY(QColor cornerColor READ cornerColor WRITE setCornerColor NOTIFY posterLookChanged)

    Q_PROPERTY(bool hovered READ hovered NOTIFY hoveredChanged)
    // Hovered, asked for and with something to reveal.
    Q_PROPERTY(bool hoverShown READ hoverShown NOTIFY hoverShownChanged)

    Q_PROPERTY(QString titleText READ titleText NOTIFY postChanged)
    Q_PROPERTY(QString genreText READ genreText NOTIFY genreTextChanged)
    // The release year, empty when it is not shown.
    Q_PROPERTY(QString yearText READ yearText NOTIFY postChanged)
    Q_PROPERTY(bool hasHoverLayer READ hasHoverLayer NOTIFY postChanged)
    // The poster with its shade, rating, badges, rounded corners and border drawn in (PosterFinish);
    // empty without a usable address.
    Q_PROPERTY(QUrl thumbnail READ thumbnail NOTIFY thumbnailChanged)
    // The dark base with the same finish, shown until the poster is ready and where it fails.
    Q_PROPERTY(QUrl placeholder READ placeholder NOTIFY thumbnailChanged)
    // The corners and border alone, to lay over what is drawn on the poster.
    Q_PROPERTY(QUrl posterFrame READ posterFrame NOTIFY posterLookChanged)
    // The poster's size, for the size its pictures are made at.
    Q_PROPERTY(QSize posterSize READ posterSize NOTIFY posterLookChanged)

public:
    // The genre line names the ids by the locator's TempDb.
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
    bool removable() const { return m_removable; }
    void setRemovable(bool removable);
    QColor cornerColor() const { return m_cornerColor; }
    void setCornerColor(const QColor &colour);

    bool hovered() const { return m_hovered; }
    bool hoverShown() const { return m_hovered && m_showHoverDetails && m_hasHoverLayer; }
    QString titleText() const { return m_titleText; }
    QString genreText() const { return m_genreText; }
    QString yearText() const { return m_yearText; }
    bool hasHoverLayer() const { return m_hasHoverLayer; }
    QUrl thumbnail() const { return m_thumbnail; }
    QUrl placeholder() const { return m_placeholder; }
    QUrl posterFrame() const;
    QSize posterSize() const { return m_posterSize.toSize(); }

    // The remove button's tap.
    Q_INVOKABLE void requestRemove();
    // A tap on the card, from the pointer, the keyboard or assistive technology.
    Q_INVOKABLE void activate();
    // The hover details have faded out.
    Q_INVOKABLE void dropHoverDetails();

Q_SIGNALS:
    void postChanged();
    // Size or corner colour.
    void posterLookChanged();
    void thumbnailChanged();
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
    void componentComplete() override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseUngrabEvent() override;
    void hoverEnterEvent(QHoverEvent *event) override;
    void hoverLeaveEvent(QHoverEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    void setHovered(bool hovered);
    void updateHoverDetails();
    void updateRemoveButton();
    void updateFocusRing();
    // An item from one of the card's own files, on top of the card.
    QQuickItem *makePart(const char *file, QVariantMap properties);
    // Everything the card shows that follows from the post.
    void derive();
    void updateGenreText();
    void updatePictures();

    std::shared_ptr<const TempDb> m_tempDb;
    Post m_post;
    QSizeF m_posterSize{162, 214};
    QColor m_cornerColor;
    QString m_titleText;
    QString m_genreText;
    QString m_yearText;
    QUrl m_thumbnail;
    QUrl m_placeholder;
    bool m_hasHoverLayer = false;
    bool m_showGenres = true;
    bool m_showHoverDetails = false;
    bool m_opensTitle = true;
    bool m_removable = false;
    bool m_hovered = false;
    bool m_pressed = false;
    QPointer<QQuickItem> m_hoverDetails;
    QPointer<QQuickItem> m_removeButton;
    QPointer<QQuickItem> m_focusRing;
};
