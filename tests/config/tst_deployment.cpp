#include "config/deployment.h"

#include <QTest>

class TestDeployment : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void environmentOverridesBuildValue()
    {
        qputenv("ZELMORA_CONFIG_FILE_ID", "abc");
        QCOMPARE(Deployment::configFileId(), QStringLiteral("abc"));
        qunsetenv("ZELMORA_CONFIG_FILE_ID");
        QCOMPARE(Deployment::configFileId().size(), 33);
        QCOMPARE(Deployment::configAesKey().size(), 32);
        QCOMPARE(Deployment::configAesIv().size(), 16);
    }
};

QTEST_GUILESS_MAIN(TestDeployment)
#include "tst_deployment.moc"
