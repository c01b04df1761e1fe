#include "core/widgets/widget_helpers.h"

#include "utils/persian_digits.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

QUrl zelmoraImageUrl(const QString &name)
{
    if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QLatin1String("..")))
        return {};
    const QString relative = QStringLiteral("assets/img/") + name;
    if (QFile::exists(QStringLiteral(":/") + relative))
        return QUrl(QStringLiteral("qrc:/") + relative);
    QStringList roots;
    if (QCoreApplication::instance())
        roots << QCoreApplication::applicationDirPath() + QStringLiteral("/../share/zelmora");
    roots << QStringLiteral(ZELMORA_SOURCE_DIR);
    for (const QString &root : std::as_const(roots)) {
        const QString path = QDir(root).filePath(relative);
        if (QFile::exists(path))
            return QUrl::fromLocalFile(QDir::cleanPath(path));
    }
    return {};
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
    dialog->setParent(context->window()->contentItem());
    QObject::connect(dialog, SIGNAL(closed()), dialog, SLOT(deleteLater()));
    QMetaObject::invokeMethod(dialog, "open");
    return dialog;
}

QString ZelmoraFormat::toPersianDigits(const QVariant &value) const
{
    return ::toPersianDigits(value.toString());
}
