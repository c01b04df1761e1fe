// The avatar picker, the download folder, a subtitle file and the poster's save dialog use Qt Quick's
// file and folder dialogs. Where the desktop offers no native dialog, Qt draws its own, which needs
// modules of its own; without them opening a dialog brought the whole program down.
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <memory>

class TestFileDialogs : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dialogsOpenAndClose_data()
    {
        QTest::addColumn<QByteArray>("dialog");
        QTest::newRow("open a file") << QByteArray("FileDialog { fileMode: FileDialog.OpenFile }");
        QTest::newRow("save a file") << QByteArray("FileDialog { fileMode: FileDialog.SaveFile }");
        QTest::newRow("choose a folder") << QByteArray("FolderDialog {}");
    }
    void dialogsOpenAndClose()
    {
        QFETCH(QByteArray, dialog);
        QQuickWindow window;
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QQmlEngine engine;
        QQmlComponent component(&engine);
        component.setData("import QtQuick\nimport QtQuick.Dialogs\nItem {\n property alias dialog: theDialog\n "
                              + dialog.replace("{", "{ id: theDialog;") + "\n}",
                          QUrl());
        // In the window before it completes, as in a page: the dialog finds its window then.
        std::unique_ptr<QObject> object(component.beginCreate(engine.rootContext()));
        QVERIFY2(object, qPrintable(component.errorString()));
        qobject_cast<QQuickItem *>(object.get())->setParentItem(window.contentItem());
        component.completeCreate();
        QObject *theDialog = object->property("dialog").value<QObject *>();
        QVERIFY(theDialog);

        QVERIFY(QMetaObject::invokeMethod(theDialog, "open"));
        QTRY_VERIFY(theDialog->property("visible").toBool());
        QVERIFY(QMetaObject::invokeMethod(theDialog, "reject"));
        QTRY_VERIFY(!theDialog->property("visible").toBool());
    }
};

QTEST_MAIN(TestFileDialogs)
#include "tst_file_dialogs.moc"
