// The service's texts, wherever a screen shows them, break inside a word that does not fit their
// line instead of running past the window's edge: each text below is given one word of 5,000
// letters and must stay within its own width.
#include "support/items.h"
#include "support/test_app.h"

#include <QQmlComponent>
#include <QQuickItem>
#include <QTest>

using namespace Qt::StringLiterals;

// One TestApp serves every row. Each row compiles its own QML piece in the app's engine, and the
// unique_ptr destroys the piece when the row ends.
class TestServiceTextWrap : public QObject
{
    Q_OBJECT

    std::unique_ptr<TestApp> m_app;

private Q_SLOTS:
    void initTestCase()
    {
        m_app = std::make_unique<TestApp>();
        QVERIFY(m_app->ready());
    }
    void cleanupTestCase() { m_app.reset(); }

    void longWordStaysInItsWidth_data()
    {
        QTest::addColumn<QByteArray>("qml");
        // textName is the objectName of the text item that must wrap inside the piece.
        QTest::addColumn<QString>("textName");
        // Each case builds its piece at most 700 wide; the long word is `w`.
        QTest::newRow("splash: update notes")
            << QByteArray("import Zelmora.screen.splash\n"
                          "Column { width: 400; UpdateBodyText { objectName: 'text'; text: w } }")
            << u"text"_s;
        QTest::newRow("splash: offline details")
            << QByteArray("import Zelmora.screen.splash\n"
                          "SplashOfflineDialog { width: 800; height: 700; details: w }")
            << u"offlineDetails"_s;
        // QrPanel is given no width, so its root keeps whatever width the component itself sets.
        QTest::newRow("QR sign-in: login code")
            << QByteArray("import Zelmora.screen.auth\n"
                          "QrPanel { loginCode: w }")
            << u"loginCode"_s;
        QTest::newRow("header: subscription card")
            << QByteArray("import Zelmora.screen.main\n"
                          "SubscriptionCard { width: 400 }")
            << u"subscriptionText"_s;
        QTest::newRow("home slider: genre")
            << QByteArray("import Zelmora.screen.home\n"
                          "HomeGenreChips { width: 400; names: [w] }")
            << u"genreChipText"_s;
        QTest::newRow("home: list section's name")
            << QByteArray("import Zelmora.screen.home\n"
                          "HomeListSection { width: 700; section: ({ name: w, posts: [] }) }")
            << u"homeSectionName"_s;
        // The page object flags the summary as failed, so the hero shows the failure reason built
        // from w.
        QTest::newRow("account: summary failure")
            << QByteArray("import Zelmora.screen.profile\n"
                          "ProfileHero { width: 700; height: 300;"
                          " page: ({ isSummaryFailed: true, summaryError: w, isDashboardLoading: false, hasDashboard: false,"
                          " displayName: '', email: '' }) }")
            << u"heroFailureReason"_s;
        QTest::newRow("collection: a list's or an archive's name beside the back button")
            << QByteArray("import Zelmora.core.widgets\n"
                          "CollectionPage { width: 700; height: 500; name: 'list'; hasBack: true; title: w }")
            << u"listHeading"_s;
    }
    void longWordStaysInItsWidth()
    {
        QFETCH(QByteArray, qml);
        QFETCH(QString, textName);
        const QString word = u"x"_s.repeated(5000);
        QQmlEngine *engine = m_app->ui().host->engine();
        QQmlComponent component(engine);
        // The piece names the word `w`, a property of its own root.
        const qsizetype open = qml.indexOf('{') + 1;
        // The word is only the letter x, so it needs no escaping inside the single quotes. The
        // QtQuick import is prepended ahead of the piece's own import.
        const QByteArray source = "import QtQuick\n" + qml.left(open) + " property string w: '" + word.toUtf8() + "';"
                                  + qml.mid(open);
        component.setData(source, QUrl(u"qrc:/long_word_case.qml"_s));
        std::unique_ptr<QObject> object(component.create());
        QVERIFY2(object, qPrintable(component.errorString()));
        auto *root = qobject_cast<QQuickItem *>(object.get());
        QVERIFY(root);
        // Parenting the piece into the window's content item places it in a live scene, where
        // sizes are laid out.
        root->setParentItem(m_app->ui().window->contentItem());
        // The subscription card shows the layout's own text: the long word stands in for it.
        if (textName == u"subscriptionText"_s)
            findItem(root, textName)->setProperty("text", word);
        QQuickItem *text = nullptr;
        // QTRY allows for text items that are created or bound only after the piece is in the
        // scene.
        QTRY_VERIFY((text = findItem(root, textName)));
        QTRY_VERIFY(text->property("text").toString().contains(word));
        // A zero width would pass the checks below without wrapping anything.
        QVERIFY(text->width() > 0);
        // The one-pixel allowance absorbs fractional rounding in layout.
        QVERIFY2(text->width() <= root->width() + 1,
                 qPrintable(u"the text is %1 wide in a piece %2 wide"_s.arg(text->width()).arg(root->width())));
        // contentWidth is the width actually drawn. An unbroken 5,000-letter word would make it
        // far wider than the text item.
        const qreal drawn = text->property("contentWidth").toReal();
        QVERIFY2(drawn <= text->width() + 1, qPrintable(u"the word is drawn %1 wide in %2"_s.arg(drawn).arg(text->width())));
    }
};

QTEST_MAIN(TestServiceTextWrap)
#include "tst_service_text_wrap.moc"
