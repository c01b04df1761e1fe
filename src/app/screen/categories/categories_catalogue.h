#pragma once

#include "data/remote/model/videos/taxonomy.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

#include <memory>

// A genre tile's colours: its gradient's two ends and its glow. QML reads it as `tileColours`.
struct TileColours
{
    Q_GADGET
    QML_VALUE_TYPE(tileColours)
    Q_PROPERTY(QColor start MEMBER start)
    Q_PROPERTY(QColor end MEMBER end)
    Q_PROPERTY(QColor glow MEMBER glow)
public:
    QColor start;
    QColor end;
    QColor glow;
    bool operator==(const TileColours &) const = default;
};

class QQmlEngine;
class QJSEngine;
class TempDb;

// What the categories screen reads and does (QML: Categories.genres() and so on).
class Categories : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Categories(std::shared_ptr<const TempDb> tempDb, QObject *parent);
    // QML's, over the locator's TempDb.
    static Categories *create(QQmlEngine *engine, QJSEngine *);

    // TempDb's genres as they are now, as genre records.
    Q_INVOKABLE QList<Genre> genres() const;
    // The tile's colours by its position, eight entries in turn.
    Q_INVOKABLE TileColours tileColours(int index) const;
    // The route argument of the genre's archive.
    Q_INVOKABLE static QVariant genreArchive(int id, const QString &name);

private:
    std::shared_ptr<const TempDb> m_tempDb;
};
