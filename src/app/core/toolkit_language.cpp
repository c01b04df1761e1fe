#include "core/toolkit_language.h"

#include "config/theme.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QPointer>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTranslator>

#include <algorithm>
#include <span>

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

// The popup's own item: it holds the header, the content and the footer.
QQuickItem *popupItemOf(QObject *dialog)
{
    auto *content = dialog->property("contentItem").value<QQuickItem *>();
    return content ? content->parentItem() : nullptr;
}

void mirror(QObject *dialog, QQuickItem *popupItem)
{
    QQmlContext *context = qmlContext(dialog);
    if (!context)
        return;
    QQmlProperty(popupItem, QStringLiteral("LayoutMirroring.enabled"), context).write(true);
    QQmlProperty(popupItem, QStringLiteral("LayoutMirroring.childrenInherit"), context).write(true);
}

struct Role
{
    const char *name;
    QRgb colour;
};

// The dialogs' own colours. Left alone they take the controls' light default palette, and the chosen
// row's white "highlighted" text stood on a pale ground. Every role they read is given, dark like the
// rest of the program: the list on the dialog colour, the header and the footer a step lighter
// ("light" is their ground in these dialogs), fields a step darker, the chosen row and the filter
// list's marked entry on the dark accent, under which white text stays readable.
constexpr Role kDialogRoles[] = {
    {"window", 0xFF1E1E22},
    {"windowText", AppColors::desktopInkColor},
    {"base", 0xFF141418},
    {"alternateBase", 0xFF26262C},
    {"text", AppColors::desktopInkColor},
    {"button", 0xFF2E2E36},
    {"buttonText", AppColors::desktopInkColor},
    {"light", 0xFF26262C},
    {"midlight", 0xFF2E2E36},
    {"mid", 0xFF3A3A44},
    {"dark", 0xFF3A3A44},
    {"shadow", 0xFF000000},
    {"highlight", AppColors::desktopAccentDarkColor},
    {"highlightedText", 0xFFFFFFFF},
    {"placeholderText", 0xFF9A9AA4},
    {"brightText", 0xFFFFFFFF},
    {"link", AppColors::blueColor},
    {"linkVisited", AppColors::blueColor},
    {"toolTipBase", 0xFF2B2B2B},
    {"toolTipText", 0xFFFFFFFF},
};
// Greyed, yet still readable on the buttons (the confirm button waits for a choice).
constexpr Role kDisabledRoles[] = {
    {"windowText", 0xFFA0A0A8},
    {"text", 0xFFA0A0A8},
    {"buttonText", 0xFFA0A0A8},
};
// The path bar draws its crumbs' separators and edge in "button", on a ground of its own that the
// palette does not reach (a plain white rectangle).
constexpr QRgb kPathBarGround = 0xFF141418;
constexpr QRgb kPathBarLines = 0xFF5A5A66;

void paint(QObject *group, std::span<const Role> roles)
{
    if (!group)
        return;
    for (const Role &role : roles)
        group->setProperty(role.name, QColor::fromRgba(role.colour));
}

QObject *paletteOf(QObject *object)
{
    return object->property("palette").value<QObject *>();
}

QQuickItem *firstOfKind(QQuickItem *item, const char *kind)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->inherits(kind))
            return child;
        if (QQuickItem *found = firstOfKind(child, kind))
            return found;
    }
    return nullptr;
}

void colour(QObject *dialog, QQuickItem *popupItem)
{
    if (QObject *palette = paletteOf(dialog)) {
        paint(palette, kDialogRoles);
        paint(palette->property("disabled").value<QObject *>(), kDisabledRoles);
    }
    QQuickItem *pathBar = firstOfKind(popupItem, "QQuickFolderBreadcrumbBar");
    if (!pathBar)
        return;
    if (QObject *palette = paletteOf(pathBar))
        palette->setProperty("button", QColor::fromRgba(kPathBarLines));
    if (auto *ground = pathBar->property("background").value<QQuickItem *>()) {
        ground->setProperty("color", QColor::fromRgba(kPathBarGround));
        if (QObject *edge = ground->property("border").value<QObject *>())
            edge->setProperty("color", QColor::fromRgba(kPathBarLines));
    }
}

// Fits the filter's open list to its longest entry each time it opens: the marked entry is drawn
// semi-bold, wider than the box measured it, and was cut short.
class FilterListFit : public QObject
{
    Q_OBJECT

public:
    FilterListFit(QQuickItem *box, QObject *list)
        : QObject(list),
          m_box(box),
          m_list(list)
    {
        connect(list, SIGNAL(aboutToShow()), this, SLOT(fit()));
    }

private Q_SLOTS:
    void fit()
    {
        auto *view = m_list->property("contentItem").value<QQuickItem *>();
        auto *entries = view ? view->property("contentItem").value<QQuickItem *>() : nullptr;
        if (!m_box || !entries)
            return;
        qreal widest = 0;
        for (const QQuickItem *entry : entries->childItems())
            widest = std::max(widest, entry->implicitWidth());
        const qreal padding = m_list->property("leftPadding").toReal() + m_list->property("rightPadding").toReal();
        const qreal width = std::max(m_box->width(), widest + padding);
        m_list->setProperty("width", width);
        // Right to left, the list keeps to the box's right edge.
        m_list->setProperty("x", m_box->property("mirrored").toBool() ? m_box->width() - width : 0.0);
    }

private:
    QPointer<QQuickItem> m_box;
    QObject *m_list;
};

// The filter box is as wide as its longest entry, and the dialog with it: at the dialog's own width a
// type's patterns were cut off mid-word.
void widenFilter(QQuickItem *popupItem)
{
    QQuickItem *filter = firstOfKind(popupItem, "QQuickComboBox");
    if (!filter)
        return;
    filter->setProperty("implicitContentWidthPolicy", QStringLiteral("WidestText"));
    if (auto *list = filter->property("popup").value<QObject *>())
        new FilterListFit(filter, list);
}

void dress(QObject *dialog)
{
    if (QQuickItem *popupItem = popupItemOf(dialog)) {
        mirror(dialog, popupItem);
        colour(dialog, popupItem);
        widenFilter(popupItem);
    }
}

class DialogDresser : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            QObject *child = static_cast<QChildEvent *>(event)->child();
            if (child && isToolkitDialog(child))
                dress(child);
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
    window->installEventFilter(new DialogDresser(window));
}

} // namespace ToolkitLanguage

#include "toolkit_language.moc"
