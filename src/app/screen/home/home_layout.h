#pragma once

#include "core/route_extras.h"
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/taxonomy.h"
#include "screen/home/home_rows.h"

#include <QObject>
#include <QSizeF>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// What the home page works out of its sections: texts, genre chips, the view-all record and the
// slide's geometry.
namespace HomeLayout {

inline constexpr qreal kSliderHeight = 590;

// The names of the post's genres found in `genres` (TempDb's), in the post's order, at most `max`.
QStringList genreNames(const Post &post, const QList<Genre> &genres, int max);

// The record a list section's view-all opens: that term's archive when the section names a taxonomy
// and a positive numeric id, else the archive of its title kinds and conditions.
RouteExtras::TaxonomyPostsArgs viewAllArgs(const ListSection &section);

// Slide texts: "title", else "fa_title"; the second line only when both are there.
QString slideMainTitle(const Post &post);
QString slideSecondTitle(const Post &post);
// The meta line, in order; separators go between its pieces.
QList<HomeSlideMeta> slideMeta(const SliderPost &slide);

// Single section: "title", else "title_movie", else "fa_title"; "fa_plot_movie", else the summary;
// the backdrop, else the poster.
QString singleTitle(const SinglePost &single);
QString singleSummary(const SinglePost &single);
QString singleImage(const Post &post);

// The slide's information panel: its width for a slide w wide, its left inner margin, and the room
// inside its margins.
qreal panelWidth(qreal slideWidth);
qreal panelLeftMargin(qreal slideWidth);
QSizeF panelInner(qreal slideWidth);
// The slide's poster for the room inside the panel; empty when no poster is shown.
QSizeF posterSize(qreal availableWidth, qreal availableHeight);
bool compactPanel(qreal availableWidth);

} // namespace HomeLayout

// The same for QML (HomeTexts.posterSize(a, h) and so on), plus the page's navigation.
class HomeTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit HomeTexts(QObject *parent) : QObject(parent) {}
    static HomeTexts *create(QQmlEngine *engine, QJSEngine *);

    Q_INVOKABLE qreal panelWidth(qreal slideWidth) const { return HomeLayout::panelWidth(slideWidth); }
    Q_INVOKABLE qreal panelLeftMargin(qreal slideWidth) const { return HomeLayout::panelLeftMargin(slideWidth); }
    Q_INVOKABLE QSizeF posterSize(qreal width, qreal height) const { return HomeLayout::posterSize(width, height); }
    Q_INVOKABLE bool compactPanel(qreal width) const { return HomeLayout::compactPanel(width); }
    Q_INVOKABLE qreal posterRadius(qreal width) const;
};
