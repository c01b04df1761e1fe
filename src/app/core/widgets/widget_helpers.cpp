/*
 * Resolves picture names to pictures compiled into the library, accepts only absolute web
 * addresses for remote pictures, opens the loading dialog over an item's window, and gives QML
 * digits in Persian. Each helper returns an empty value or null instead of failing, so callers
 * fall back quietly.
 */
#include "core/widgets/widget_helpers.h"

#include "utils/persian_digits.h"

#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

QUrl zelmoraImageUrl(const QString &name)
{
    // An empty name, a leading slash or any ".." gives an empty URL before the lookup; for
    // example, "icons/../a.svg" is refused.
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1String("..")))
        return {};
    // The pictures are compiled into the library: an installed program finds them with no source
    // tree and no data folder.
    const QString relative = QStringLiteral("assets/img/") + name;
    // The existence check needs the ":/" file path, but QML image sources take the "qrc:/" scheme,
    // so the two prefixes differ.
    if (QFile::exists(QStringLiteral(":/") + relative))
        return QUrl(QStringLiteral("qrc:/") + relative);
    return {};
}

QString zelmoraRemoteImage(const QString &address)
{
    const QUrl url(address.trimmed(), QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return address.trimmed();
}

QObject *showLoadingDialog(QQuickItem *context)
{
    QQmlEngine *engine = context ? qmlEngine(context) : nullptr;
    if (!engine || !context->window())
        return nullptr;
    QQmlComponent component(engine, QUrl(QStringLiteral("qrc:/qt/qml/Zelmora/core/widgets/LoadingDialog.qml")));
    QObject *dialog = component.createWithInitialProperties(
        {{QStringLiteral("parent"), QVariant::fromValue(context->window()->contentItem())}}, qmlContext(context));
    if (!dialog)
        return nullptr;
    // As the QObject parent, the content item deletes the dialog along with the window if the
    // dialog is never closed.
    dialog->setParent(context->window()->contentItem());
    QObject::connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

QString ZelmoraFormat::toPersianDigits(const QVariant &value) const
{
    return ::toPersianDigits(value.toString());
}
