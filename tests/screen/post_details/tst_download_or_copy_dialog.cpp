/*
 * Loads the download-or-copy dialog's QML into a popup host view and drives it. init makes a fresh
 * view and dialog for every test and turns any warning into a failure; cleanup drops both. The
 * tests check the question and button texts and that the buttons sit right to left. Each button
 * must emit answered with its DownloadOrCopyAction value, which fromDialogResult maps back. A tap
 * outside must emit only dismissed, and the result -1 maps to std::nullopt.
 */
#include "screen/post_details/download_or_copy_action.h"

#include "support/items.h"
#include "support/popup_view.h"

#include <QMetaEnum>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

class TestDownloadOrCopyDialog : public QObject
{
    Q_OBJECT

    std::unique_ptr<QQuickView> m_view;
    // Set by init from createPopup; cleanup clears it before resetting the view that holds it.
    QObject *m_dialog = nullptr;

    // Searches the dialog's descendants by objectName; the result is null when no item has that
    // name.
    QQuickItem *child(const char *name) const
    {
        return m_dialog->findChild<QQuickItem *>(QLatin1String(name));
    }

    // The text a dialog button draws, or "" when it has none.
    QString labelOf(const char *button) const
    {
        QQuickItem *item = child(button);
        // The drawn text sits in a child named dialogButtonLabel; a missing button or label yields
        // an empty string.
        QQuickItem *label = item ? item->findChild<QQuickItem *>(QStringLiteral("dialogButtonLabel")) : nullptr;
        return label ? label->property("text").toString() : QString();
    }

    void clickItem(QQuickItem *item)
    {
        // A failed QVERIFY here returns only from this helper; the calling test goes on to its
        // next check.
        QVERIFY(clickCentre(item));
    }

private Q_SLOTS:
    void init()
    {
        // The pattern matches every message, so any QML warning fails the test.
        QTest::failOnWarning(QRegularExpression(QStringLiteral(".*")));
        m_view = popupHostView();
        // The host window must be exposed before the popup is created in it.
        QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
        QString error;
        m_dialog = createPopup(*m_view,
                               QUrl::fromLocalFile(QStringLiteral(ZELMORA_SOURCE_DIR
                                                   "/src/app/screen/post_details/widgets/DownloadOrCopyDialog.qml")),
                               error);
        // createPopup fills error when it returns null, and the failure message shows it.
        QVERIFY2(m_dialog, qPrintable(error));
    }
    void cleanup()
    {
        m_dialog = nullptr;
        m_view.reset();
    }

    void showsQuestionRightToLeft()
    {
        QMetaObject::invokeMethod(m_dialog, "open");
        // Polled until the dialog reports that it is open, since the state is read, not awaited.
        QTRY_VERIFY(m_dialog->property("opened").toBool());
        QCOMPARE(child("question")->property("text").toString(), QString::fromUtf8("می‌خواهید این مورد را دانلود کنید یا لینک آن را کپی کنید؟"));
        QCOMPARE(labelOf("downloadButton"), QString::fromUtf8("دانلود"));
        QCOMPARE(labelOf("copyButton"), QString::fromUtf8("کپی لینک"));
        // Right to left: the first button (download) sits on the right.
        QVERIFY(child("downloadButton")->mapToScene({0, 0}).x() > child("copyButton")->mapToScene({0, 0}).x());
    }

    void answers_data()
    {
        QTest::addColumn<QByteArray>("button");
        QTest::addColumn<int>("action");
        // Rows named by the enum's keys; its meta-object also brings in the application library, where
        // the shared widgets' module the dialog imports lives.
        const QMetaEnum keys = QMetaEnum::fromType<DownloadOrCopyAction>();
        // Row tags are the enum's own key names, taken from its meta-object.
        QTest::newRow(keys.valueToKey(int(DownloadOrCopyAction::download)))
            << QByteArray("downloadButton") << int(DownloadOrCopyAction::download);
        QTest::newRow(keys.valueToKey(int(DownloadOrCopyAction::copy)))
            << QByteArray("copyButton") << int(DownloadOrCopyAction::copy);
    }
    void answers()
    {
        QFETCH(QByteArray, button);
        QFETCH(int, action);
        QSignalSpy answered(m_dialog, SIGNAL(answered(int)));
        QSignalSpy dismissed(m_dialog, SIGNAL(dismissed()));
        QMetaObject::invokeMethod(m_dialog, "open");
        QTRY_VERIFY(m_dialog->property("opened").toBool());
        // The button's objectName comes from the data row.
        clickItem(child(button.constData()));
        QTRY_COMPARE(answered.count(), 1);
        // The int argument of the first answered emission.
        QCOMPARE(answered.first().first().toInt(), action);
        // The dialog's int result must map back to the same action.
        QCOMPARE(DownloadOrCopy::fromDialogResult(action), std::optional(DownloadOrCopyAction(action)));
        // After an answer the dialog hides without emitting dismissed.
        QTRY_VERIFY(!m_dialog->property("visible").toBool());
        QCOMPARE(dismissed.count(), 0);
    }

    void tapOutsideDismisses()
    {
        QSignalSpy answered(m_dialog, SIGNAL(answered(int)));
        QSignalSpy dismissed(m_dialog, SIGNAL(dismissed()));
        QMetaObject::invokeMethod(m_dialog, "open");
        QTRY_VERIFY(m_dialog->property("opened").toBool());
        // A point near the view's corner, outside the dialog.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(5, 5));
        QTRY_COMPARE(dismissed.count(), 1);
        QCOMPARE(answered.count(), 0);
        // -1 is the result that maps to no action.
        QCOMPARE(DownloadOrCopy::fromDialogResult(-1), std::nullopt);
    }
};

QTEST_MAIN(TestDownloadOrCopyDialog)
#include "tst_download_or_copy_dialog.moc"
