#pragma once

#include "data/remote/model/videos/post.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// What the home page's rows draw, worked out from the sections once per change of them. A row's
// `section` is one of the three row records, by its `kind`.

// One piece of a slide's meta line: its kind ("rating", "text" or "tag") and its text.
struct HomeSlideMeta
{
    Q_GADGET
    QML_VALUE_TYPE(homeSlideMeta)
    Q_PROPERTY(QString kind MEMBER kind)
    Q_PROPERTY(QString text MEMBER text)
public:
    QString kind;
    QString text;
    bool operator==(const HomeSlideMeta &) const = default;
};

struct HomeSlide
{
    Q_GADGET
    QML_VALUE_TYPE(homeSlide)
    Q_PROPERTY(Post post MEMBER post)
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(QString poster MEMBER poster)
    Q_PROPERTY(QStringList genres MEMBER genres)
    Q_PROPERTY(QString mainTitle MEMBER mainTitle)
    Q_PROPERTY(QString secondTitle MEMBER secondTitle)
    Q_PROPERTY(QList<HomeSlideMeta> meta MEMBER meta)
    Q_PROPERTY(QString summary MEMBER summary)
public:
    Post post;
    QString image;
    QString poster;
    QStringList genres;
    QString mainTitle;
    QString secondTitle;
    QList<HomeSlideMeta> meta;
    QString summary;
    bool operator==(const HomeSlide &) const = default;
};

// A "slider" row.
struct HomeSliderRow
{
    Q_GADGET
    QML_VALUE_TYPE(homeSliderRow)
    Q_PROPERTY(QList<HomeSlide> slides MEMBER slides)
public:
    QList<HomeSlide> slides;
    bool operator==(const HomeSliderRow &) const = default;
};

// A "single" row: one title across the page.
struct HomeSingleRow
{
    Q_GADGET
    QML_VALUE_TYPE(homeSingleRow)
    Q_PROPERTY(Post post MEMBER post)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString summary MEMBER summary)
    Q_PROPERTY(QString image MEMBER image)
    Q_PROPERTY(QStringList genres MEMBER genres)
public:
    Post post;
    QString title;
    QString summary;
    QString image;
    QStringList genres;
    bool operator==(const HomeSingleRow &) const = default;
};

// A "list" row: a named row of titles.
struct HomeListRow
{
    Q_GADGET
    QML_VALUE_TYPE(homeListRow)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QList<Post> posts MEMBER posts)
public:
    QString name;
    QList<Post> posts;
    bool operator==(const HomeListRow &) const = default;
};
