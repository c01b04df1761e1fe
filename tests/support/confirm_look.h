#pragma once

#include "config/theme.h"

#include <QColor>
#include <QFont>
#include <QQuickItem>
#include <QString>

// How a confirmation dialog (ConfirmDialog, its items named <prefix>Yes, <prefix>No, <prefix>Message
// and <prefix>Panel) is drawn, read off the window as one line: its two answers in reading order (the
// first at the right), each with its fill, border and text; then the question and the panel. A test
// compares it with the look its question must have, and a failure shows what differs.
namespace ConfirmLook {

// The first item of that name below `root` that is visible, depth first; null when there is none.
inline QQuickItem *shownItem(QQuickItem *root, const QString &name)
{
    for (QQuickItem *item : root->childItems()) {
        if (!item->isVisible())
            continue;
        if (item->objectName() == name)
            return item;
        if (QQuickItem *found = shownItem(item, name))
            return found;
    }
    return nullptr;
}

inline QString colour(const QColor &c)
{
    return c.alpha() == 0 ? QStringLiteral("none") : c.name(QColor::HexArgb);
}

inline QString weight(int w)
{
    switch (w) {
    case QFont::Normal:
        return QStringLiteral("regular");
    case QFont::Medium:
        return QStringLiteral("medium");
    case QFont::DemiBold:
        return QStringLiteral("semi-bold");
    case QFont::Bold:
        return QStringLiteral("bold");
    default:
        return QString::number(w);
    }
}

inline QString answer(QQuickItem *button, const QString &name)
{
    auto *label = button->findChild<QQuickItem *>(QStringLiteral("dialogButtonLabel"));
    auto *border = button->property("border").value<QObject *>();
    if (!label || !border)
        return name + QStringLiteral(" (not a dialog button)");
    return QStringLiteral("%1: fill %2, border %3, text %4 %5")
        .arg(name, colour(button->property("color").value<QColor>()), colour(border->property("color").value<QColor>()),
             colour(label->property("color").value<QColor>()), weight(label->property("font").value<QFont>().weight()));
}

// The dialog of that prefix as drawn in the window whose content is `root`.
inline QString read(QQuickItem *root, const QString &prefix)
{
    QQuickItem *yes = shownItem(root, prefix + QStringLiteral("Yes"));
    QQuickItem *no = shownItem(root, prefix + QStringLiteral("No"));
    QQuickItem *message = shownItem(root, prefix + QStringLiteral("Message"));
    QQuickItem *panel = shownItem(root, prefix + QStringLiteral("Panel"));
    if (!yes || !no || !message)
        return QStringLiteral("not shown");
    const QRectF yesAt = yes->mapRectToScene(QRectF(0, 0, yes->width(), yes->height()));
    const QRectF noAt = no->mapRectToScene(QRectF(0, 0, no->width(), no->height()));
    const bool yesFirst = yesAt.center().x() > noAt.center().x();
    QStringList parts{answer(yesFirst ? yes : no, yesFirst ? QStringLiteral("yes") : QStringLiteral("no")),
                      answer(yesFirst ? no : yes, yesFirst ? QStringLiteral("no") : QStringLiteral("yes"))};
    if (qAbs(yesAt.top() - noAt.top()) > 0.5 || qAbs(yesAt.width() - noAt.width()) > 0.5 || yesAt.intersects(noAt))
        parts << QStringLiteral("answers not side by side at equal widths");
    parts << QStringLiteral("message %1 %2, centred %3")
                 .arg(colour(message->property("color").value<QColor>()),
                      weight(message->property("font").value<QFont>().weight()),
                      message->property("horizontalAlignment").toInt() == Qt::AlignHCenter ? QStringLiteral("yes")
                                                                                           : QStringLiteral("no"));
    if (!panel) {
        parts << QStringLiteral("panel not found");
    } else {
        const QColor panelColour = panel->property("color").value<QColor>();
        parts << QStringLiteral("panel %1, radius %2")
                     .arg(panelColour.alpha() == 0 ? QStringLiteral("gradient") : colour(panelColour))
                     .arg(panel->property("radius").toReal());
    }
    return parts.join(QStringLiteral(" | "));
}

// The looks the questions must have. White at 70 %, 8 % and 15 % in ARGB.
inline const QString kWhite = QStringLiteral("#ffffffff");
inline const QString kWhite70 = QStringLiteral("#b3ffffff");
inline QString named(QRgb rgb)
{
    return QColor::fromRgba(rgb).name(QColor::HexArgb);
}

// Sign-out and leaving devices: "خیر" filled blue first, "بله" as red text second; the question in
// white, semi-bold.
inline QString safeFirst()
{
    return QStringLiteral("no: fill %1, border %1, text %2 bold | yes: fill none, border none, text %3 bold"
                          " | message %2 semi-bold, centred yes | panel gradient, radius 32")
        .arg(named(AppColors::blueColor), kWhite, named(AppColors::redColor));
}

// The collections' deletion: "پاکش کن" filled red first, "نه ولش کن!" faint second; the question in
// white at 70 %, medium.
inline QString deletion()
{
    return QStringLiteral("yes: fill %1, border %1, text %2 bold | no: fill #14ffffff, border #26ffffff, text %3 bold"
                          " | message %3 medium, centred yes | panel gradient, radius 32")
        .arg(named(AppColors::redColor), kWhite, kWhite70);
}

// The access guard's offer: the way to what is missing filled blue first, "انصراف" as dimmed text
// second, the answers semi-bold; the question in white, semi-bold, on a dark grey panel with slightly
// rounded corners.
inline QString offer()
{
    return QStringLiteral("yes: fill %1, border %1, text %2 semi-bold | no: fill none, border none, text %3 semi-bold"
                          " | message %2 semi-bold, centred yes | panel #ff1e1e22, radius 12")
        .arg(named(AppColors::blueColor), kWhite, kWhite70);
}

} // namespace ConfirmLook
