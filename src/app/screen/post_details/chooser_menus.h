#pragma once

#include "core/widgets/popup_answer.h"
#include "screen/post_details/source_chooser.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <optional>

class QQuickItem;

// The choosers' dark bottom menu over the window of `context`: one row per choice, only as tall as
// its rows. The chosen row's value, or none when the menu was closed otherwise (or `context` has no
// window).
QCoro::Task<std::optional<QString>> showDarkMenu(QQuickItem *context, QList<ChooserMenuChoice> choices);
