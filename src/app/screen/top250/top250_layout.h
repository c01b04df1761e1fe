#pragma once

#include "data/remote/model/videos/post.h"

#include <QObject>
#include <QStringList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

// The rank badge's width and type; QML reads it as `rankBadge`.
struct RankBadge
{
    Q_GADGET
    QML_VALUE_TYPE(rankBadge)
    Q_PROPERTY(int width MEMBER width)
    Q_PROPERTY(int fontSize MEMBER fontSize)
    Q_PROPERTY(qreal letterSpacing MEMBER letterSpacing)
public:
    int width = 32;
    int fontSize = 20;
    qreal letterSpacing = 0;
};

class QQmlEngine;
class QJSEngine;
class TempDb;

// What the top 250 page works out (QML: Top250Layout).
class Top250Layout : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Top250Layout(std::shared_ptr<TempDb> tempDb, QObject *parent);
    // QML's, over the locator's TempDb.
    static Top250Layout *create(QQmlEngine *engine, QJSEngine *);

    // 3 from 1400 wide, 2 from 900, else 1.
    Q_INVOKABLE static int columns(qreal width);
    // The rank badge's size for a rank.
    Q_INVOKABLE static RankBadge badge(int rank);
    // Up to four genre names known to TempDb, in the title's order.
    Q_INVOKABLE QStringList genreNames(const Post &post) const;
    // The release year, empty when it is "0" or unknown.
    Q_INVOKABLE static QString yearLabel(const Post &post);
    // The Latin title, else the Persian one.
    Q_INVOKABLE static QString name(const Post &post);
    // The backdrop, else the poster.
    Q_INVOKABLE static QString background(const Post &post);

private:
    std::shared_ptr<TempDb> m_tempDb;
};
