// Downloads one address with the application's download engine and reports the outcome.
//   downloads_harness --url URL [--ca CERT] [--folder DIR] [--read-buffer BYTES] [--write-buffer BYTES]
// Uses the standard locations of the environment (run.sh points them at a private folder), so a
// second run continues the queue of the first. Exit status: 0 completed, 2 error, 3 usage/start-up.
#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "repository/download_repository.h"
#include "utils/app_paths.h"

#include <QCoreApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSslCertificate>
#include <QTimer>

#include <QCoro/QCoroTask>

#include <cstdio>

namespace {

// Resident set size now and at its peak, in KiB, from /proc/self/status.
std::pair<long, long> memoryKiB()
{
    // Reads the kernel's status text in one go; if the file cannot be opened both values stay 0.
    // Each wanted line looks like "VmRSS:   20480 kB": the 6-character key is cut off, the rest
    // trimmed of spaces and tabs, and the first word, 20480, is taken as KiB.
    QFile status(QStringLiteral("/proc/self/status"));
    long rss = 0, hwm = 0;
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : status.readAll().split('\n')) {
            // VmRSS is the resident size now and VmHWM its high-water mark; all other lines are
            // ignored.
            if (line.startsWith("VmRSS:"))
                rss = line.mid(6).trimmed().split(' ').first().toLong();
            else if (line.startsWith("VmHWM:"))
                hwm = line.mid(6).trimmed().split(' ').first().toLong();
        }
    }
    return {rss, hwm};
}

} // namespace

// Parses the options, builds the repository from them, then runs the download inside the event
// loop; the process exit code is whatever exitCode holds when the loop ends.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addOption({QStringLiteral("url"), QStringLiteral("Address to download."), QStringLiteral("url")});
    parser.addOption({QStringLiteral("ca"), QStringLiteral("Extra trusted certificate."), QStringLiteral("file")});
    parser.addOption({QStringLiteral("folder"), QStringLiteral("Download folder."), QStringLiteral("dir")});
    parser.addOption({QStringLiteral("read-buffer"), QStringLiteral("Reply read buffer."), QStringLiteral("bytes")});
    parser.addOption({QStringLiteral("write-buffer"), QStringLiteral("libcurl buffer and file write batch."),
                      QStringLiteral("bytes")});
    parser.addOption({QStringLiteral("transport"), QStringLiteral("curl or qt (default: curl when loadable)."),
                      QStringLiteral("name")});
    parser.process(app);
    const QString url = parser.value(QStringLiteral("url"));
    // Without --url nothing is created and the run exits with the usage status.
    if (url.isEmpty())
        return 3;

    auto store = std::make_shared<PreferencesStore>(QDir(AppPaths::supportDir()).filePath(QStringLiteral("prefs.json")));
    store->load();
    auto prefs = std::make_shared<SharedPreferenceHelper>(store, std::make_shared<MemorySecureStore>());
    DownloadRepository::Options options;
    // setCaCertificates replaces the default configuration's CA list with the certificates read
    // from the file, so those become the only trusted ones.
    if (parser.isSet(QStringLiteral("ca"))) {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setCaCertificates(QSslCertificate::fromPath(parser.value(QStringLiteral("ca"))));
        options.sslConfiguration = config;
    }
    // toLongLong gives 0 for text that is not a number, so a bad value sets a size of 0 rather
    // than keeping the default.
    if (parser.isSet(QStringLiteral("read-buffer")))
        options.readBufferSize = parser.value(QStringLiteral("read-buffer")).toLongLong();
    if (parser.isSet(QStringLiteral("write-buffer")))
        options.writeBufferSize = parser.value(QStringLiteral("write-buffer")).toLongLong();
    // Any other value, including an absent option, leaves options.transport at the repository's
    // default.
    const QString transport = parser.value(QStringLiteral("transport"));
    if (transport == QLatin1String("qt"))
        options.transport = DownloadWorker::Transport::qt;
    else if (transport == QLatin1String("curl"))
        options.transport = DownloadWorker::Transport::curl;
    DownloadRepository repo(prefs, options);

    // Stays 3 unless check() decides the outcome, so every early app.exit(3) also ends with status
    // 3.
    int exitCode = 3;
    QElapsedTimer clock;
    std::pair<long, long> baseline;
    // The folder is applied before init(), so init() sees the chosen download directory.
    auto run = [&]() -> QCoro::Task<void> {
        if (parser.isSet(QStringLiteral("folder"))) {
            QString folder = parser.value(QStringLiteral("folder"));
            co_await repo.setDownloadsDirectory(std::move(folder));
        }
        if (!co_await repo.init()) {
            std::fprintf(stderr, "start-up failed\n");
            app.exit(3);
            co_return;
        }
        // The request's clock and the memory it grows from start together.
        baseline = memoryKiB();
        clock.start();
        DownloadRequest request{url, QStringLiteral("bench"), 0, {}, {}, {}};
        // An empty result means the request was not accepted; that counts as a start-up failure.
        const auto task = co_await repo.enqueue(std::move(request));
        if (!task) {
            app.exit(3);
            co_return;
        }
        const QString id = task->id;
        // The id is copied because this lambda stays connected after the coroutine frame holding
        // task is gone; the other captures live in main.
        auto check = [&, id] {
            for (const auto &t : repo.tasks()) {
                if (t.id != id)
                    continue;
                // A paused task also ends the run, and like an error it gives status 2, since only
                // completed gives 0.
                if (t.status == DownloadTaskStatus::completed || t.status == DownloadTaskStatus::error
                    || t.status == DownloadTaskStatus::paused) {
                    const auto [rss, hwm] = memoryKiB();
                    Q_UNUSED(rss)
                    const double seconds = clock.nsecsElapsed() / 1e9;
                    std::printf("STATUS %s BYTES %lld SECONDS %.3f BASE_RSS_KIB %ld PEAK_RSS_KIB %ld FILE %s\n",
                                qPrintable(downloadTaskStatusName(t.status)), t.receivedBytes, seconds,
                                baseline.first, hwm, qPrintable(t.filePath));
                    std::fflush(stdout);
                    exitCode = t.status == DownloadTaskStatus::completed ? 0 : 2;
                    app.exit(exitCode);
                }
                // Returns at the first task with the wanted id, finished or not; other tasks never
                // decide the outcome.
                return;
            }
        };
        QObject::connect(&repo, &DownloadRepository::tasksChanged, &app, check);
        // Checked once straight away as well, in case the task reached its end before the
        // connection was made.
        check();
    };
    // Started from the loop because QCoreApplication::exit does nothing when no event loop is
    // running, so the exits in run() must happen after exec() has begun.
    QTimer::singleShot(0, &app, [&] { run(); });
    app.exec();
    return exitCode;
}
