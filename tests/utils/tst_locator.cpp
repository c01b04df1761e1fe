/*
 * Exercises ServiceLocator in three ways: singletons hand out one shared object, factories build a
 * new object per create call, and parametrised factories pass their argument through. It also
 * checks isRegistered, size and reset. Misuse must kill the process. Each misuse row therefore
 * re-runs this binary with ZELMORA_LOCATOR_MISUSE set. main sees the variable and calls runMisuse
 * instead of the tests, and the parent expects a crash exit and a message naming the types.
 */
#include "utils/locator.h"

#include <QProcess>
#include <QTest>

#include <memory>

#include <sys/resource.h>

namespace {

struct Repo
{
    int id = 0;
};

struct Screen
{
    std::shared_ptr<Repo> repo;
    int param = -1;
};

struct ParamScreen
{
    QString param;
};

struct Missing
{
};

// Run in a child process: each mode is a programming error that must stop the process.
int runMisuse(const QByteArray &mode)
{
    // The abort is expected: no core file.
    const rlimit noCore{0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    ServiceLocator l;
    l.registerSingleton<Repo>(std::make_shared<Repo>());
    // ParamScreen is registered with a QString parameter, so the "param" mode's int argument is
    // the wrong type.
    l.registerFactoryParam<ParamScreen, QString>([](QString p) { return std::make_unique<ParamScreen>(ParamScreen{p}); });
    // Each mode commits exactly one misuse; if it fails to stop the process, the normal return
    // makes the parent's CrashExit check fail.
    if (mode == "unregistered")
        l.get<Missing>();
    else if (mode == "kind")
        l.create<Repo>();
    else if (mode == "param")
        l.create<ParamScreen>(42);
    else if (mode == "twice")
        l.registerSingleton<Repo>(std::make_shared<Repo>());
    return 0;
}

} // namespace

class TestLocator : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The shared locator is emptied after every test; a registration left behind would make the
    // next registerSingleton<Repo> count as registered twice.
    void cleanup() { locator().reset(); }

    void singletonsFactoriesAndParameters()
    {
        ServiceLocator &l = locator();
        auto repo = std::make_shared<Repo>(Repo{7});
        l.registerSingleton<Repo>(repo);
        // A factory looks up what it needs each time it builds.
        l.registerFactory<Screen>([] { return std::make_unique<Screen>(Screen{locator().getShared<Repo>(), -1}); });
        l.registerFactoryParam<ParamScreen, QString>(
            [](QString p) { return std::make_unique<ParamScreen>(ParamScreen{std::move(p)}); });

        QCOMPARE(&l.get<Repo>(), repo.get());
        QCOMPARE(l.getShared<Repo>(), repo);

        auto a = l.create<Screen>();
        auto b = l.create<Screen>();
        // Two create calls give two distinct objects, while both hold the one Repo.
        QVERIFY(a.get() != b.get());
        QCOMPARE(a->repo, repo);
        QCOMPARE(b->repo, repo);

        QCOMPARE(l.create<ParamScreen>(QStringLiteral("movies"))->param, QStringLiteral("movies"));
        QCOMPARE(l.create<ParamScreen>(QStringLiteral("series"))->param, QStringLiteral("series"));

        QVERIFY(l.isRegistered<Repo>());
        QVERIFY(!l.isRegistered<Missing>());
        // Repo, Screen and ParamScreen make three; Missing was never registered.
        QCOMPARE(l.size(), 3);
        l.reset();
        QCOMPARE(l.size(), 0);
        QVERIFY(!l.isRegistered<Repo>());
    }

    void misuseStopsTheProcess_data()
    {
        QTest::addColumn<QByteArray>("mode");
        QTest::addColumn<QString>("message");
        QTest::newRow("unregistered") << QByteArray("unregistered") << QStringLiteral("Missing is not registered");
        QTest::newRow("wrong kind") << QByteArray("kind")
                                    << QStringLiteral("Repo is registered as a singleton but looked up as a factory");
        QTest::newRow("wrong parameter") << QByteArray("param") << QStringLiteral("ParamScreen takes QString, not int");
        QTest::newRow("registered twice") << QByteArray("twice") << QStringLiteral("Repo is registered twice");
    }

    void misuseStopsTheProcess()
    {
        QFETCH(QByteArray, mode);
        QFETCH(QString, message);
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZELMORA_LOCATOR_MISUSE"), QString::fromLatin1(mode));
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(30000));
        // A plain return of runMisuse would be a normal exit; only an abort passes.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        const QString err = QString::fromUtf8(child.readAllStandardError());
        // The message must name the types involved, so a wrong diagnosis fails even when the
        // process does crash.
        QVERIFY2(err.contains(message), qPrintable(err));
    }
};

int main(int argc, char **argv)
{
    // Checked before any QCoreApplication exists, so the child builds no application and runs no
    // test slot.
    if (const QByteArray mode = qgetenv("ZELMORA_LOCATOR_MISUSE"); !mode.isEmpty())
        return runMisuse(mode);
    QCoreApplication app(argc, argv);
    TestLocator test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_locator.moc"
