#pragma once

#include <QObject>
#include <QString>

#include <QCoro/QCoroTask>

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

// What the guard answered: whether the user may go on and, when the user took the dialog's way to
// what is missing, that page's route ("/subscription" or "/auth"), which the caller's view then
// opens in place of the current location.
struct MediaAccessAnswer
{
    bool allowed = false;
    QString leaveFor;
};

// The check every media action of the title page runs first. Allowed at once when the user may go
// on. Otherwise a dialog over the window of `context` says what is missing; the answer is then not
// allowed, whatever the user chose, and names the page to go to when the user took its first button
// while `context` still existed.
QCoro::Task<MediaAccessAnswer> ensureMediaAccess(std::shared_ptr<const TempDb> tempDb, QQuickItem *context,
                                                 QString action);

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
