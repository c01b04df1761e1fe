/*
 * Checks how UrlHelper turns an enciphered configuration text into three static fields: the base
 * URL, the certificate pin and the socket URL. The tests expect the deciphered text to be split on
 * semicolons, with the first three parts taken in order, any further parts ignored, and fewer than
 * three parts rejected. setData reports whether it accepted the text, and a rejected text leaves
 * the earlier values in place. The key and IV come from environment variables set once before any
 * test, and init clears the fields before each test.
 */
#include "data/remote/url_helper.h"

#include <QTest>

namespace {
// Enciphered with the test key and IV below.
const char *const kThreeParts = "OoYnP8+Zow+Z6+idfJuuGAfq0J1AZ+G/1ZbiUFD6w1nRRN7EYMVpHh/04TTeADyUk+i9Usg2m0d3zjt/mh42UA==";
const char *const kFourParts = "qGEUgTDZDem8d/KjhKUJ99Q30RNrpfrTPSofejx+lMQ="; // "سلام دنیا;b;c;d"
const char *const kOnePart = "pSpExL+bIYHZKT9ENr8Yxg==";                       // "one"
const char *const kTwoParts = "AIQfOSzlc+KHU6teknTHLop4L43jMWD8dSZna/vM5UM=";   // "https://two.test;pin"
} // namespace

class TestUrlHelper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The key is 32 bytes and the IV 16. Both are set before any call to setData, because the
        // texts above were enciphered with exactly these values.
        qputenv("ZELMORA_CONFIG_AES_KEY", "k3y-for-tests-only-0123456789abc");
        qputenv("ZELMORA_CONFIG_AES_IV", "iv-for-tests-016");
    }

    // Runs before every test function, so values stored by one test never leak into the next;
    // startsAbsent depends on this.
    void init() { UrlHelper::reset(); }

    void startsAbsent()
    {
        QVERIFY(!UrlHelper::baseUrl);
        QVERIFY(!UrlHelper::certificatePin);
        QVERIFY(!UrlHelper::socketUrl);
    }

    void threePartsAreTakenAsTheyAre()
    {
        QVERIFY(UrlHelper::setData(QString::fromLatin1(kThreeParts)));
        QCOMPARE(UrlHelper::baseUrl, QStringLiteral("https://api.example.test"));
        QCOMPARE(UrlHelper::certificatePin, QStringLiteral("sha256/AAAA"));
        QCOMPARE(UrlHelper::socketUrl, QStringLiteral("wss://socket.example.test"));
    }

    void furtherPartsAreIgnored()
    {
        QVERIFY(UrlHelper::setData(QString::fromLatin1(kFourParts)));
        // The first part is non-Latin text, so this also checks that the deciphered bytes are read
        // as UTF-8.
        QCOMPARE(UrlHelper::baseUrl, QString::fromUtf8("سلام دنیا"));
        QCOMPARE(UrlHelper::certificatePin, QStringLiteral("b"));
        QCOMPARE(UrlHelper::socketUrl, QStringLiteral("c"));
    }

    void unusableTextChangesNothing_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("one part") << QString::fromLatin1(kOnePart);
        QTest::newRow("two parts") << QString::fromLatin1(kTwoParts);
        // Has three parts but is plain text, so the text must also decipher properly to be
        // accepted.
        QTest::newRow("not enciphered") << QStringLiteral("https://evil.test;pin;socket");
        QTest::newRow("empty") << QString();
    }

    void unusableTextChangesNothing()
    {
        QFETCH(QString, text);
        // Stores known values first, so the checks below can show that they survive the rejected
        // call.
        QVERIFY(UrlHelper::setData(QString::fromLatin1(kThreeParts)));
        QVERIFY(!UrlHelper::setData(text));
        QCOMPARE(UrlHelper::baseUrl, QStringLiteral("https://api.example.test"));
        QCOMPARE(UrlHelper::certificatePin, QStringLiteral("sha256/AAAA"));
        QCOMPARE(UrlHelper::socketUrl, QStringLiteral("wss://socket.example.test"));
    }
};

QTEST_GUILESS_MAIN(TestUrlHelper)
#include "tst_url_helper.moc"
