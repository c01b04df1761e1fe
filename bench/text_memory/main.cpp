// Resident memory of three pages holding the service's hostile texts (1 MB each: a notification's
// content, a ticket reply and a comment), read through the record readers, laid out in wrapped plain
// Text items as the screens do and drawn once; then after the pages are left (destroyed). Each run is
// a fresh child process. "capped" reads the records as the program does; "whole" puts the same texts
// in the records uncut, as the readers did before they kept texts to what can be laid out.
#include "data/remote/model/app/department.h"
#include "data/remote/model/comment/comment.h"
#include "data/remote/model/user/ticket.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

// Each text is grown word by word until it reaches at least this many bytes, so 1 MiB is a lower
// bound, not an exact size.
constexpr std::size_t kTextBytes = 1 << 20;

// Reads the VmRSS line of /proc/self/status, which the kernel reports in kB, and returns -1 when
// the file cannot be opened or the line is missing.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QRegularExpression rss(QStringLiteral("VmRSS:\\s+(\\d+)"));
    const auto match = rss.match(QString::fromLatin1(status.readAll()));
    return match.hasMatch() ? match.captured(1).toLongLong() : -1;
}

// Persian words and spaces, as a long message would hold.
std::string hostileText(char seed)
{
    const std::string word = "\xD8\xB3\xD9\x84\xD8\xA7\xD9\x85 "; // "سلام "
    std::string text;
    text.reserve(kTextBytes + word.size());
    // The loop appends whole words, so the text stops between kTextBytes and kTextBytes plus one
    // word short of a byte; the reserve above covers that overshoot.
    while (text.size() < kTextBytes)
        text += word;
    // The word ends in a space, so this turns the final space into the seed character.
    text.back() = seed;
    return text;
}

// Each record is parsed from JSON through its own fromJson, and the "capped" result is whatever
// content that reader stored. In "whole" mode the parsed content is then overwritten with the full
// text, so only the reading step differs between the two kinds.
QStringList pageTexts(bool capped)
{
    const std::string text = hostileText('a');
    const nlohmann::json notification = {{"title", "t"}, {"content", text}, {"diff_time", 1}};
    const nlohmann::json reply = {{"content", text}, {"type", "user"}};
    const nlohmann::json comment = {{"content", text}, {"author", "a"}};
    Notification n = Notification::fromJson(notification);
    TicketReply r = TicketReply::fromJson(reply);
    Comment c = Comment::fromJson(comment);
    if (!capped) {
        const QString whole = QString::fromStdString(text);
        n.content = whole;
        r.content = whole;
        c.content = whole;
    }
    return {n.content, r.content, c.content};
}

// The root is a Flickable whose content height follows the Column, with one wrapped plain Text per
// string in the page's `texts` context property.
const char *kPage = R"(
import QtQuick
Flickable {
    width: 900; height: 700
    contentHeight: column.height
    Column {
        id: column
        width: parent.width
        Repeater {
            model: texts
            Text {
                width: column.width
                wrapMode: Text.Wrap
                textFormat: Text.PlainText
                text: modelData
            }
        }
    }
}
)";

// Prints five space-separated numbers: resident KiB before the pages, with them shown, after
// destroying them, and after malloc_trim, followed by the milliseconds spent creating and drawing
// the three pages.
int runChild(bool capped)
{
    const qint64 start = residentKiB();
    QQmlEngine engine;
    QQuickWindow window;
    window.resize(900, 700);
    window.show();
    std::vector<std::unique_ptr<QObject>> pages;
    QElapsedTimer clock;
    clock.start();
    for (int page = 0; page < 3; ++page) {
        // Each page gets its own context, so each one binds its own `texts` list.
        auto *context = new QQmlContext(&engine, &engine);
        context->setContextProperty(QStringLiteral("texts"), pageTexts(capped));
        QQmlComponent component(&engine);
        component.setData(kPage, QUrl());
        std::unique_ptr<QObject> object(component.create(context));
        if (!object) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return 1;
        }
        // The component's root is a Flickable, so the cast yields an item; parenting it to the
        // content item puts it in the scene that grabWindow renders.
        qobject_cast<QQuickItem *>(object.get())->setParentItem(window.contentItem());
        // The grab renders synchronously, so each page's text layout and drawing are done before
        // the next page is created.
        window.grabWindow();
        pages.push_back(std::move(object));
    }
    const qint64 shown = residentKiB();
    const qint64 layoutMs = clock.elapsed();
    pages.clear();
    window.grabWindow();
    // Items released with deleteLater are freed only when DeferredDelete events run, so these are
    // flushed before the "left" reading is taken.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    const qint64 left = residentKiB();
    // Returns free heap pages to the system; the gap between "left" and "trimmed" is memory that
    // is freed but still kept by the allocator.
    malloc_trim(0);
    const qint64 trimmed = residentKiB();
    std::printf("%lld %lld %lld %lld %lld\n", start, shown, left, trimmed, layoutMs);
    return 0;
}

struct Figures
{
    std::vector<double> start, shown, left, trimmed, ms;
};

// Sorts its own copy. The median is the upper middle value: with 4 runs it is index 2. The vector
// is never empty, because runs is at least 1.
void printRow(const char *name, std::vector<double> values, const char *unit)
{
    std::sort(values.begin(), values.end());
    std::printf("  %-34s min %8.1f  median %8.1f  max %8.1f %s\n", name, values.front(), values[values.size() / 2],
                values.back(), unit);
}

} // namespace

int main(int argc, char **argv)
{
    if (argc == 3 && qstrcmp(argv[1], "--child") == 0) {
        // These variables must be set before QGuiApplication is constructed, since the platform
        // and scene backend are chosen then.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_QUICK_BACKEND", "software");
        QGuiApplication app(argc, argv);
        return runChild(qstrcmp(argv[2], "capped") == 0);
    }
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("runs"), QStringLiteral("Runs of each kind, alternating."), QStringLiteral("n"), QStringLiteral("3")});
    parser.process(app);
    // toInt yields 0 for a non-number, which is clamped to one run.
    const int runs = std::max(1, parser.value(QStringLiteral("runs")).toInt());
    Figures figures[2];
    const char *kinds[2] = {"capped", "whole"};
    for (int run = 0; run < runs; ++run) {
        // Within each run the two kinds alternate, and every one starts in a fresh process, so
        // neither inherits the other's heap.
        for (int kind = 0; kind < 2; ++kind) {
            QProcess child;
            child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), QString::fromLatin1(kinds[kind])});
            if (!child.waitForFinished(-1) || child.exitCode() != 0) {
                std::fprintf(stderr, "the %s run failed\n", kinds[kind]);
                return 1;
            }
            // Values are converted from KiB to MiB. The last field is trimmed because it carries
            // the child's newline.
            const QStringList parts = QString::fromLatin1(child.readAllStandardOutput()).split(QLatin1Char(' '));
            // Output that is too short ends the run with code 1 and prints no message.
            if (parts.size() < 5)
                return 1;
            Figures &f = figures[kind];
            f.start.push_back(parts[0].toDouble() / 1024);
            f.shown.push_back(parts[1].toDouble() / 1024);
            f.left.push_back(parts[2].toDouble() / 1024);
            f.trimmed.push_back(parts[3].toDouble() / 1024);
            f.ms.push_back(parts[4].trimmed().toDouble());
        }
    }
    std::printf("Three pages with a 1 MB text each (notification, ticket reply, comment), %d runs each:\n", runs);
    for (int kind = 0; kind < 2; ++kind) {
        std::printf("%s texts:\n", kinds[kind]);
        printRow("resident before the pages", figures[kind].start, "MiB");
        printRow("resident with the pages shown", figures[kind].shown, "MiB");
        printRow("resident after leaving them", figures[kind].left, "MiB");
        printRow("after returning freed heap", figures[kind].trimmed, "MiB");
        printRow("time to lay out and draw", figures[kind].ms, "ms");
    }
    return 0;
}
