/*
 * Checks ConnectionChecker::isConnect. Without an override it follows QNetworkInformation and
 * reports offline only when a backend says the network is disconnected. A static override forces
 * either answer until it is set to nullopt.
 */
#include "utils/connection_checker.h"

#include <QCoro/QCoroTask>
#include <QNetworkInformation>
#include <QTest>

class TestConnectionChecker : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void platformAnswerOrPassThrough()
    {
        // Whatever backend loads here (NetworkManager, glib or none), the check answers at once and
        // only a backend that says "disconnected" closes the gate.
        const ConnectionStatus status = QCoro::waitFor(ConnectionChecker::isConnect());
        const QNetworkInformation *info = QNetworkInformation::instance();
        const bool disconnected = info && info->reachability() == QNetworkInformation::Reachability::Disconnected;
        QCOMPARE(status.isOk(), !disconnected);
        QCOMPARE(status.message(), disconnected ? ConnectionChecker::offlineMessage() : QString());
    }

    void overrideForcesEitherWay()
    {
        // The override applies process-wide and wins over whatever the platform reports.
        ConnectionChecker::setOfflineOverride(true);
        const ConnectionStatus offline = QCoro::waitFor(ConnectionChecker::isConnect());
        QVERIFY(!offline.isOk());
        QCOMPARE(offline.message(), QString::fromUtf8("لطفا اتصال اینترنت خود را بررسی نمائید"));
        ConnectionChecker::setOfflineOverride(false);
        QVERIFY(QCoro::waitFor(ConnectionChecker::isConnect()).isOk());
        // nullopt brings back the platform answer, so later tests are not left forced.
        ConnectionChecker::setOfflineOverride(std::nullopt);
    }
};

QTEST_GUILESS_MAIN(TestConnectionChecker)
#include "tst_connection_checker.moc"
