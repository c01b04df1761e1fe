// The payment return link on the real program: a second start with the link hands it to the running
// instance, which refreshes the account ("/user/data") and tells the user in its snack bar.
#include "support/fake_service.h"
#include "support/running_program.h"
#include "support/test_home.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QTest>

class TestPaymentLink : public QObject
{
    Q_OBJECT

    static QJsonArray requestsTo(const QJsonArray &log, const QString &path)
    {
        QJsonArray out;
        for (const auto &entry : log) {
            if (entry.toObject().value(QStringLiteral("path")).toString() == path)
                out.append(entry);
        }
        return out;
    }

private Q_SLOTS:
    void aSecondStartWithTheLinkRefreshesTheAccountAndTellsTheUser()
    {
        TestHome home;
        // Signed in from an earlier run: the token still in the preferences file, as before the
        // secure store took it over.
        const QString support = home.path() + QStringLiteral("/data/zelmora");
        QVERIFY(QDir().mkpath(support));
        QFile preferences(support + QStringLiteral("/preferences.json"));
        QVERIFY(preferences.open(QIODevice::WriteOnly));
        preferences.write(R"({"apiKey": "test-token", "username": "sara_m"})");
        preferences.close();
        FakeService service;
        QVERIFY(service.isRunning());

        RunningProgram program;
        // No session bus for this program: its token stays in its memory instead of the session's
        // keyring, which the other tests of the suite read.
        program.setEnvironmentValue(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("unix:path=/nonexistent"));
        QVERIFY(program.start());
        QVERIFY2(!program.waitForLine(QStringLiteral("route /main"), 60000).isEmpty(),
                 qPrintable(program.lines().join(QLatin1Char('\n'))));
        // The splash refreshed the account once already; only the link's refresh counts from here.
        service.clearRequests();

        QProcess second;
        QProcessEnvironment env = program.environment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.setProcessChannelMode(QProcess::ForwardedChannels);
        second.start(RunningProgram::programPath(), {QStringLiteral("zelmora://payment.verify?order=81")});
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        // sara_m's subscription is active with 24 days left.
        const QString shown = program.waitForLine(QStringLiteral("snackbar "), 30000);
        QVERIFY2(shown.startsWith(QString::fromUtf8("snackbar اشتراک شما با موفقیت فعال شد · 24 روز")),
                 qPrintable(program.lines().join(QLatin1Char('\n'))));
        const QJsonArray refreshes = requestsTo(service.requests(), QStringLiteral("/api/user/data"));
        QCOMPARE(refreshes.size(), 1);
        QCOMPARE(refreshes.first().toObject().value(QStringLiteral("headers")).toObject()
                     .value(QStringLiteral("zelmora-api-key")).toString(),
                 QStringLiteral("Bearer test-token"));
        // The second start opened nothing of its own: the running program kept its page.
        QCOMPARE(program.lines().filter(QStringLiteral("route ")).last(), QStringLiteral("route /main"));
    }
};

QTEST_GUILESS_MAIN(TestPaymentLink)
#include "tst_payment_link.moc"
