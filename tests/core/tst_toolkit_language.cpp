// The toolkit's own dialogs speak Persian and read right to left like the rest of the program: Qt's
// Persian catalogues and the program's few labels are installed when the toolkit is bound, the
// locale is Persian, and Qt Quick's file dialog is mirrored when it shows.
#include "support/app_window.h"
#include "support/test_app.h"

#include <QCoreApplication>
#include <QLocale>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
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
        if (child->inherits("QQuickFileDialogImpl"))
            return child;
    return nullptr;
}

} // namespace

class TestToolkitLanguage : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;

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
        QQmlEngine *engine = app.host->engine();
        QQmlComponent component(engine);
        component.setData("import QtQuick\nimport QtQuick.Dialogs\nItem {\n property alias dialog: theDialog\n"
                          " FileDialog { id: theDialog; fileMode: "
                              + mode + "; nameFilters: [\"زیرنویس \\u2066(*.srt *.vtt)\"] }\n}",
                          QUrl());
        std::unique_ptr<QObject> object(component.beginCreate(engine->rootContext()));
        QVERIFY2(object, qPrintable(component.errorString()));
        qobject_cast<QQuickItem *>(object.get())->setParentItem(app.window->contentItem());
        component.completeCreate();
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
};

QTEST_MAIN(TestToolkitLanguage)
#include "tst_toolkit_language.moc"
