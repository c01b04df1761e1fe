#include "core/toolkit_language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTranslator>

namespace {

// Labels of Qt Quick's file dialog that Qt's Persian catalogue does not hold.
class DialogLabels : public QTranslator
{
public:
    using QTranslator::QTranslator;

    QString translate(const char *context, const char *source, const char *, int) const override
    {
        const QLatin1StringView where(context ? context : "");
        if (where != QLatin1StringView("FileDialog") && where != QLatin1StringView("FolderDialog"))
            return {};
        const QLatin1StringView text(source ? source : "");
        if (text == QLatin1StringView("File name"))
            return QStringLiteral("نام فایل");
        if (text == QLatin1StringView("Filter"))
            return QStringLiteral("نوع فایل");
        return {};
    }

    bool isEmpty() const override { return false; }
};

// The toolkit's dialog implementations: popups made from Qt's own QML, parented to the window when
// they first show.
bool isToolkitDialog(const QObject *object)
{
    static const char *const kinds[] = {"QQuickFileDialogImpl", "QQuickFolderDialogImpl",
                                        "QQuickMessageDialogImpl"};
    for (const char *kind : kinds) {
        if (object->inherits(kind))
            return true;
    }
    return false;
}

void mirror(QObject *dialog)
{
    // The popup's own item holds the header, the content and the footer.
    auto *content = dialog->property("contentItem").value<QQuickItem *>();
    QQuickItem *popupItem = content ? content->parentItem() : nullptr;
    QQmlContext *context = qmlContext(dialog);
    if (!popupItem || !context)
        return;
    QQmlProperty(popupItem, QStringLiteral("LayoutMirroring.enabled"), context).write(true);
    QQmlProperty(popupItem, QStringLiteral("LayoutMirroring.childrenInherit"), context).write(true);
}

class DialogMirror : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child && isToolkitDialog(child))
                mirror(child);
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

namespace ToolkitLanguage {

QStringList install(QCoreApplication *app)
{
    static QPointer<QCoreApplication> installedOn;
    static QStringList loaded;
    if (!app || installedOn == app)
        return loaded;
    installedOn = app;
    loaded.clear();
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &name : {QStringLiteral("qtbase_fa"), QStringLiteral("qtdeclarative_fa")}) {
        auto *catalogue = new QTranslator(app);
        if (catalogue->load(name, folder)) {
            QCoreApplication::installTranslator(catalogue);
            loaded << name;
        } else {
            delete catalogue;
        }
    }
    // Installed last, so it is asked first; it answers only the labels it knows.
    QCoreApplication::installTranslator(new DialogLabels(app));
    return loaded;
}

void mirrorToolkitDialogs(QQuickWindow *window)
{
    static const char *const kMirrored = "zelmoraMirrorsToolkitDialogs";
    if (!window || window->property(kMirrored).toBool())
        return;
    window->setProperty(kMirrored, true);
    window->installEventFilter(new DialogMirror(window));
}

} // namespace ToolkitLanguage
