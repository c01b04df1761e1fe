#include "config/theme.h"

#include <QQmlEngine>

Theme::Theme(QObject *parent) : QObject(parent) {}

Theme *Theme::create(QQmlEngine *engine, QJSEngine *)
{
    Q_UNUSED(engine)
    // The engine owns the instance; the values are constants, so one per engine is fine.
    return new Theme;
}
