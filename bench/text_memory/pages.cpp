// The program's own pages showing the service's hostile texts, reached through the router: the
// notifications page with a notification of 1 MB, a ticket's conversation with a reply of 1 MB and a
// title page with a comment of 1 MB, each answered by the fake service. Memory is read at home
// before, on each page, after leaving the three, and after each further round of the three; the
// program wired as the tests wire it, in an X session.
//
//   bench_text_memory_pages [--rounds N]
//
// Each reading: resident memory (VmRSS), the heap in use (malloc's count) and the live QObjects.
#include "core/router.h"
#include "../common/bench_pages.h"
#include "data/local/temp_db.h"
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/post.h"
#include "support/test_app.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonObject>
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include <nlohmann/json.hpp>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <functional>

// Qt's hook table (QtCore exports it for debugging tools): slot 3 is called with each new QObject,
// slot 4 with each one being destroyed.
extern Q_DECL_IMPORT quintptr qtHookData[];

namespace {

QAtomicInteger<qint64> g_objects;

void objectAdded(QObject *)
{
    g_objects.fetchAndAddRelaxed(1);
}

void objectRemoved(QObject *)
{
    g_objects.fetchAndAddRelaxed(-1);
}

struct Reading
{
    double rss = 0;
    double heap = 0;
    qint64 objects = 0;
};

Reading read()
{
    Reading r;
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:"))
                r.rss = line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024.0;
        }
    }
    r.heap = mallinfo2().uordblks / (1024.0 * 1024.0);
    r.objects = g_objects.loadRelaxed();
    return r;
}

void print(const char *name, const Reading &r)
{
    std::printf("  %-44s resident %7.1f MiB   heap in use %7.1f MiB   live QObjects %6lld\n", name, r.rss, r.heap,
                static_cast<long long>(r.objects));
}

// Waits for `done`, then for one more frame; false after 30 s.
bool untilDrawn(QQuickWindow *window, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < 30000) {
        if (done()) {
            QSignalSpy swapped(window, &QQuickWindow::frameSwapped);
            window->update();
            return swapped.wait(5000);
        }
        QTest::qWait(5);
    }
    return false;
}

// Persian words and spaces, as a long message would hold: 1 MB of UTF-8.
QString hostileText()
{
    const QString word = QString::fromUtf8("سلام ");
    QString text;
    while (text.toUtf8().size() < (1 << 20))
        text += word.repeated(1024);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    qtHookData[3] = reinterpret_cast<quintptr>(&objectAdded);
    qtHookData[4] = reinterpret_cast<quintptr>(&objectRemoved);
    QQuickWindow::setGraphicsApi(QSGRendererInterface::OpenGL);
    QGuiApplication app(argc, argv);
    int rounds = 5;
    const QStringList args = app.arguments();
    for (int i = 1; i + 1 < args.size(); ++i) {
        if (args[i] == QLatin1String("--rounds"))
            rounds = std::max(1, args[i + 1].toInt());
    }

    TestApp zelmora(TestApp::Options{{}, QString()});
    if (!zelmora.ready()) {
        std::fputs("the fake service or the locator did not come up\n", stderr);
        return 1;
    }
    QFile sectionsFile(QStringLiteral(ZELMORA_FAKE_SERVICE_DIR "/data/home_sections.json"));
    if (!sectionsFile.open(QIODevice::ReadOnly))
        return 1;
    const nlohmann::json sections = nlohmann::json::parse(sectionsFile.readAll().toStdString());
    const Post title = seedHomeSections(*zelmora.get<TempDb>(), sections);
    if (!zelmora.openWindow(QStringLiteral("/main"))) {
        std::fputs("the window did not open\n", stderr);
        return 1;
    }
    QQuickWindow *window = zelmora.ui().window.get();
    QQuickItem *root = window->contentItem();
    untilDrawn(window, [root] { return byName(root, QStringLiteral("homeScreen")) != nullptr; });
    QTest::qWait(1000);

    const QString text = hostileText();
    const QJsonObject notification{{QStringLiteral("title"), QStringLiteral("t")},
                                   {QStringLiteral("content"), text},
                                   {QStringLiteral("diff_time"), 1},
                                   {QStringLiteral("is_new"), true}};
    const QJsonObject ticket{
        {QStringLiteral("ticket"),
         QJsonObject{{QStringLiteral("ID"), QStringLiteral("7001")}, {QStringLiteral("title"), QStringLiteral("t")},
                     {QStringLiteral("department"), QStringLiteral("2")},
                     {QStringLiteral("status_name"), QStringLiteral("s")}}},
        {QStringLiteral("replies"),
         QJsonArray{QJsonObject{{QStringLiteral("content"), text}, {QStringLiteral("type"), QStringLiteral("user")}}}}};
    const QJsonObject comment{{QStringLiteral("id"), QStringLiteral("1")},
                              {QStringLiteral("content"), text},
                              {QStringLiteral("author"), QStringLiteral("a")}};

    struct Page
    {
        const char *name;
        std::function<void()> script;
        QString location;
        QVariant extra;
        QString shown; // the object name of the item holding the text
    };
    const QList<Page> pages{
        {"notifications page", [&] { zelmora.service().answerNext(QStringLiteral("notifications"), QJsonArray{notification}); },
         QStringLiteral("/notifications"), {}, QStringLiteral("noticeContent")},
        {"ticket conversation", [&] { zelmora.service().answerNext(QStringLiteral("ticket_details"), ticket); },
         QStringLiteral("/ticket-details"), QVariantMap{{QStringLiteral("id"), QStringLiteral("7001")}},
         QStringLiteral("bubbleContent")},
        {"title page with the comment", [&] { zelmora.service().answerNext(QStringLiteral("getComments"), QJsonArray{comment}); },
         QStringLiteral("/post-details"), QVariant::fromValue(title), QStringLiteral("commentContent")},
    };

    const Reading home = read();
    QList<Reading> onPage;
    QList<Reading> afterRound;
    for (int round = 0; round < rounds; ++round) {
        for (const Page &page : pages) {
            page.script();
            Router::instance().push(page.location, page.extra);
            if (!untilDrawn(window, [&] { return byName(root, page.shown) != nullptr; })) {
                std::fprintf(stderr, "%s: the text was not shown\n", page.name);
                return 1;
            }
            if (round == 0)
                onPage.append(read());
            Router::instance().pop();
            untilDrawn(window, [root] {
                return byName(root, QStringLiteral("homeScreen")) && Router::instance().depth() == 1;
            });
            // Pages left behind are deleted later from the event loop; a second to settle.
            QTest::qWait(1000);
        }
        afterRound.append(read());
    }

    std::printf("pages with a 1 MB text each, left through the router; %d rounds of the three; load average at "
                "the end: ",
                rounds);
    QFile load(QStringLiteral("/proc/loadavg"));
    std::printf("%s\n", load.open(QIODevice::ReadOnly) ? load.readAll().split(' ').value(0).constData() : "?");
    print("home, before", home);
    for (int i = 0; i < pages.size(); ++i)
        print(QByteArray(QByteArray("on the ") + pages[i].name + ", first round").constData(), onPage[i]);
    print("home, after leaving the three", afterRound.first());
    for (int i = 1; i < afterRound.size(); ++i)
        print(QByteArray("home, after round ").append(QByteArray::number(i + 1)).constData(), afterRound[i]);
    malloc_trim(0);
    print("the last, after returning freed heap", read());
    zelmora.closeWindow();
    return 0;
}
