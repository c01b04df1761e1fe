#pragma once

#include "screen/post_details/source_chooser.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <QCoro/QCoroTask>

#include <optional>

class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)

// The choosers' dark bottom menu over the window of `context`: one row per choice, only as tall as
// its rows. The chosen row's value, or none when the menu was closed otherwise (or `context` has no
// window).
QCoro::Task<std::optional<QString>> showDarkMenu(QQuickItem *context, QList<ChooserMenuChoice> choices);

// Carries one answer of a popup to C++: `answered(value)` or `dismissed()`, whichever comes first.
class PopupAnswerRelay : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    std::optional<QVariant> answer;
    bool done = false;

public Q_SLOTS:
    void answered(const QVariant &value)
    {
        if (done)
            return;
        done = true;
        answer = value;
        Q_EMIT finished();
    }
    void answeredInt(int value) { answered(QVariant(value)); }
    void dismissed()
    {
        if (done)
            return;
        done = true;
        Q_EMIT finished();
    }

Q_SIGNALS:
    void finished();
};

// Makes the popup of `qmlFile` (under the module's folder) over the window of `context`, with
// `properties`, opens it and waits for its answer. Its signal `answerSignal` (with `answerSlot` of
// the relay that takes its argument) answers; `dismissed()` or its destruction gives none. The popup deletes itself after.
QCoro::Task<std::optional<QVariant>> openPopupForAnswer(QQuickItem *context, const QString &qmlFile,
                                                       QVariantMap properties, QByteArray answerSignal,
                                                       QByteArray answerSlot = SLOT(answered(QVariant)));
