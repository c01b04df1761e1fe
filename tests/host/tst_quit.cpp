// The real program ends as soon as its window is closed the way a window manager closes it, or as
// soon as it has opened a downloaded installer: with status 0 and, after a close, its database
// closed cleanly.
#include "support/fake_service.h"
#include "support/running_program.h"
#include "support/test_home.h"
#include "support/update_server.h"

#include <QFile>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

class TestQuit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void closingTheWindowEndsTheProcess()
    {
        if (!RunningProgram::haveDisplay())
            QSKIP("needs the session's X display (scripts/with-session.sh)");
        TestHome home;
        FakeService service;
        QVERIFY(service.isRunning());
        RunningProgram program;
        QVERIFY(program.start());
        QVERIFY2(!program.waitForLine(QStringLiteral("route /main"), 60000).isEmpty(),
                 qPrintable(program.lines().join(QLatin1Char('\n'))));
        const QString database = home.path() + QStringLiteral("/data/zelmora/zelmora.db");
        QVERIFY(QFile::exists(database));

        QVERIFY(program.closeWindow());
        QVERIFY2(program.waitForFinished(kExitDeadlineMs), "still running after its window was closed");
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        // Every statement issued ran and the connection closed: SQLite removes the log file then.
        QVERIFY(!QFile::exists(database + QStringLiteral("-wal")));
    }

    void openingTheInstallerEndsTheProcess()
    {
        if (!RunningProgram::haveDisplay())
            QSKIP("needs the session's X display (scripts/with-session.sh)");
        TestHome home;
        FakeService service;
        QVERIFY(service.isRunning());
        UpdateServer updates;
        QVERIFY(updates.start());
        // A required update: the offer has a single button, "بروزرسانی".
        const QJsonObject version{{QStringLiteral("version"), 200},
                                  {QStringLiteral("requires_version"), 200},
                                  {QStringLiteral("version_name"), QStringLiteral("2.0.0")},
                                  {QStringLiteral("direct_download_link"), QString(updates.base() + QStringLiteral("/files/app-2.0.dmg"))}};
        const QJsonObject result{{QStringLiteral("version"), version},
                                 {QStringLiteral("support_link"), QStringLiteral("https://t.me/zelmora_support")}};
        service.failNext(QStringLiteral("startup"),
                         {{QStringLiteral("json"), QJsonObject{{QStringLiteral("status"), true},
                                                              {QStringLiteral("message"), QString()},
                                                              {QStringLiteral("result"), result}}}});
        // The desktop's opener stands in for the installer: it notes what it was asked to open.
        QTemporaryDir bin;
        const QString opened = bin.filePath(QStringLiteral("opened"));
        QFile opener(bin.filePath(QStringLiteral("xdg-open")));
        QVERIFY(opener.open(QIODevice::WriteOnly));
        opener.write("#!/bin/sh\nprintf '%s\\n' \"$1\" > \"$0.tmp\" && mv \"$0.tmp\" '" + opened.toUtf8() + "'\n");
        opener.close();
        QVERIFY(opener.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));

        // The installer comes over https only, validated the normal way: the program trusts the
        // update server's own certificate as an authority.
        QFile authority(bin.filePath(QStringLiteral("authority.pem")));
        QVERIFY(authority.open(QIODevice::WriteOnly));
        authority.write(updates.certificatePem());
        authority.close();

        RunningProgram program;
        program.setEnvironmentValue(QStringLiteral("ZELMORA_EXTRA_CA_CERTS"), authority.fileName());
        program.setEnvironmentValue(QStringLiteral("PATH"), bin.path() + QLatin1Char(':') + qEnvironmentVariable("PATH"));
        QVERIFY(program.start());
        QPoint button;
        QTRY_VERIFY_WITH_TIMEOUT(!(button = offerButton(program.grabWindow())).isNull(), 60000);
        QVERIFY(program.click(button));

        // Downloaded, handed to the opener, then the end.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(opened), 60000);
        QVERIFY2(program.waitForFinished(kExitDeadlineMs), "still running after opening the installer");
        QCOMPARE(program.process().exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.process().exitCode(), 0);
        QFile note(opened);
        QVERIFY(note.open(QIODevice::ReadOnly));
        QVERIFY(note.readAll().trimmed().endsWith("/zelmora_updates/app-2.0.dmg"));
    }

private:
    // The program ends well within 2 s of the close on an idle machine (0.5 to 0.8 s here); the
    // deadline leaves room for a machine busy with the rest of the suite and for the sanitizers'
    // exit-time leak check, and catches a process that stays.
    static constexpr int kExitDeadlineMs = 60000;

    // The middle of the update offer's button: the lowest row of the window with a long run of the
    // accent colour (the dialog's round icon above it is narrower). Null while it is not drawn.
    static QPoint offerButton(const QImage &image)
    {
        const QRgb accent = 0xFF29B6F6;
        for (int y = image.height() - 1; y >= 0; --y) {
            int first = -1;
            int last = -1;
            for (int x = 0; x < image.width(); ++x) {
                if ((image.pixel(x, y) | 0xFF000000) == accent) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
            if (first >= 0 && last - first > 200)
                return QPoint((first + last) / 2, y - 10);
        }
        return {};
    }
};

QTEST_GUILESS_MAIN(TestQuit)
#include "tst_quit.moc"
