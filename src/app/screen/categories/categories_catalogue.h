#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <memory>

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
    Q_INVOKABLE QVariantList genres() const;
    // The tile's colours by its position: {start, end, glow}, eight entries in turn.
    Q_INVOKABLE QVariantMap tileColours(int index) const;
    // The route argument of the genre's archive.
    Q_INVOKABLE static QVariant genreArchive(int id, const QString &name);

private:
    std::shared_ptr<const TempDb> m_tempDb;
};
