#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQuickItem;
class QQuickWindow;

// What the user is shown, reported for tests that drive the real program from outside: with
// ZELMORA_UI_PROBE=1 in the environment, one line per event on standard output ("route /main",
// "snackbar <text>"). Silent otherwise.
class UiProbe : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static bool enabled();
    Q_INVOKABLE static void report(const QString &kind, const QString &detail);
    // "drawn <what>" once the first frame synchronised after this call is presented (a frame already
    // on its way does not count).
    static void reportWhenDrawn(QQuickWindow *window, const QString &what);
    // The same for the window of item (once it has one).
    Q_INVOKABLE static void reportItemDrawn(QQuickItem *item, const QString &what);
};
