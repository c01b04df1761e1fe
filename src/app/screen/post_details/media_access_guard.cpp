/*
 * Turns TempDb's sign-in and subscription values into a MediaAccess verdict. A refusal is then
 * mapped to its dialog sentence, its button text and the route the button opens; Allowed maps to
 * empty text and an empty route in every function.
 */
#include "screen/post_details/media_access_guard.h"

#include "data/local/temp_db.h"
#include "screen/auth/auth_routes.h"
#include "screen/subscription/subscription_routes.h"

MediaAccess mediaAccessNow(const TempDb &tempDb)
{
    // Signed in first: a stale subscription flag of a signed-out user opens nothing.
    if (!tempDb.isLoggedIn.value())
        return MediaAccess::NeedsSignIn;
    return tempDb.vipInfo.value().haveVip ? MediaAccess::Allowed : MediaAccess::NeedsSubscription;
}

QString mediaAccessText(MediaAccess access, const QString &action)
{
    switch (access) {
    case MediaAccess::NeedsSubscription:
        // `action` is placed inside the sentence, so one text serves every guarded action.
        return QString::fromUtf8("برای ") + action + QString::fromUtf8(" نیاز به اشتراک فعال دارید");
    case MediaAccess::NeedsSignIn:
        return QString::fromUtf8("برای ") + action + QString::fromUtf8(" ابتدا وارد حساب کاربری شوید");
    // Allowed leaves the switch and takes the shared empty return below.
    case MediaAccess::Allowed:
        break;
    }
    return {};
}

QString mediaAccessConfirmText(MediaAccess access)
{
    switch (access) {
    case MediaAccess::NeedsSubscription:
        return QString::fromUtf8("خرید اشتراک");
    case MediaAccess::NeedsSignIn:
        return QString::fromUtf8("ورود / ثبت\u200cنام");
    case MediaAccess::Allowed:
        break;
    }
    return {};
}

QString mediaAccessRoute(MediaAccess access)
{
    switch (access) {
    case MediaAccess::NeedsSubscription:
        return RoutePath::kSubscription;
    case MediaAccess::NeedsSignIn:
        return RoutePath::kAuth;
    case MediaAccess::Allowed:
        break;
    }
    return {};
}
