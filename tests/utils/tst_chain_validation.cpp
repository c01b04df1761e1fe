/*
 * Checks ChainValidation, which caches the platform's verdict on a certificate chain for a host.
 * An injected verifier counts its calls, while the injected clock and trust bytes are moved by
 * hand. The count shows when the cache is reused and when it asks again. The shared instance is
 * checked against the real platform with Qt's default SSL configuration.
 */
#include "utils/chain_validation.h"

#include <QProcess>
#include <QSslConfiguration>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A self-signed certificate for one day, made by the openssl tool.
QSslCertificate makeCertificate(const QString &dir, const QString &name)
{
    // Each certificate gets its own key and PEM file named after it, so both can live in one
    // folder.
    const QString cert = dir + QLatin1Char('/') + name + QStringLiteral(".pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-nodes"), QStringLiteral("-newkey"),
                   QStringLiteral("ec"), QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256"),
                   QStringLiteral("-subj"), QStringLiteral("/CN=") + name, QStringLiteral("-days"), QStringLiteral("1"),
                   QStringLiteral("-keyout"), dir + QLatin1Char('/') + name + QStringLiteral(".key"),
                   QStringLiteral("-out"), cert});
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return QSslCertificate();
    const auto certificates = QSslCertificate::fromPath(cert);
    return certificates.isEmpty() ? QSslCertificate() : certificates.first();
}

} // namespace

class TestChainValidation : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Both certificates are made once and shared by every test, and the openssl tool must be
        // present.
        QVERIFY(m_dir.isValid());
        m_first = makeCertificate(m_dir.path(), QStringLiteral("first.test"));
        m_second = makeCertificate(m_dir.path(), QStringLiteral("second.test"));
        QVERIFY(!m_first.isNull() && !m_second.isNull());
    }

    // The platform is asked again only for another chain or host, once the chain's first certificate
    // has expired, after an hour, or when the added roots change; an answer either way is kept.
    void asksThePlatformOnlyWhenTheAnswerMayDiffer_data()
    {
        QTest::addColumn<bool>("platformSays");
        QTest::newRow("valid") << true;
        QTest::newRow("not valid") << false;
    }

    void asksThePlatformOnlyWhenTheAnswerMayDiffer()
    {
        QFETCH(bool, platformSays);
        int asked = 0;
        // 60 seconds into the certificate's validity, so it is neither not-yet-valid nor expired.
        QDateTime now = m_first.effectiveDate().toUTC().addSecs(60);
        QByteArray trust;
        // The three callables are the platform check, the clock and the bytes that stand for the
        // added roots. All three are captured by reference so the test can change them between
        // calls.
        ChainValidation validation(
            [&](const QList<QSslCertificate> &, const QString &) {
                ++asked;
                return platformSays;
            },
            [&] { return now; }, [&] { return trust; });
        const QList<QSslCertificate> chain{m_first};

        QCOMPARE(validation.validates(chain, QStringLiteral("a.test")), platformSays);
        QCOMPARE(validation.validates(chain, QStringLiteral("a.test")), platformSays);
        // The second identical call is answered from the cache.
        QCOMPARE(asked, 1);

        validation.validates(chain, QStringLiteral("b.test"));
        validation.validates({m_second}, QStringLiteral("a.test"));
        validation.validates({m_first, m_second}, QStringLiteral("a.test"));
        // A new host, a different certificate and a longer chain each miss the cache: 1 + 3 = 4.
        QCOMPARE(asked, 4);

        // The a.test answer was stored at the start time, so it is now kMaxAgeSeconds - 1 old and
        // still fresh. Two more seconds make it kMaxAgeSeconds + 1 old, and the platform is asked
        // again.
        now = now.addSecs(ChainValidation::kMaxAgeSeconds - 1);
        validation.validates(chain, QStringLiteral("a.test"));
        QCOMPARE(asked, 4);
        now = now.addSecs(2);
        validation.validates(chain, QStringLiteral("a.test"));
        QCOMPARE(asked, 5);

        // One second before expiry, a new host asks (6). Two seconds later the certificate has
        // expired, so the platform is asked again well within the age limit (7).
        now = m_first.expiryDate().toUTC().addSecs(-1);
        validation.validates(chain, QStringLiteral("c.test"));
        now = now.addSecs(2);
        validation.validates(chain, QStringLiteral("c.test"));
        QCOMPARE(asked, 7);

        now = m_first.effectiveDate().toUTC().addSecs(60);
        // Changing the trust bytes invalidates the cached answer once: the first call asks (8) and
        // the second reuses the new answer.
        trust = m_second.digest(QCryptographicHash::Sha256);
        validation.validates(chain, QStringLiteral("c.test"));
        validation.validates(chain, QStringLiteral("c.test"));
        QCOMPARE(asked, 8);

        // An empty chain is refused without asking the platform.
        QCOMPARE(validation.validates({}, QStringLiteral("a.test")), false);
        QCOMPARE(asked, 8);
    }

    // The shared one gives the platform's own answer: a self-signed chain does not validate until
    // the application trusts it, and then at once.
    void sharedGivesThePlatformsAnswer()
    {
        const QString host = QStringLiteral("first.test");
        // Qt itself reports errors for this self-signed certificate, so the false results below
        // are the platform's answer.
        QVERIFY(!QSslCertificate::verify({m_first}, host).isEmpty());
        QCOMPARE(ChainValidation::shared().validates({m_first}, host), false);
        QCOMPARE(ChainValidation::shared().validates({m_first}, host), false);

        const QSslConfiguration saved = QSslConfiguration::defaultConfiguration();
        QSslConfiguration trusting = saved;
        trusting.addCaCertificate(m_first);
        QSslConfiguration::setDefaultConfiguration(trusting);
        const bool trusted = ChainValidation::shared().validates({m_first}, host);
        // The saved configuration is restored before QVERIFY, so a failure cannot leave the
        // certificate trusted for other tests.
        QSslConfiguration::setDefaultConfiguration(saved);
        QVERIFY(trusted);
        // Removing the root changes the trust again, so the cached true is not reused.
        QCOMPARE(ChainValidation::shared().validates({m_first}, host), false);
    }

private:
    QTemporaryDir m_dir;
    QSslCertificate m_first;
    QSslCertificate m_second;
};

QTEST_GUILESS_MAIN(TestChainValidation)
#include "tst_chain_validation.moc"
