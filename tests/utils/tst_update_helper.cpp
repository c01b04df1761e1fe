/*
 * Tests AppUpdateHelper's installer download and launch against UpdateServer, a local HTTPS server
 * whose certificate is trusted only after trustInThisProcess(). Every test starts from
 * cleanupLeftoverUpdates(), inside a TestHome that holds the update folder. waitOrThrow runs each
 * asynchronous call to completion and rethrows its error, and failureOf turns that error into the
 * user-facing message. The tests cover file naming from the URL, progress throttling with and
 * without a length, HTTP and connection failures, https-only rules, cancellation, cleanup that
 * does not follow links, the open-flush-exit order, and the byte and percent formatters.
 */
#include "support/files.h"
#include "support/test_home.h"
#include "support/update_server.h"
#include "support/wait.h"
#include "utils/update_helper.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QSslConfiguration>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <memory>

namespace {

// Collects every (received, total) progress call so tests can check how often it was called and
// with what values.
struct ProgressLog
{
    QList<QPair<qint64, qint64>> calls;
    AppUpdateHelper::Progress sink()
    {
        return [this](qint64 received, qint64 total) { calls.append({received, total}); };
    }
};

// Repeats the bytes 0 to 255 and truncates to size, the pattern downloaded bodies are compared
// against; for example, 300000 is 1171 full blocks plus 224 bytes.
QByteArray expectedBody(int size)
{
    QByteArray block;
    for (int i = 0; i < 256; ++i)
        block.append(char(i));
    QByteArray out;
    while (out.size() < size)
        out.append(block);
    return out.left(size);
}

} // namespace

class TestUpdateHelper : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<TestHome> m_home;
    UpdateServer m_server;
    QString m_base;
    QSslConfiguration m_untrusting; // the process's own trust, before the test server's certificate

    QString url(const QString &path) const { return m_base + path; }

    // Runs a download with no progress sink and returns the message of an E it throws, or "<no
    // failure>" if it succeeds; any other exception type propagates and fails the test.
    template <typename E>
    QString failureOf(const QString &address, std::shared_ptr<UpdateCancelToken> token = {})
    {
        try {
            waitOrThrow(AppUpdateHelper::downloadUpdate(address, token, {}));
        } catch (const E &e) {
            return e.message();
        }
        return QStringLiteral("<no failure>");
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_home = std::make_unique<TestHome>();
        QVERIFY(m_server.start());
        m_base = m_server.base();
        // Captured before the server's certificate is trusted, so installerComesOverHttpsOnly can
        // switch back to the untrusting default.
        m_untrusting = QSslConfiguration::defaultConfiguration();
        m_server.trustInThisProcess();
    }

    // Clears the update folder before every test, so leftovers from one test never affect the
    // next.
    void init() { waitOrThrow(AppUpdateHelper::cleanupLeftoverUpdates()); }

    // The last path segment, percent-decoded, is used when it contains a dot; an empty segment,
    // ".", "..", an encoded separator, or an unparsable address falls back to the fixed name.
    void installerFileName_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("name");
        const QString fallback = QStringLiteral("zelmora_update.dmg");
        QTest::newRow("dotted segment") << "https://cdn.example/app/app-2.3.dmg" << "app-2.3.dmg";
        QTest::newRow("query ignored") << "https://cdn.example/app-2.3.dmg?token=a.b" << "app-2.3.dmg";
        QTest::newRow("percent-decoded") << "https://cdn.example/Zelmora%20Setup.AppImage" << "Zelmora Setup.AppImage";
        QTest::newRow("no dot") << "https://cdn.example/download/installer" << fallback;
        QTest::newRow("trailing slash") << "https://cdn.example/app-2.3.dmg/" << fallback;
        QTest::newRow("no path") << "https://cdn.example" << fallback;
        QTest::newRow("encoded separator") << "https://cdn.example/x/..%2F..%2Fevil.sh" << fallback;
        QTest::newRow("encoded backslash") << "https://cdn.example/..%5Cevil.sh" << fallback;
        QTest::newRow("dot-dot") << "https://cdn.example/a/%2E%2E" << fallback;
        QTest::newRow("single dot") << "https://cdn.example/a/%2E" << fallback;
        QTest::newRow("not an address") << "http://[::1" << fallback;
    }

    void installerFileName()
    {
        QFETCH(QString, address);
        QFETCH(QString, name);
        QCOMPARE(AppUpdateHelper::installerFileName(QUrl(address)), name);
    }

    void downloadWithLengthReportsOncePerPercent()
    {
        // A leftover of an earlier attempt goes with the folder.
        QDir().mkpath(AppUpdateHelper::updateDir());
        QVERIFY(writeFile(AppUpdateHelper::updateDir() + QStringLiteral("/old.dmg"), "old"));

        ProgressLog log;
        const QString path = waitOrThrow(
            AppUpdateHelper::downloadUpdate(url(QStringLiteral("/files/app-2.3.dmg")), {}, log.sink()));
        QCOMPARE(path, AppUpdateHelper::updateDir() + QStringLiteral("/app-2.3.dmg"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), expectedBody(300000));
        QVERIFY(!QFile::exists(AppUpdateHelper::updateDir() + QStringLiteral("/old.dmg")));
        // The folder lives under the test home, so the test never touches a real user's files.
        QVERIFY(AppUpdateHelper::updateDir().startsWith(m_home->path()));
        // The installer and its folder are the user's alone.
        QCOMPARE(QFile::permissions(AppUpdateHelper::updateDir()),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                     | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
        QCOMPARE(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                               | QFileDevice::ReadUser | QFileDevice::WriteUser);

        // At most one report per whole percent (0 to 100) plus the final one bounds the count at
        // 102.
        QVERIFY(log.calls.size() >= 2);
        QVERIFY(log.calls.size() <= 102);
        QCOMPARE(log.calls.last(), qMakePair(qint64(300000), qint64(300000)));
        // The first chunk always reports; later reports only when the whole percent moves on.
        QVERIFY(log.calls.first().first > 0);
        // Checks middle reports only: the final one is checked separately and may share its
        // percent with the report before it.
        for (qsizetype i = 1; i + 1 < log.calls.size(); ++i) {
            QCOMPARE(log.calls[i].second, qint64(300000));
            QVERIFY(AppUpdateHelper::percent(log.calls[i].first, 300000)
                    != AppUpdateHelper::percent(log.calls[i - 1].first, 300000));
        }
    }

    void downloadWithoutLengthReportsPer256KiB()
    {
        ProgressLog log;
        const QString path = waitOrThrow(
            AppUpdateHelper::downloadUpdate(url(QStringLiteral("/nolength/app.bin")), {}, log.sink()));
        // The /nolength file is 1 MiB plus 1000 bytes, served without a length.
        const qint64 size = 1024 * 1024 + 1000;
        QCOMPARE(QFileInfo(path).size(), size);
        QCOMPARE(log.calls.last(), qMakePair(size, size));
        // Without a length, total is 0 and a report comes each time a new 256 KiB boundary is
        // crossed, so 1,049,576 bytes give four step reports before the final one.
        const auto steps = log.calls.mid(0, log.calls.size() - 1);
        QCOMPARE(steps.size(), 4); // 256 KiB, 512 KiB, 768 KiB, 1 MiB
        qint64 lastStep = 0;
        for (const auto &[received, total] : steps) {
            QCOMPARE(total, qint64(0));
            QVERIFY(received / 262144 > lastStep);
            lastStep = received / 262144;
        }
    }

    void redirectIsFollowed()
    {
        const QString path = waitOrThrow(AppUpdateHelper::downloadUpdate(url(QStringLiteral("/redirect")), {}, {}));
        // The name comes from the address asked for, which has no dot.
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("zelmora_update.dmg"));
        QCOMPARE(QFileInfo(path).size(), qint64(300000));
    }

    void failures()
    {
        // 304 counts as a failure, with its code added in parentheses to the general text; 204
        // counts as a success.
        QCOMPARE(failureOf<UpdateHttpError>(url(QStringLiteral("/status/304"))),
                 QString::fromUtf8("دانلود با خطا مواجه شد (") + QStringLiteral("304)"));
        QCOMPARE(failureOf<UpdateHttpError>(url(QStringLiteral("/status/204"))), QStringLiteral("<no failure>"));
        // 400 and above, a refused connection: the general text; the client's own words (English,
        // naming the host) go to the log only.
        const QString general = QString::fromUtf8("دانلود با خطا مواجه شد");
        // ignoreMessage both silences the warning and requires it, so the detailed client error
        // must still be logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("update download failed:.*404|not found")));
        QCOMPARE(failureOf<UpdateHttpError>(url(QStringLiteral("/status/404"))), general);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("update download failed:.*[Rr]efused")));
        QCOMPARE(failureOf<UpdateHttpError>(QStringLiteral("https://127.0.0.1:1/app.dmg")), general);

        const QString invalid = QString::fromUtf8("لینک دانلود معتبر نیست");
        // Non-https schemes and blank addresses get the invalid-link text.
        QCOMPARE(failureOf<UpdateHttpError>(QStringLiteral("file:///etc/passwd")), invalid);
        QCOMPARE(failureOf<UpdateHttpError>(QStringLiteral("ftp://127.0.0.1/app.dmg")), invalid);
        QCOMPARE(failureOf<UpdateHttpError>(QStringLiteral("   ")), invalid);

        // Connection refused: a free port nobody listens on.
        QCOMPARE(failureOf<UpdateHttpError>(QStringLiteral("https://127.0.0.1:1/app.dmg")).isEmpty(), false);
    }

    void installerComesOverHttpsOnly()
    {
        const QString invalid = QString::fromUtf8("لینک دانلود معتبر نیست");
        // Plain http is refused before any request, whatever answers there.
        QString plain = m_base;
        // Same server and path but over http, so only the scheme decides the refusal.
        plain.replace(QStringLiteral("https://"), QStringLiteral("http://"));
        QCOMPARE(failureOf<UpdateHttpError>(plain + QStringLiteral("/files/app.dmg")), invalid);
        QVERIFY(!QFileInfo::exists(AppUpdateHelper::updateDir() + QStringLiteral("/app.dmg")));

        // A redirect may not lead down to http.
        const QString downgraded = failureOf<UpdateHttpError>(url(QStringLiteral("/redirect-to-http")));
        QVERIFY(downgraded != QStringLiteral("<no failure>"));
        QVERIFY(!downgraded.trimmed().isEmpty());

        // The certificate is validated the normal way: without the test's trust, the download fails.
        const QSslConfiguration trusting = QSslConfiguration::defaultConfiguration();
        // The untrusting default is set only around this download and restored right after, so
        // later tests keep trusting the server.
        QSslConfiguration::setDefaultConfiguration(m_untrusting);
        const QString untrusted = failureOf<UpdateHttpError>(url(QStringLiteral("/files/app.dmg")));
        QSslConfiguration::setDefaultConfiguration(trusting);
        QVERIFY(untrusted != QStringLiteral("<no failure>"));
        QVERIFY(!untrusted.trimmed().isEmpty());
        QVERIFY(!QFileInfo::exists(AppUpdateHelper::updateDir() + QStringLiteral("/app.dmg")));
    }

    void failureMessages()
    {
        const QString general = QString::fromUtf8("دانلود با خطا مواجه شد");
        // Cancellation yields no message, while a blank UpdateHttpError text and an unrelated
        // exception type both map to the general text.
        QCOMPARE(AppUpdateHelper::failureMessage(std::make_exception_ptr(UpdateCancelled())), std::nullopt);
        QCOMPARE(AppUpdateHelper::failureMessage(std::make_exception_ptr(UpdateHttpError(QStringLiteral("boom")))),
                 std::optional<QString>(QStringLiteral("boom")));
        QCOMPARE(AppUpdateHelper::failureMessage(std::make_exception_ptr(UpdateHttpError(QStringLiteral("  ")))),
                 std::optional<QString>(general));
        QCOMPARE(AppUpdateHelper::failureMessage(std::make_exception_ptr(std::runtime_error("disk"))),
                 std::optional<QString>(general));
    }

    void cancellationStopsTheDownload()
    {
        auto token = std::make_shared<UpdateCancelToken>();
        ProgressLog log;
        bool cancelled = false;
        // Cancels on the first progress call; the download must end with UpdateCancelled and
        // report nothing further.
        auto progress = [&](qint64 received, qint64 total) {
            log.calls.append({received, total});
            token->cancel();
        };
        try {
            waitOrThrow(AppUpdateHelper::downloadUpdate(url(QStringLiteral("/slow/app.dmg")), token, progress));
        } catch (const UpdateCancelled &) {
            cancelled = true;
        }
        QVERIFY(cancelled);
        QCOMPARE(log.calls.size(), 1);
        QVERIFY(log.calls.first().first < 100 * 65536);
    }

    void cleanupNeverFollowsLinks()
    {
        QTemporaryDir outside;
        QVERIFY(writeFile(outside.filePath(QStringLiteral("keep.txt")), "precious"));

        // A link inside the folder.
        const QString dir = AppUpdateHelper::updateDir();
        QVERIFY(QDir().mkpath(dir));
        // The link points at a folder outside; cleanup must remove the link, not what it points
        // to.
        QVERIFY(QFile::link(outside.path(), dir + QStringLiteral("/link")));
        waitOrThrow(AppUpdateHelper::cleanupLeftoverUpdates());
        QVERIFY(!QFileInfo::exists(dir));
        QVERIFY(QFile::exists(outside.filePath(QStringLiteral("keep.txt"))));

        // The folder itself replaced by a link.
        QVERIFY(QFile::link(outside.path(), dir));
        waitOrThrow(AppUpdateHelper::cleanupLeftoverUpdates());
        // The link itself is gone, and keep.txt shows that its target was not emptied.
        QVERIFY(!QFileInfo(dir).isSymLink());
        QVERIFY(!QFileInfo::exists(dir));
        QVERIFY(QFile::exists(outside.filePath(QStringLiteral("keep.txt"))));

        // Nothing there: no error.
        waitOrThrow(AppUpdateHelper::cleanupLeftoverUpdates());
    }

    void openInstallerAndExit()
    {
        QStringList events;
        // Test hooks replace the real opener, pre-exit flush and exit, so the order of the steps
        // can be recorded.
        AppUpdateHelper::setOpener([&](const QString &path) {
            events << QStringLiteral("open ") + QFileInfo(path).fileName();
            return true;
        });
        AppUpdateHelper::setBeforeExit([&]() -> QCoro::Task<void> {
            events << QStringLiteral("flush start");
            // Ends on a later turn of the event loop, as a file write handed to a worker would.
            co_await QCoro::sleepFor(std::chrono::milliseconds(0));
            events << QStringLiteral("flush done");
        });
        AppUpdateHelper::setExit([&](int status) { events << QStringLiteral("exit ") + QString::number(status); });

        const QString dir = AppUpdateHelper::updateDir();
        QVERIFY(QDir().mkpath(dir));
        const QString path = dir + QStringLiteral("/app.dmg");

        bool missing = false;
        try {
            waitOrThrow(AppUpdateHelper::openInstallerAndExit(path));
        } catch (const UpdateError &e) {
            missing = e.message() == QString::fromUtf8("فایل نصب پیدا نشد");
        }
        // A missing installer throws before the opener runs, so no step is recorded.
        QVERIFY(missing);
        QVERIFY(events.isEmpty());

        QVERIFY(writeFile(path, "installer"));
        waitOrThrow(AppUpdateHelper::openInstallerAndExit(path));
        // Exit waits until the flush has finished across an event-loop turn.
        QCOMPARE(events, (QStringList{QStringLiteral("open app.dmg"), QStringLiteral("flush start"),
                                      QStringLiteral("flush done"), QStringLiteral("exit 0")}));

        // An opener that cannot start: an error, and the application keeps running.
        events.clear();
        AppUpdateHelper::setOpener([](const QString &) { return false; });
        bool failed = false;
        try {
            waitOrThrow(AppUpdateHelper::openInstallerAndExit(path));
        } catch (const UpdateError &) {
            failed = true;
        }
        QVERIFY(failed);
        // A failed open skips both the flush and the exit.
        QVERIFY(events.isEmpty());
    }

    void formatBytes_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        // Below 1024 the value is plain bytes; KB and MB get one decimal and GB two, for example
        // 5905580032 / 1073741824 = 5.50.
        QTest::newRow("0") << qint64(0) << "0 B";
        QTest::newRow("1023") << qint64(1023) << "1023 B";
        QTest::newRow("1024") << qint64(1024) << "1.0 KB";
        QTest::newRow("1536") << qint64(1536) << "1.5 KB";
        QTest::newRow("1048576") << qint64(1048576) << "1.0 MB";
        QTest::newRow("1073741824") << qint64(1073741824) << "1.00 GB";
        QTest::newRow("5.5 GB") << qint64(5905580032) << "5.50 GB";
    }

    void formatBytes()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(AppUpdateHelper::formatBytes(bytes), text);
    }

    void percent()
    {
        // A zero total gives 0, 50 of 200 gives 25, and received beyond total is capped at 100.
        QCOMPARE(AppUpdateHelper::percent(50, 0), 0);
        QCOMPARE(AppUpdateHelper::percent(50, 200), 25);
        QCOMPARE(AppUpdateHelper::percent(500, 200), 100);
    }
};

QTEST_GUILESS_MAIN(TestUpdateHelper)
#include "tst_update_helper.moc"
