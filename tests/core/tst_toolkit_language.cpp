// The toolkit's own dialogs speak Persian, read right to left and are dark like the rest of the
// program: Qt's Persian catalogues and the program's few labels are installed when the toolkit is
// bound, the locale is Persian, and Qt Quick's file and folder dialogs are mirrored and coloured when
// they show.
#include "support/app_window.h"
#include "support/legibility.h"
#include "support/test_app.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

QList<QQuickItem *> withText(QQuickItem *root, const QString &text)
{
    QList<QQuickItem *> out;
    for (QQuickItem *item : root->childItems()) {
        if (item->isVisible() && item->property("text").toString() == text)
            out << item;
        out << withText(item, text);
    }
    return out;
}

QObject *toolkitDialog(QQuickWindow *window)
{
    for (QObject *child : window->children())
        if (child->inherits("QQuickFileDialogImpl") || child->inherits("QQuickFolderDialogImpl"))
            return child;
    return nullptr;
}

QQuickItem *firstOfKind(QQuickItem *root, const char *kind)
{
    for (QQuickItem *item : root->childItems()) {
        if (item->inherits(kind))
            return item;
        if (QQuickItem *found = firstOfKind(item, kind))
            return found;
    }
    return nullptr;
}

} // namespace

class TestToolkitLanguage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;

    // A dialog of Qt Quick made in the window, as a page makes it (`qml` declares it with the id
    // theDialog); null when it cannot be made.
    static std::unique_ptr<QObject> makeDialog(AppWindow &app, const QByteArray &qml)
    {
        QQmlEngine *engine = app.host->engine();
        QQmlComponent component(engine);
        component.setData("import QtQuick\nimport QtQuick.Dialogs\nItem {\n property alias dialog: theDialog\n " + qml
                              + "\n}",
                          QUrl());
        std::unique_ptr<QObject> object(component.beginCreate(engine->rootContext()));
        if (!object) {
            qWarning() << component.errorString();
            return nullptr;
        }
        qobject_cast<QQuickItem *>(object.get())->setParentItem(app.window->contentItem());
        component.completeCreate();
        return object;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_app = std::make_unique<TestApp>(TestApp::Options{{}, QString()});
        QVERIFY(m_app->ready());
    }
    void cleanupTestCase() { m_app.reset(); }

    // Each test binds the toolkit in a window of its own.
    void init() { QVERIFY(m_app->openWindow()); }
    void cleanup() { m_app->closeWindow(); }

    void catalogues()
    {
        AppWindow &app = m_app->ui();
        QTRY_VERIFY(app.ready());
        QCOMPARE(QLocale().language(), QLocale::Persian);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Cancel"), u"انصراف"_s);
        QCOMPARE(QCoreApplication::translate("QPlatformTheme", "Open"), u"بازکردن"_s);
        QCOMPARE(QCoreApplication::translate("FileDialog", "File name"), u"نام فایل"_s);
        QCOMPARE(QCoreApplication::translate("FileDialog", "Filter"), u"نوع فایل"_s);
        // The program's labels answer only what they know.
        QCOMPARE(QCoreApplication::translate("FileDialog", "Something else"), u"Something else"_s);
    }

    // A save dialog as the poster's and an open dialog as the subtitle's: Persian labels and buttons,
    // the labels at the right and the buttons at the left, and a filter whose patterns are isolated
    // left to right still read as patterns.
    void fileDialogReadsRightToLeft_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::newRow("open") << QByteArray("FileDialog.OpenFile");
        QTest::newRow("save") << QByteArray("FileDialog.SaveFile");
    }
    void fileDialogReadsRightToLeft()
    {
        QFETCH(QByteArray, mode);
        AppWindow &app = m_app->ui();
        QTRY_VERIFY(app.ready());
        std::unique_ptr<QObject> object = makeDialog(
            app, "FileDialog { id: theDialog; fileMode: " + mode + "; nameFilters: [\"زیرنویس \\u2066(*.srt *.vtt)\"] }");
        QVERIFY(object);
        QObject *dialog = object->property("dialog").value<QObject *>();
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QObject *impl = toolkitDialog(app.window.get());
        QVERIFY(impl);
        auto *content = impl->property("contentItem").value<QQuickItem *>();
        QVERIFY(content && content->parentItem());
        QQuickItem *popupItem = content->parentItem();

        QTRY_VERIFY(!withText(popupItem, u"نوع فایل"_s).isEmpty());
        QVERIFY(!withText(popupItem, u"انصراف"_s).isEmpty());
        QVERIFY(withText(popupItem, u"Filter"_s).isEmpty());
        QVERIFY(withText(popupItem, u"Cancel"_s).isEmpty());
        // Mirrored: the filter's label at the right, the buttons at the left.
        QQuickItem *label = withText(popupItem, u"نوع فایل"_s).first();
        QQuickItem *cancel = withText(popupItem, u"انصراف"_s).first();
        // (Laid out at the next frame.)
        QTRY_VERIFY2(AppWindow::sceneRect(label).left() > AppWindow::sceneRect(cancel).right(),
                     qPrintable(QStringLiteral("label %1, cancel %2")
                                    .arg(AppWindow::sceneRect(label).left())
                                    .arg(AppWindow::sceneRect(cancel).right())));
        QVERIFY(!withText(popupItem, u"زیرنویس \u2066(*.srt *.vtt)"_s).isEmpty());
        const QObject *filter = dialog->property("selectedNameFilter").value<QObject *>();
        QVERIFY(filter);
        QCOMPARE(filter->property("globs").toStringList(), (QStringList{u"*.srt"_s, u"*.vtt"_s}));
        app.grab(u"toolkit_file_dialog_"_s + QString::fromLatin1(QTest::currentDataTag()) + u".png"_s);

        QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }

    // Left alone, the dialogs took the controls' light palette and the chosen row's white text stood
    // on a pale ground. Every text of each dialog, the list's rows (the chosen one too), the path
    // bar, the file name, the filter and its open list, the labels and the buttons, stands on a dark
    // ground, like the rest of the program, reads against it and shows whole (a long filter too).
    void dialogsAreDarkAndLegible_data()
    {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("row");
        QTest::newRow("open a picture")
            << QByteArray("FileDialog { id: theDialog; fileMode: FileDialog.OpenFile; "
                          "nameFilters: [\"تصاویر \\u2066(*.jpg *.jpeg *.png *.gif *.webp *.bmp)\"] }")
            << u"avatar.png"_s;
        QTest::newRow("save a picture")
            << QByteArray("FileDialog { id: theDialog; fileMode: FileDialog.SaveFile; nameFilters: [\"PNG (*.png)\"] }")
            << u"avatar.png"_s;
        QTest::newRow("choose a folder") << QByteArray("FolderDialog { id: theDialog }") << u"عکس‌ها"_s;
    }
    void dialogsAreDarkAndLegible()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, row);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        QFile picture(folder.filePath(u"avatar.png"_s));
        QVERIFY(picture.open(QIODevice::WriteOnly));
        picture.close();
        QVERIFY(QDir(folder.path()).mkdir(u"عکس‌ها"_s));

        AppWindow &app = m_app->ui();
        QTRY_VERIFY(app.ready());
        std::unique_ptr<QObject> object = makeDialog(app, qml);
        QVERIFY(object);
        QObject *dialog = object->property("dialog").value<QObject *>();
        dialog->setProperty("currentFolder", QUrl::fromLocalFile(folder.path()));
        if (qml.contains("SaveFile"))
            dialog->setProperty("selectedFile", QUrl::fromLocalFile(folder.filePath(u"poster.png"_s)));
        QVERIFY(QMetaObject::invokeMethod(dialog, "open"));
        QTRY_VERIFY(dialog->property("visible").toBool());
        QObject *impl = toolkitDialog(app.window.get());
        QVERIFY(impl);
        QQuickItem *popupItem = impl->property("contentItem").value<QQuickItem *>()->parentItem();
        QTRY_VERIFY(!withText(popupItem, row).isEmpty());

        const QString tag = QString::fromUtf8(QTest::currentDataTag()).replace(u' ', u'_');
        const QList<TextOnGround> texts = textsOnGrounds(popupItem, app.grab(u"toolkit_dialog_"_s + tag + u".png"_s));
        QVERIFY(hasText(texts, row));
        QVERIFY2(illegibleText(texts).isEmpty(), qPrintable(illegibleText(texts)));
        QVERIFY2(textOnLightGround(texts).isEmpty(), qPrintable(textOnLightGround(texts)));
        QVERIFY2(cutText(texts).isEmpty(), qPrintable(cutText(texts)));

        // The filter's list, open.
        if (QQuickItem *filter = firstOfKind(popupItem, "QQuickComboBox")) {
            QObject *list = filter->property("popup").value<QObject *>();
            QVERIFY(list && QMetaObject::invokeMethod(list, "open"));
            QTRY_VERIFY(list->property("opened").toBool());
            QQuickItem *listItem = list->property("contentItem").value<QQuickItem *>()->parentItem();
            const QList<TextOnGround> entries
                = textsOnGrounds(listItem, app.grab(u"toolkit_dialog_"_s + tag + u"_filters.png"_s));
            QVERIFY(!entries.isEmpty());
            QVERIFY2(illegibleText(entries).isEmpty(), qPrintable(illegibleText(entries)));
            QVERIFY2(textOnLightGround(entries).isEmpty(), qPrintable(textOnLightGround(entries)));
            QVERIFY2(cutText(entries).isEmpty(), qPrintable(cutText(entries)));
            QVERIFY(QMetaObject::invokeMethod(list, "close"));
            QTRY_VERIFY(!list->property("visible").toBool());
        }

        QVERIFY(QMetaObject::invokeMethod(dialog, "reject"));
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }
};

QTEST_MAIN(TestToolkitLanguage)
#include "tst_toolkit_language.moc"
