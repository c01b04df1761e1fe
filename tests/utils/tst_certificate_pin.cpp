/*
 * Checks CertificatePin. The test makes self-signed RSA, EC and Ed25519 certificates with the
 * openssl tool and expects pinOf to equal the pin that openssl computes. pinMatches compares a
 * certificate's pin with a configured value, tolerating a "sha256/" prefix and surrounding blanks.
 * accepts also demands the API host, a certificate and a pin.
 */
#include "utils/certificate_pin.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A self-signed certificate made by the openssl tool, with the pin computed by the tool itself.
struct MadeCertificate
{
    QSslCertificate certificate;
    QString pin;
};

// Runs "openssl req" for the key and certificate, then a shell pipeline for the reference pin.
// keyOptions chooses the key type.
MadeCertificate makeCertificate(const QString &dir, const QStringList &keyOptions)
{
    const QString key = dir + QStringLiteral("/key.pem");
    const QString cert = dir + QStringLiteral("/cert.pem");
    QProcess openssl;
    openssl.start(QStringLiteral("openssl"),
                  QStringList{QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-nodes"),
                              QStringLiteral("-subj"), QStringLiteral("/CN=pin.test"), QStringLiteral("-days"),
                              QStringLiteral("1"), QStringLiteral("-keyout"), key, QStringLiteral("-out"), cert}
                      + keyOptions);
    // On failure both fields are empty, so the caller's check on a null certificate fails instead
    // of comparing garbage.
    if (!openssl.waitForFinished(30000) || openssl.exitCode() != 0)
        return MadeCertificate{QSslCertificate(), QString()};
    QProcess spki;
    // The pin is Base64 of the SHA-256 of the public key in DER SubjectPublicKeyInfo form, which
    // is what "pkey -pubout -outform DER" writes.
    spki.start(QStringLiteral("sh"),
               {QStringLiteral("-c"),
                QStringLiteral("openssl pkey -in '%1' -pubout -outform DER | openssl dgst -sha256 -binary | base64")
                    .arg(key)});
    spki.waitForFinished(30000);
    const auto certificates = QSslCertificate::fromPath(cert);
    if (certificates.isEmpty())
        return MadeCertificate{QSslCertificate(), QString()};
    // trimmed drops the newline that base64 prints after its output.
    return {certificates.first(), QString::fromLatin1(spki.readAllStandardOutput().trimmed())};
}

} // namespace

class TestCertificatePin : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void pinOfMatchesOpenSsl_data()
    {
        QTest::addColumn<QStringList>("keyOptions");
        QTest::newRow("RSA") << QStringList{QStringLiteral("-newkey"), QStringLiteral("rsa:2048")};
        QTest::newRow("EC P-256") << QStringList{QStringLiteral("-newkey"), QStringLiteral("ec"),
                                                 QStringLiteral("-pkeyopt"), QStringLiteral("ec_paramgen_curve:P-256")};
        QTest::newRow("Ed25519") << QStringList{QStringLiteral("-newkey"), QStringLiteral("ed25519")};
    }

    void pinOfMatchesOpenSsl()
    {
        QFETCH(QStringList, keyOptions);
        QTemporaryDir dir;
        const MadeCertificate made = makeCertificate(dir.path(), keyOptions);
        QVERIFY(!made.certificate.isNull());
        // A SHA-256 digest is 32 bytes, and Base64 of 32 bytes is 11 four-character groups, which
        // makes 44 characters.
        QCOMPARE(made.pin.size(), 44);
        QCOMPARE(CertificatePin::pinOf(made.certificate), made.pin);
    }

    void pinMatches_data()
    {
        const QString pin = QStringLiteral("KnmtdsHYCGUW/OlD7X0aTVprgwMcSVr0YN/XTvz9N7g=");
        QTest::addColumn<QString>("configured");
        QTest::addColumn<bool>("matches");
        QTest::newRow("same") << pin << true;
        QTest::newRow("sha256/ prefix") << QStringLiteral("sha256/") + pin << true;
        QTest::newRow("blanks around") << QStringLiteral("  ") + pin + QStringLiteral("\n") << true;
        QTest::newRow("prefix and blanks") << QStringLiteral(" sha256/") + pin + QStringLiteral(" ") << true;
        // The same length and format, with only the first four characters changed, so the match
        // depends on the decoded bytes and not on shape alone.
        QTest::newRow("other key") << QStringLiteral("AAAAdsHYCGUW/OlD7X0aTVprgwMcSVr0YN/XTvz9N7g=") << false;
        // 40 of the 44 characters, which is a different byte length.
        QTest::newRow("truncated") << pin.left(40) << false;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("only prefix") << QStringLiteral("sha256/") << false;
        QTest::newRow("not Base64") << QStringLiteral("not a pin") << false;
    }

    void pinMatches()
    {
        QFETCH(QString, configured);
        QFETCH(bool, matches);
        QCOMPARE(CertificatePin::pinMatches(QStringLiteral("KnmtdsHYCGUW/OlD7X0aTVprgwMcSVr0YN/XTvz9N7g="), configured),
                 matches);
    }

    // When the text is not Base64, the values are compared as text after trimming and removing the
    // prefix. Two empty values still do not match.
    void invalidBase64FallsBackToTextEquality()
    {
        QVERIFY(CertificatePin::pinMatches(QStringLiteral("not*base64"), QStringLiteral(" sha256/not*base64 ")));
        QVERIFY(!CertificatePin::pinMatches(QStringLiteral("not*base64"), QStringLiteral("not*base65")));
        QVERIFY(!CertificatePin::pinMatches(QString(), QString()));
    }

    void onlyTheApiHostIsAccepted()
    {
        QTemporaryDir dir;
        const MadeCertificate made = makeCertificate(
            dir.path(), {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                         QStringLiteral("ec_paramgen_curve:P-256")});
        QVERIFY(!made.certificate.isNull());
        const QString apiHost = QStringLiteral("api.example.test");
        // Acceptance needs the peer host to equal the API host, a non-null certificate and a
        // matching non-empty pin. Each following line breaks exactly one of these.
        QVERIFY(CertificatePin::accepts(apiHost, apiHost, made.certificate, made.pin));
        QVERIFY(!CertificatePin::accepts(QStringLiteral("other.example.test"), apiHost, made.certificate, made.pin));
        QVERIFY(!CertificatePin::accepts(apiHost, apiHost, QSslCertificate(), made.pin));
        QVERIFY(!CertificatePin::accepts(apiHost, apiHost, made.certificate, QString()));
    }
};

QTEST_GUILESS_MAIN(TestCertificatePin)
#include "tst_certificate_pin.moc"
