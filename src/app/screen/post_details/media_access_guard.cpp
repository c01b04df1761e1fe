#include "screen/post_details/media_access_guard.h"

#include "data/local/temp_db.h"
#include "screen/auth/auth_routes.h"
#include "screen/subscription/subscription_routes.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include <QCoro/QCoroSignal>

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
        return QString::fromUtf8("برای ") + action + QString::fromUtf8(" نیاز به اشتراک فعال دارید");
    case MediaAccess::NeedsSignIn:
        return QString::fromUtf8("برای ") + action + QString::fromUtf8(" ابتدا وارد حساب کاربری شوید");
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

QCoro::Task<MediaAccessAnswer> ensureMediaAccess(std::shared_ptr<const TempDb> tempDb, QQuickItem *context,
                                                 QString action)
{
    MediaAccessAnswer answer;
    const MediaAccess access = mediaAccessNow(*tempDb);
    if (access == MediaAccess::Allowed) {
        answer.allowed = true;
        co_return answer;
    }

    QPointer<QQuickItem> caller = context;
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window())
        co_return answer;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/core/widgets/ConfirmDialog.qml")));
    // The way to get what is missing is offered first: the keyboard starts on it.
    QObject *dialog = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(context->window()->contentItem())},
         {QStringLiteral("objectName"), QStringLiteral("mediaAccessDialog")},
         {QStringLiteral("namePrefix"), QStringLiteral("mediaAccess")},
         {QStringLiteral("message"), mediaAccessText(access, action)},
         {QStringLiteral("yesText"), mediaAccessConfirmText(access)},
         {QStringLiteral("noText"), QString::fromUtf8("انصراف")},
         {QStringLiteral("startOnYes"), true}},
        qmlContext(context));
    if (!dialog)
        co_return answer;
    dialog->setParent(context->window()->contentItem());
    QPointer<MediaAccessRelay> relay = new MediaAccessRelay;
    QObject::connect(dialog, SIGNAL(answered(bool)), relay.data(), SLOT(answer(bool)));
    QObject::connect(dialog, SIGNAL(answered(bool)), dialog, SLOT(deleteLater()));
    QMetaObject::invokeMethod(dialog, "open");
    co_await qCoro(relay.data(), &MediaAccessRelay::answered);
    const bool accepted = relay && relay->accepted;
    if (relay)
        relay->deleteLater();
    if (accepted && caller)
        answer.leaveFor = mediaAccessRoute(access);
    co_return answer;
}
