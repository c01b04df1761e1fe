/*
 * Each test opens a 300 by 500 window holding a Flickable and a LoadMoreTrigger, gives the trigger
 * a kind, an ItemListModel and the Flickable, and counts how often the trigger makes the model
 * fetch. The model's fetch hooks supply both sides: the first says whether more is due, the second
 * counts a request. open wires the window's parts, and nextFrame shows the window and waits for a
 * rendered frame, so the checks run after the trigger has seen a laid-out view. asksAtTheEnd
 * measures the distance to the end at which each kind asks; rowCountChangeChecksAgain checks which
 * kind asks again after rows arrive.
 */
#include "core/item_list_model.h"
#include "core/widgets/load_more_trigger.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

namespace {

// A view 500 high over a Flickable whose content is `contentHeight` high, with a trigger on it.
const char *kView = R"(
import QtQuick
import Zelmora.core.widgets
Window {
    width: 300; height: 500
    property alias flick: flick
    property alias trigger: trigger
    Flickable { id: flick; anchors.fill: parent; contentWidth: 300 }
    LoadMoreTrigger { id: trigger }
}
)";

} // namespace

class TestLoadMoreTrigger : public QObject
{
    Q_OBJECT

private:
    // One engine shared by every row; each row's window is created from it.
    QQmlEngine m_engine;

    // The window owns the scene; flick and trigger are items inside it and are only valid while it
    // lives.
    struct View
    {
        std::unique_ptr<QQuickWindow> window;
        QQuickItem *flick = nullptr;
        LoadMoreTrigger *trigger = nullptr;
    };

    View open(LoadMoreTrigger::Kind kind, qreal contentHeight, QAbstractItemModel *model)
    {
        QQmlComponent component(&m_engine);
        component.setData(kView, QUrl());
        View view;
        view.window.reset(qobject_cast<QQuickWindow *>(component.create()));
        // A component that fails to load gives a View with a null window, which callers reject
        // with QVERIFY.
        if (!view.window) {
            qWarning() << component.errorString();
            return view;
        }
        view.flick = view.window->property("flick").value<QQuickItem *>();
        view.trigger = view.window->property("trigger").value<LoadMoreTrigger *>();
        view.flick->setProperty("contentHeight", contentHeight);
        view.trigger->setKind(kind);
        view.trigger->setModel(model);
        view.trigger->setFlickable(view.flick);
        return view;
    }

    // Shows the window and lets one frame pass, with whatever was queued after it.
    static bool nextFrame(QQuickWindow &window)
    {
        // The spy is made before showing or updating, so the frame it waits for cannot be swapped
        // before it listens.
        QSignalSpy frames(&window, &QQuickWindow::frameSwapped);
        if (!window.isVisible())
            window.show();
        else
            window.update();
        if (!frames.wait(10000))
            return false;
        // Runs what the frame queued, such as a deferred check by the trigger, before the caller
        // counts requests.
        QCoreApplication::processEvents();
        return true;
    }

private Q_SLOTS:
    // When a check runs and when it asks for more.
    void asksAtTheEnd_data()
    {
        QTest::addColumn<LoadMoreTrigger::Kind>("kind");
        QTest::addColumn<qreal>("contentHeight");
        QTest::addColumn<bool>("due");
        QTest::addColumn<int>("afterFirstFrame");
        QTest::addColumn<qreal>("scrollTo");
        QTest::addColumn<int>("afterScroll");

        // content 2000 in a view of 500: the end is at 1500.
        QTest::newRow("near end: nothing to scroll, due") << LoadMoreTrigger::NearEnd << 300.0 << true << 1 << -1.0 << 1;
        QTest::newRow("near end: nothing to scroll, not due") << LoadMoreTrigger::NearEnd << 300.0 << false << 0 << -1.0 << 0;
        // Near end with content 2000: at 1099 the view's bottom is 401 from the end and nothing is
        // asked; at 1100 it is exactly 400 and one request is made.
        QTest::newRow("near end: 401 from the end") << LoadMoreTrigger::NearEnd << 2000.0 << true << 0 << 1099.0 << 0;
        QTest::newRow("near end: 400 from the end") << LoadMoreTrigger::NearEnd << 2000.0 << true << 0 << 1100.0 << 1;
        QTest::newRow("near end: at the end, not due") << LoadMoreTrigger::NearEnd << 2000.0 << false << 0 << 1500.0 << 0;
        // On scroll never asks from the first frame, even when more is due and the content fits in
        // the view.
        QTest::newRow("on scroll: nothing to scroll") << LoadMoreTrigger::OnScroll << 300.0 << true << 0 << -1.0 << 0;
        QTest::newRow("on scroll: 241 from the end") << LoadMoreTrigger::OnScroll << 2000.0 << true << 0 << 1259.0 << 0;
        QTest::newRow("on scroll: 240 from the end, not due") << LoadMoreTrigger::OnScroll << 2000.0 << false << 0
                                                              << 1260.0 << 1;
    }
    void asksAtTheEnd()
    {
        QFETCH(LoadMoreTrigger::Kind, kind);
        QFETCH(qreal, contentHeight);
        QFETCH(bool, due);
        QFETCH(int, afterFirstFrame);
        QFETCH(qreal, scrollTo);
        QFETCH(int, afterScroll);

        ItemListModel<Post> model;
        int asked = 0;
        // The first hook answers whether more is due from the row's `due`; the second counts each
        // request.
        model.setFetchHooks([&] { return due; }, [&] { ++asked; });
        View view = open(kind, contentHeight, &model);
        QVERIFY(view.window);
        QVERIFY(nextFrame(*view.window));
        QCOMPARE(asked, afterFirstFrame);
        // A negative scrollTo means the row scrolls nothing, so afterScroll repeats
        // afterFirstFrame.
        if (scrollTo >= 0)
            view.flick->setProperty("contentY", scrollTo);
        // Counted without waiting for a frame: the scroll's effect must already be visible right
        // after contentY changes.
        QCOMPARE(asked, afterScroll);
    }

    // The near-end kind looks again after a frame in which the row count changed, so pages keep
    // coming until the view is filled; the on-scroll kind waits for the user.
    void rowCountChangeChecksAgain_data()
    {
        QTest::addColumn<LoadMoreTrigger::Kind>("kind");
        QTest::addColumn<int>("asked");
        QTest::newRow("near end") << LoadMoreTrigger::NearEnd << 2;
        QTest::newRow("on scroll") << LoadMoreTrigger::OnScroll << 0;
    }
    void rowCountChangeChecksAgain()
    {
        QFETCH(LoadMoreTrigger::Kind, kind);
        QFETCH(int, asked);
        ItemListModel<Post> model;
        int fetches = 0;
        // Always due, so only the trigger's own rule decides whether it asks.
        model.setFetchHooks([] { return true; }, [&] { ++fetches; });
        View view = open(kind, 300, &model);
        QVERIFY(view.window);
        QVERIFY(nextFrame(*view.window));
        // Appending one row changes the row count, which the near-end kind must check on the next
        // frame.
        model.append({Post{.id = 1}});
        QVERIFY(nextFrame(*view.window));
        // Near end asks twice, once after the first frame and once after the frame following the
        // append; on scroll asks none.
        QCOMPARE(fetches, asked);
    }
};

QTEST_MAIN(TestLoadMoreTrigger)
#include "tst_load_more_trigger.moc"
