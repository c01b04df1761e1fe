#include "core/widgets/post_card.h"

#include "config/theme.h"
#include "core/router.h"
#include "core/widgets/card_art.h"
#include "data/local/temp_db.h"
#include "screen/main/bloc/main_layout_logic.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QQmlEngine>

#include <cmath>

PostCardBase::PostCardBase(QQuickItem *parent)
    : QQuickItem(parent), m_cornerColor(QColor::fromRgba(AppColors::desktopBgColor))
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setCursor(Qt::PointingHandCursor);
    setImplicitWidth(m_posterSize.width());
}

void PostCardBase::classBegin()
{
    QQuickItem::classBegin();
    // Before any child asks for one of the shared pictures.
    CardArtProvider::ensureInstalled(qmlEngine(this));
}

void PostCardBase::setPost(const Post &post)
{
    if (post == m_post && !m_titleText.isNull())
        return;
    const bool hoverWas = hoverShown();
    m_post = post;
    m_titleText = MainLayoutLogic::cardTitle(post);
    m_yearText = MainLayoutLogic::releaseYearShown(post) ? post.releaseYear() : QString();
    m_hasHoverLayer = MainLayoutLogic::hasHoverLayer(post);
    m_thumbnail = post.thumbnail.isEmpty() ? QUrl() : QUrl(post.thumbnail);
    Q_EMIT postChanged();
    updateGenreText();
    if (hoverWas != hoverShown())
        Q_EMIT hoverShownChanged();
}

void PostCardBase::updateGenreText()
{
    const QString text = m_showGenres ? MainLayoutLogic::genreLine(m_post.genresId, TempDb::genres) : QString();
    if (text == m_genreText)
        return;
    m_genreText = text;
    Q_EMIT genreTextChanged();
}

void PostCardBase::setPosterWidth(qreal width)
{
    if (qFuzzyCompare(width, m_posterSize.width()))
        return;
    m_posterSize.setWidth(width);
    setImplicitWidth(width);
    Q_EMIT posterSizeChanged();
}

void PostCardBase::setPosterHeight(qreal height)
{
    if (qFuzzyCompare(height, m_posterSize.height()))
        return;
    m_posterSize.setHeight(height);
    Q_EMIT posterSizeChanged();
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
    Q_EMIT hoverShownChanged();
}

void PostCardBase::setCornerColor(const QColor &colour)
{
    if (colour == m_cornerColor)
        return;
    m_cornerColor = colour;
    Q_EMIT posterSizeChanged();
}

QUrl PostCardBase::badges() const
{
    return CardArtProvider::badgesUrl(m_post.hasDubbed);
}

qreal PostCardBase::badgesWidth() const
{
    return CardArtProvider::badgesWidth(m_post.hasDubbed);
}

QSize PostCardBase::thumbnailSize() const
{
    // A network picture is decoded at the size asked for, which is in device pixels.
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    return QSize(int(std::ceil(m_posterSize.width() * ratio)), int(std::ceil(m_posterSize.height() * ratio)));
}

QUrl PostCardBase::posterOverlay() const
{
    return CardArtProvider::posterOverlayUrl(m_posterSize, m_cornerColor);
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
    event->accept();
}

void PostCardBase::mouseReleaseEvent(QMouseEvent *event)
{
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (!wasPressed || !contains(event->position()))
        return;
    // A copy: a handler may hand the card another post.
    const Post post = m_post;
    Q_EMIT tapped(post);
    if (m_opensTitle)
        Router::instance().push(QStringLiteral("/post-details"), QVariant::fromValue(post));
}

void PostCardBase::mouseUngrabEvent()
{
    m_pressed = false;
}

void PostCardBase::hoverEnterEvent(QHoverEvent *event)
{
    setHovered(true);
    event->ignore();
}

void PostCardBase::hoverLeaveEvent(QHoverEvent *event)
{
    setHovered(false);
    event->ignore();
}

void PostCardBase::setHovered(bool hovered)
{
    if (hovered == m_hovered)
        return;
    const bool hoverWas = hoverShown();
    m_hovered = hovered;
    Q_EMIT hoveredChanged();
    if (hoverWas != hoverShown())
        Q_EMIT hoverShownChanged();
}
