#pragma once

#include <QQuickItem>
#include <QQuickWindow>
#include <QString>
#include <QTest>
#include <QWheelEvent>

#include <cstdlib>

// The first item of that name below `root`, depth first, shown or not; null when there is none.
inline QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    for (QQuickItem *item : root->childItems()) {
        if (item->objectName() == name)
            return item;
        if (QQuickItem *found = findItem(item, name))
            return found;
    }
    return nullptr;
}

// The keyboard's ring of an item is drawn.
inline bool ringShown(QQuickItem *item)
{
    QQuickItem *ring = item ? item->findChild<QQuickItem *>(QStringLiteral("focusRing")) : nullptr;
    return ring && ring->isVisible();
}

// A left click in the middle of the item, in its own window; false when there is no item to click.
inline bool clickCentre(QQuickItem *item)
{
    if (!item || !item->window())
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(item->window(), Qt::LeftButton, {}, centre.toPoint());
    return true;
}

// Mouse-wheel notches (negative: down the page) over the middle of the item, in its own window.
inline bool wheelCentre(QQuickItem *item, int notches)
{
    if (!item || !item->window())
        return false;
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    for (int i = 0; i < std::abs(notches); ++i) {
        QWheelEvent wheel(centre, item->window()->mapToGlobal(centre), QPoint(), QPoint(0, notches < 0 ? -120 : 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(item->window(), &wheel);
    }
    return true;
}
