/*
 * Tests SingleInstance, which lets the first process claim a local socket and listen while later
 * processes forward their link to it. The later process is this binary re-run with "--second";
 * startSecond runs it and waits while this process's event loop serves the socket. Forwarded links
 * show up as linkReceived signals or through takePending. They also reach a DeepLinkHandler wired
 * to the instance. Other tests cover a stale socket file and a missing listener, the per-user
 * default name, and a listener owned by another user, which must get nothing. main picks the
 * helper modes before the test run.
 */
#include "utils/deep_link_handler.h"
#include "utils/single_instance.h"
#include "data/local/temp_db.h"

#include <QCoreApplication>
#include <QLocalServer>
#include <QSocketNotifier>
#include <QLocalSocket>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>
#include <cstring>

#include <unistd.h>

namespace {

// The test program runs itself as the later process: "--second <server> <link>". Exit status 0
// means the link was handed over, 3 that this process found nobody and became the first one.
int runSecondProcess(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    SingleInstance instance(QString::fromLocal8Bit(argv[2]));
    // argv[2] is the server name and argv[3] the link; with no link, an empty string is forwarded.
    const QString link = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QString();
    return instance.claimOrForward(link) ? 0 : 3;
}

// "--serve-as-nobody <path>": a listener of another user. Given "report" on its input, it takes in
// every connection and byte that has reached its socket and prints how many bytes came.
int runForeignServer(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The group goes first: once the user id is dropped, the process could no longer change its
    // group. Exit codes 4 and 5 tell which step failed.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0)
        return 4;
    QLocalServer server;
    if (!server.listen(QString::fromLocal8Bit(argv[2])))
        return 5;
    QList<QLocalSocket *> sockets;
    qint64 received = 0;
    // Commands arrive on standard input through a notifier, so the event loop keeps accepting
    // connections meanwhile.
    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char line[64] = {};
        // End of input ends the helper with status 0.
        if (!std::fgets(line, sizeof line, stdin))
            QCoreApplication::exit(0);
        // Whatever a finished client wrote is in the socket's buffers by now.
        while (server.waitForNewConnection(0) && server.hasPendingConnections())
            sockets.append(server.nextPendingConnection());
        for (QLocalSocket *socket : sockets) {
            // A zero timeout polls without blocking the loop.
            socket->waitForReadyRead(0);
            received += socket->readAll().size();
        }
        std::printf("bytes %lld\n", static_cast<long long>(received));
        std::fflush(stdout);
    });
    // Tells the parent the socket is listening before it tries to forward.
    std::printf("ready\n");
    std::fflush(stdout);
    return app.exec();
}

int startSecond(const QString &server, const QString &link)
{
    QProcess process;
    // The child's output goes straight into this test's log.
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--second"), server, link});
    // Keep this process's event loop running: it is the one listening.
    QSignalSpy finished(&process, &QProcess::finished);
    // Gives up after 20 seconds with -1; a crash gives -2, otherwise the child's own exit code
    // comes back.
    if (!finished.wait(20000))
        return -1;
    return process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -2;
}

} // namespace

class TestSingleInstance : public QObject
{
    Q_OBJECT

private:
    // Each socket path lies in a temporary folder removed together with the test object.
    QTemporaryDir m_dir;
    QString socketPath(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private Q_SLOTS:
    void secondProcessHandsItsLinkOver()
    {
        SingleInstance first(socketPath("a.sock"));
        // False means this process found no listener and became the first one.
        QVERIFY(!first.claimOrForward(QString()));
        QVERIFY(first.isListening());
        QCOMPARE(SingleInstance::primary(), &first);
        QSignalSpy received(&first, &SingleInstance::linkReceived);

        // Query text and percent-encoded bytes must arrive exactly as sent.
        const QString link = QStringLiteral("zelmora://payment.verify?id=7&x=%D8%A7");
        QCOMPARE(startSecond(first.serverName(), link), 0);
        QTRY_COMPARE(received.count(), 1);
        QCOMPARE(received.first().first().toString(), link);

        // A start without a link is handed over as well, as an empty one.
        QCOMPARE(startSecond(first.serverName(), QString()), 0);
        QTRY_COMPARE(received.count(), 2);
        QCOMPARE(received.last().first().toString(), QString());
    }

    void linksBeforeAnyListenerAreKept()
    {
        SingleInstance first(socketPath("b.sock"));
        QVERIFY(!first.claimOrForward(QString()));
        QCOMPARE(startSecond(first.serverName(), QStringLiteral("zelmora://one")), 0);
        QStringList pending;
        // takePending may be empty until the connection has been read, so results accumulate
        // across polls; the call after it is empty because taking clears the list.
        QTRY_VERIFY((pending += first.takePending()).size() == 1);
        QCOMPARE(pending, QStringList{QStringLiteral("zelmora://one")});
        QVERIFY(first.takePending().isEmpty());
    }

    void firstProcessWhenNobodyListens()
    {
        QCOMPARE(startSecond(socketPath("c.sock"), QStringLiteral("zelmora://x")), 3);
    }

    void leftoverSocketFileIsReplaced()
    {
        const QString path = socketPath("d.sock");
        {
            // A plain file left at the socket path must not stop the claim.
            QFile stale(path);
            QVERIFY(stale.open(QIODevice::WriteOnly));
        }
        SingleInstance first(path);
        QVERIFY(!first.claimOrForward(QString()));
        QVERIFY(first.isListening());
        QSignalSpy received(&first, &SingleInstance::linkReceived);
        QCOMPARE(startSecond(path, QStringLiteral("zelmora://after-stale")), 0);
        QTRY_COMPARE(received.count(), 1);
    }

    void handedOverLinkReachesTheDeepLinkHandler()
    {
        SingleInstance first(socketPath("e.sock"));
        QVERIFY(!first.claimOrForward(QString()));

        TempDb tempDb;
        DeepLinkHandler handler;
        // The receiver wraps the listening instance, so a forwarded link goes to the handler,
        // which reports through the message sink.
        handler.setReceiver(std::make_unique<CommandLineLinkReceiver>(QStringList{QStringLiteral("zelmora")}, &first));
        handler.setSignedIn(&tempDb.isLoggedIn);
        handler.setRefreshUserData([]() -> QCoro::Task<bool> { co_return true; });
        handler.setVipReader([] { return DeepLinkVipStatus{true, 0}; });
        QStringList messages;
        handler.setMessageSink([&](const QString &m, DeepLinkMessageKind) { messages << m; });
        tempDb.isLoggedIn.set(true);
        QCoro::waitFor(handler.init());
        handler.markReady();

        QCOMPARE(startSecond(first.serverName(), QStringLiteral("zelmora://payment/verify")), 0);
        QTRY_COMPARE(messages.size(), 1);
    }

    void linkIsNotHandedToAnotherUsersListener()
    {
        // Running a listener as another user takes root; otherwise the test skips.
        if (::getuid() != 0)
            QSKIP("needs root to run a listener as another user");
        QTemporaryDir open;
        // The folder is open to everyone, so the other user can create its socket there.
        QVERIFY(QFile::setPermissions(open.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                       | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                       | QFileDevice::WriteOther | QFileDevice::ExeOther));
        const QString path = open.filePath(QStringLiteral("foreign.sock"));
        QProcess foreign;
        foreign.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--serve-as-nobody"), path});
        QVERIFY(foreign.waitForReadyRead(60000));
        QCOMPARE(foreign.readLine().trimmed(), QByteArray("ready"));

        // forward must report failure, and the report must show zero bytes, so no part of the link
        // reached the foreign listener.
        QVERIFY(!SingleInstance::forward(path, QStringLiteral("zelmora://payment.verify?ref=secret")));
        foreign.write("report\n");
        QVERIFY(foreign.waitForReadyRead(60000));
        QCOMPARE(foreign.readLine().trimmed(), QByteArray("bytes 0"));
        foreign.kill();
        foreign.waitForFinished();
    }

    void defaultNameIsPerUser()
    {
        const QString name = SingleInstance::defaultServerName();
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        // The name either ends in zelmora.sock, and then must lie under XDG_RUNTIME_DIR, or
        // contains this user's id.
        QVERIFY(name.endsWith(QStringLiteral("zelmora.sock")) || name.contains(QString::number(::getuid())));
        if (name.endsWith(QStringLiteral("zelmora.sock")))
            QVERIFY(name.startsWith(runtime));
    }
};

int main(int argc, char **argv)
{
    // Helper modes are recognised before any test setup, so a child never runs the test slots.
    if (argc >= 3 && std::strcmp(argv[1], "--second") == 0)
        return runSecondProcess(argc, argv);
    if (argc >= 3 && std::strcmp(argv[1], "--serve-as-nobody") == 0)
        return runForeignServer(argc, argv);
    QCoreApplication app(argc, argv);
    TestSingleInstance test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_single_instance.moc"
