#pragma once

#include <QString>

class TempDb;

// Playing, resuming, downloading and copying links are open to a signed-in user with an active
// subscription, as the service last reported it (TempDb).
enum class MediaAccess { Allowed, NeedsSubscription, NeedsSignIn };

MediaAccess mediaAccessNow(const TempDb &tempDb);
// The dialog's text and its first button for a refusal; empty for Allowed.
QString mediaAccessText(MediaAccess access, const QString &action);
QString mediaAccessConfirmText(MediaAccess access);
// Where the first button leads: "/subscription" or "/auth".
QString mediaAccessRoute(MediaAccess access);

// What the guard answered (PostPiece::ensureMediaAccess): whether the user may go on and, when the
// user took the question's way to what is missing, that page's route ("/subscription" or "/auth"),
// which the caller's view then opens in place of the current location.
struct MediaAccessAnswer
{
    bool allowed = false;
    QString leaveFor;
};
