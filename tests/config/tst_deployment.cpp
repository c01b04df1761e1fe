/*
 * Checks that deployment values come from the environment ahead of the build's values, and that an
 * authority file named by ZELMORA_EXTRA_CA_CERTS is added to the default SSL configuration only
 * when it holds a certificate.
 */
#include "config/deployment.h"

#include <QFile>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

class TestDeployment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void environmentOverridesBuildValue()
    {
        qputenv("ZELMORA_CONFIG_FILE_ID", "abc");
        QCOMPARE(Deployment::configFileId(), QStringLiteral("abc"));
        // Each variable is unset after use, so the next check and the next test see the build's
        // values.
        qunsetenv("ZELMORA_CONFIG_FILE_ID");
        // With the variable unset the build's own values apply; only their lengths are checked
        // here.
        QCOMPARE(Deployment::configFileId().size(), 33);
        QCOMPARE(Deployment::configAesKey().size(), 32);
        QCOMPARE(Deployment::configAesIv().size(), 16);
    }

    // An extra authority joins the system's; a named file without one is reported and changes nothing.
    void extraAuthoritiesJoinTheSystems()
    {
        const QList<QSslCertificate> system = QSslConfiguration::systemCaCertificates();
        // One of the system's authorities is reused as the extra one, so the list must not be
        // empty.
        QVERIFY(!system.isEmpty());
        const QList<QSslCertificate> initial = QSslConfiguration::defaultConfiguration().caCertificates();
        QTemporaryDir dir;
        auto writeFile = [&](const QString &name, const QByteArray &content) {
            QFile file(dir.filePath(name));
            if (!file.open(QIODevice::WriteOnly))
                return QString();
            file.write(content);
            return file.fileName();
        };

        qunsetenv("ZELMORA_EXTRA_CA_CERTS");
        // No variable at all counts as success.
        QVERIFY(Deployment::trustExtraCertificateAuthorities());
        qputenv("ZELMORA_EXTRA_CA_CERTS", writeFile(QStringLiteral("garbage.pem"), "not a certificate\n").toLocal8Bit());
        QVERIFY(!Deployment::trustExtraCertificateAuthorities());
        // A file without a certificate fails and leaves the trusted authorities exactly as they
        // were.
        QCOMPARE(QSslConfiguration::defaultConfiguration().caCertificates(), initial);

        qputenv("ZELMORA_EXTRA_CA_CERTS", writeFile(QStringLiteral("authority.pem"), system.last().toPem()).toLocal8Bit());
        QVERIFY(Deployment::trustExtraCertificateAuthorities());
        // The reused authority then appears twice, so the extra file is appended to the system's
        // list as it is, without merging duplicates.
        QCOMPARE(QSslConfiguration::defaultConfiguration().caCertificates(), system + QList{system.last()});
        qunsetenv("ZELMORA_EXTRA_CA_CERTS");
    }
};

QTEST_GUILESS_MAIN(TestDeployment)
#include "tst_deployment.moc"
