#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class QQuickItem;
class TempDb;
Q_MOC_INCLUDE(<QQuickItem>)

// Playing, resuming, downloading and copying links are open to a signed-in user with an active
// subscription, as the service last reported it (TempDb).
enum class MediaAccess { Allowed, NeedsSubscription, NeedsSignIn };

MediaAccess mediaAccessNow(const TempDb &tempDb);
// The dialog's text and its first button for a refusal; empty for Allowed.
QString mediaAccessText(MediaAccess access, const QString &action);
QString mediaAccessConfirmText(MediaAccess access);
// Where the first button leads: "/subscription" or "/auth".
QString mediaAccessRoute(MediaAccess access);

// The check every media action of the title page runs first. True at once when the user may go on.
// Otherwise a dialog over the window of `context` says what is missing; its first button closes
// the caller (`closeCaller`, e.g. a chooser that then returns nothing) and goes to the sign-in or
// subscription page, replacing the current location, while `context` still exists. The answer is
// then false, whatever the user chose.
QCoro::Task<bool> ensureMediaAccess(std::shared_ptr<const TempDb> tempDb, QQuickItem *context, QString action,
                                    std::function<void()> closeCaller = {});

// Carries the dialog's answer to C++.
class MediaAccessRelay : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    bool accepted = false;

public Q_SLOTS:
    void answer(bool yes)
    {
        accepted = yes;
        Q_EMIT answered();
    }

Q_SIGNALS:
    void answered();
};
