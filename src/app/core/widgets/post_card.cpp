/*
 * Keeps the card's derived texts and picture addresses in step with the post, the poster's size
 * and the corner colour. Each setter stores its value, emits its signal and reruns only the
 * derivation that depends on it. The optional parts are QML items made by makePart only after
 * componentComplete and removed through dropPart. Changes of hoverShown are found by comparing its
 * value before and after a change, and only such a change drives the hover details.
 */
#include "core/widgets/post_card.h"

#include "config/theme.h"
#include "core/router.h"
#include "core/widgets/card_art.h"
#include "data/local/temp_db.h"
#include "core/widgets/widget_rules.h"
#include "utils/locator.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQmlComponent>
#include <QQmlEngine>

PostCardBase::PostCardBase(QQuickItem *parent)
    : QQuickItem(parent), m_tempDb(locator().getShared<TempDb>()),
      m_cornerColor(QColor::fromRgba(AppColors::desktopBgColor))
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setCursor(Qt::PointingHandCursor);
    setActiveFocusOnTab(true);
    setImplicitWidth(m_posterSize.width());
    // Texts and pictures match the default post before any property is set.
    derive();
}

void PostCardBase::classBegin()
{
    QQuickItem::classBegin();
    // Before any child asks for one of the pictures.
    CardArtProvider::ensureInstalled(qmlEngine(this));
    PosterImageProvider::ensureInstalled(qmlEngine(this));
}

void PostCardBase::componentComplete()
{
    QQuickItem::componentComplete();
    // Parts asked for before completion, such as removable set in QML, are made here, since the
    // update functions return early until then.
    updateRemoveButton();
    updateHoverDetails();
    updateFocusRing();
}

namespace {

// Later: the part may be the one whose handler is running.
void dropPart(QPointer<QQuickItem> &part)
{
    // The pointer is cleared first, so a second call does nothing. Hiding stops the part drawing
    // until deleteLater runs.
    if (QQuickItem *item = part.data()) {
        part = nullptr;
        item->setVisible(false);
        item->deleteLater();
    }
}

} // namespace

QQuickItem *PostCardBase::makePart(const char *file, QVariantMap properties)
{
    QQmlEngine *engine = qmlEngine(this);
    if (!engine)
        return nullptr;
    // Compiled into the module and cached by the engine: made at once.
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/core/widgets/") + QLatin1String(file)));
    // Gives each part a reference to this card.
    properties.insert(QStringLiteral("card"), QVariant::fromValue(this));
    auto *item = qobject_cast<QQuickItem *>(component.createWithInitialProperties(properties, qmlContext(this)));
    if (!item) {
        qWarning().noquote() << component.errorString();
        return nullptr;
    }
    item->setParent(this);
    item->setParentItem(this);
    return item;
}

void PostCardBase::updateHoverDetails()
{
    // Gone before it began to fade in: nothing to fade out.
    if (!hoverShown() && m_hoverDetails && m_hoverDetails->property("v").toReal() <= 0)
        dropPart(m_hoverDetails);
    // When hover stops showing, existing details are left to fade out and to call dropHoverDetails
    // themselves.
    if (!hoverShown() || m_hoverDetails || !isComponentComplete())
        return;
    // The poster picture of PostWidget.qml, which the details blur.
    QQuickItem *picture = nullptr;
    // The last child with that name wins; with none, picture stays null.
    for (QQuickItem *child : childItems()) {
        if (child->objectName() == QLatin1String("thumbnail"))
            picture = child;
    }
    m_hoverDetails = makePart("PostHoverDetails.qml", {{QStringLiteral("picture"), QVariant::fromValue(picture)}});
}

void PostCardBase::dropHoverDetails()
{
    // A fade-out that ends after the pointer has come back keeps the details.
    if (!hoverShown())
        dropPart(m_hoverDetails);
}

void PostCardBase::setRemovable(bool removable)
{
    if (removable == m_removable)
        return;
    m_removable = removable;
    Q_EMIT removableChanged();
    updateRemoveButton();
}

void PostCardBase::updateRemoveButton()
{
    if (!isComponentComplete())
        return;
    if (m_removable && !m_removeButton)
        m_removeButton = makePart("PostRemoveButton.qml", {});
    else if (!m_removable)
        dropPart(m_removeButton);
}

void PostCardBase::updateFocusRing()
{
    if (!isComponentComplete())
        return;
    if (hasActiveFocus() && !m_focusRing)
        m_focusRing = makePart("PostFocusRing.qml", {});
    else if (!hasActiveFocus())
        dropPart(m_focusRing);
}

void PostCardBase::setPost(const Post &post)
{
    // An equal post skips derivation and signals.
    if (post == m_post)
        return;
    // Taken before derive, since the new post may change hasHoverLayer and so hoverShown.
    const bool hoverWas = hoverShown();
    m_post = post;
    derive();
    Q_EMIT postChanged();
    if (hoverWas != hoverShown()) {
        Q_EMIT hoverShownChanged();
        updateHoverDetails();
    }
}

void PostCardBase::derive()
{
    m_titleText = WidgetRules::cardTitle(m_post);
    m_yearText = WidgetRules::releaseYearShown(m_post) ? m_post.releaseYear() : QString();
    m_hasHoverLayer = WidgetRules::hasHoverLayer(m_post);
    updateGenreText();
    updatePictures();
}

void PostCardBase::updateGenreText()
{
    // Empty while showGenres is off. The signal is emitted only when the text differs.
    const QString text = m_showGenres ? WidgetRules::genreLine(m_post.genresId, m_tempDb->genres) : QString();
    if (text == m_genreText)
        return;
    m_genreText = text;
    Q_EMIT genreTextChanged();
}

void PostCardBase::updatePictures()
{
    // Size, corner colour, dubbed flag and rating all go into the URLs, so a change to any of them
    // gives new addresses.
    const PosterFinish finish{m_posterSize, m_cornerColor, m_post.hasDubbed, m_post.imdbRate};
    const QUrl thumbnail = PosterImageProvider::url(m_post.thumbnail, finish);
    const QUrl placeholder = CardArtProvider::placeholderUrl(finish);
    // Either address changing emits the one shared signal.
    if (thumbnail == m_thumbnail && placeholder == m_placeholder)
        return;
    m_thumbnail = thumbnail;
    m_placeholder = placeholder;
    Q_EMIT thumbnailChanged();
}

void PostCardBase::setPosterWidth(qreal width)
{
    if (width == m_posterSize.width())
        return;
    m_posterSize.setWidth(width);
    // Only the width sets the implicit size; the height leaves implicitHeight alone.
    setImplicitWidth(width);
    Q_EMIT posterLookChanged();
    updatePictures();
}

void PostCardBase::setPosterHeight(qreal height)
{
    if (height == m_posterSize.height())
        return;
    m_posterSize.setHeight(height);
    Q_EMIT posterLookChanged();
    updatePictures();
}

void PostCardBase::setShowGenres(bool show)
{
    if (show == m_showGenres)
        return;
    m_showGenres = show;
    Q_EMIT showGenresChanged();
    updateGenreText();
}

void PostCardBase::setShowHoverDetails(bool show)
{
    if (show == m_showHoverDetails)
        return;
    m_showHoverDetails = show;
    // Emitted even when hoverShown keeps its value, since this signal also notifies
    // showHoverDetails.
    Q_EMIT hoverShownChanged();
    updateHoverDetails();
}

void PostCardBase::setCornerColor(const QColor &colour)
{
    if (colour == m_cornerColor)
        return;
    m_cornerColor = colour;
    // The same signal also notifies posterFrame and posterSize.
    Q_EMIT posterLookChanged();
    updatePictures();
}

QUrl PostCardBase::posterFrame() const
{
    return CardArtProvider::frameUrl(m_posterSize, CardArtProvider::kPosterRadius, m_cornerColor);
}

void PostCardBase::requestRemove()
{
    Q_EMIT removeClicked(m_post);
}

void PostCardBase::mousePressEvent(QMouseEvent *event)
{
    m_pressed = true;
    // Accepting the press makes the release come to this card.
    event->accept();
}

void PostCardBase::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    // A release outside the card, or one without a press here, does not tap.
    if (wasPressed && contains(event->position()))
        activate();
}

void PostCardBase::activate()
{
    // A copy: a handler may hand the card another post.
    const Post post = m_post;
    Q_EMIT tapped(post);
    if (m_opensTitle) {
        // The title page is a screen's, above core: reached by its name, as QML reaches it.
        Router &router = Router::instance();
        router.push(router.pathNamed(QStringLiteral("postDetails")), QVariant::fromValue(post));
    }
}

void PostCardBase::keyPressEvent(QKeyEvent *event)
{
    const int key = event->key();
    // Auto-repeat is ignored so a held key taps once. Other keys are ignored so they reach the
    // parent.
    if (event->isAutoRepeat() || (key != Qt::Key_Return && key != Qt::Key_Enter && key != Qt::Key_Space)) {
        event->ignore();
        return;
    }
    event->accept();
    activate();
}

void PostCardBase::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    // The ring follows active focus, made on gain and dropped on loss.
    if (change == ItemActiveFocusHasChanged)
        updateFocusRing();
}

void PostCardBase::mouseUngrabEvent()
{
    // Without this, a release after another item took the pointer could still count as a tap.
    m_pressed = false;
}

void PostCardBase::hoverEnterEvent(QHoverEvent *)
{
    setHovered(true);
}

void PostCardBase::hoverLeaveEvent(QHoverEvent *)
{
    setHovered(false);
}

void PostCardBase::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    // Taken before the change; hoverShown also depends on showHoverDetails and hasHoverLayer.
    const bool hoverWas = hoverShown();
    m_hovered = hovered;
    Q_EMIT hoveredChanged();
    if (hoverWas != hoverShown()) {
        Q_EMIT hoverShownChanged();
        updateHoverDetails();
    }
}
