/*
 * Checks AESHelper against fixed vectors. decodeBase64Loose accepts the standard and url-safe
 * alphabets, missing padding and blanks, and throws on text it cannot read. decrypt turns the test
 * cipher texts back into their plain text, replaces malformed UTF-8 and returns an empty string
 * for any failure instead of throwing. The key and IV come from environment variables that the
 * tests set and change.
 */
#include "utils/aes_helper.h"

#include <QTest>

#include <stdexcept>

namespace {
// The key is 32 characters and the IV 16, the lengths the helper is given in these tests.
const char *const kKey = "k3y-for-tests-only-0123456789abc";
const char *const kIv = "iv-for-tests-016";
// Three parts joined by ';', the shape of the configuration text the helper decrypts.
const char *const kPlain = "https://api.example.test;sha256/AAAA;wss://socket.example.test";
const char *const kCipher = "OoYnP8+Zow+Z6+idfJuuGAfq0J1AZ+G/1ZbiUFD6w1nRRN7EYMVpHh/04TTeADyUk+i9Usg2m0d3zjt/mh42UA==";
// kCipher with '+' as '-', '/' as '_' and the trailing "==" dropped.
const char *const kCipherUrlSafe = "OoYnP8-Zow-Z6-idfJuuGAfq0J1AZ-G_1ZbiUFD6w1nRRN7EYMVpHh_04TTeADyUk-i9Usg2m0d3zjt_mh42UA";
} // namespace

class TestAesHelper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // The tests rely on each AESHelper reading these variables when it is built, so they must
        // be set before the first one.
        qputenv("ZELMORA_CONFIG_AES_KEY", kKey);
        qputenv("ZELMORA_CONFIG_AES_IV", kIv);
    }

    void looseBase64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("bytes");
        // Bytes whose Base64 contains '/', which shows the alphabet handling: the url-safe row
        // spells the same bytes with '_'.
        const QByteArray mixed("hi\xfb\xff\xbfok", 7);
        QTest::newRow("standard") << QStringLiteral("aGn7/79vaw==") << mixed;
        QTest::newRow("padded") << QStringLiteral("aGk=") << QByteArray("hi");
        QTest::newRow("padding missing, one") << QStringLiteral("aGk") << QByteArray("hi");
        QTest::newRow("padding missing, two") << QStringLiteral("YQ") << QByteArray("a");
        QTest::newRow("url-safe alphabet") << QStringLiteral("aGn7_79vaw") << mixed;
        QTest::newRow("blanks and breaks") << QStringLiteral("  aGn7\n/79\r\n va w==\t") << mixed;
        QTest::newRow("empty") << QString() << QByteArray();
    }

    void looseBase64()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, bytes);
        QCOMPARE(AESHelper::decodeBase64Loose(text), bytes);
    }

    void looseBase64Rejects_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("foreign character") << QStringLiteral("aGk*");
        QTest::newRow("non-ASCII") << QString::fromUtf8("aGké");
        // One Base64 character carries 6 bits, fewer than a byte, so no length of padding makes it
        // valid.
        QTest::newRow("single character") << QStringLiteral("a");
    }

    void looseBase64Rejects()
    {
        QFETCH(QString, text);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, AESHelper::decodeBase64Loose(text));
    }

    void decrypt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        const QString plain = QString::fromLatin1(kPlain);
        const QString standard = QString::fromLatin1(kCipher);
        QTest::newRow("standard") << standard << plain;
        // The cipher text is split at 20 and 50 with CRLF and LF breaks, so whitespace inside the
        // cipher text must be skipped before it is decoded.
        QTest::newRow("line breaks inside") << standard.left(20) + QStringLiteral("\r\n") + standard.mid(20, 30)
                + QStringLiteral("\n") + standard.mid(50) + QStringLiteral("\n") << plain;
        QTest::newRow("url-safe without padding") << QString::fromLatin1(kCipherUrlSafe) << plain;
        QTest::newRow("Persian, four parts") << QStringLiteral("qGEUgTDZDem8d/KjhKUJ99Q30RNrpfrTPSofejx+lMQ=")
                                              << QString::fromUtf8("سلام دنیا;b;c;d");
        // EF BF BD is U+FFFD, the replacement character that stands where the decrypted bytes are
        // not valid UTF-8.
        QTest::newRow("malformed UTF-8 replaced") << QStringLiteral("U9+VV7zFLb0fIEW6/mD23w==")
                                                   << QString::fromUtf8("ab\xef\xbf\xbd" "cd");
        QTest::newRow("bad padding") << QStringLiteral("wo57PqsddII2kurYlNgwTA==") << QString();
        // 20 Base64 characters decode to 15 bytes, not a multiple of the 16-byte block.
        QTest::newRow("not whole blocks") << standard.left(20) << QString();
        QTest::newRow("not Base64") << QStringLiteral("<html>not found</html>") << QString();
        QTest::newRow("empty") << QString() << QString();
    }

    void decrypt()
    {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QCOMPARE(AESHelper().decrypt(text), plain);
    }

    void wrongKeyGivesEmptyOrGarbageButNeverThrows()
    {
        // A 32-byte wrong key still runs the cipher, so the result is either empty or garbage, but
        // it must differ from kPlain.
        qputenv("ZELMORA_CONFIG_AES_KEY", "another-key-of-32-bytes-length!!");
        const QString plain = AESHelper().decrypt(QString::fromLatin1(kCipher));
        QVERIFY(plain != QString::fromLatin1(kPlain));
        // A key of the wrong length must give an empty result rather than an exception.
        qputenv("ZELMORA_CONFIG_AES_KEY", "short");
        QCOMPARE(AESHelper().decrypt(QString::fromLatin1(kCipher)), QString());
        // The test key is restored so that any later test decrypts normally.
        qputenv("ZELMORA_CONFIG_AES_KEY", kKey);
    }
};

QTEST_GUILESS_MAIN(TestAesHelper)
#include "tst_aes_helper.moc"
