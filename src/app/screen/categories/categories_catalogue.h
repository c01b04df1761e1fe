#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// What the categories screen reads and does (QML: Categories.genres() and so on).
class Categories : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    explicit Categories(QObject *parent) : QObject(parent) {}
    static Categories *create(QQmlEngine *engine, QJSEngine *);

    // TempDb::genres as it is now, as genre records.
    Q_INVOKABLE QVariantList genres() const;
    // The tile's colours by its position: {start, end, glow}, eight entries in turn.
    Q_INVOKABLE QVariantMap tileColours(int index) const;
    // Pushes the genre's archive.
    Q_INVOKABLE void openGenre(int id, const QString &name) const;
};
