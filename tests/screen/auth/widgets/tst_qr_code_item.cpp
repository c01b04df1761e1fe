// The QR code of the easy sign-in: a standard code whose size follows the text, finder patterns in
// three corners, nothing for an empty text.
#include "screen/auth/widgets/qr_code_item.h"

#include <QTest>

namespace {

bool dark(const QImage &image, int x, int y)
{
    return image.pixel(x, y) == 0xFF000000u;
}

// A finder pattern: a dark 7x7 ring, a light ring inside it, a dark 3x3 centre.
bool finderAt(const QImage &image, int left, int top)
{
    for (int y = 0; y < 7; ++y) {
        for (int x = 0; x < 7; ++x) {
            const bool ring = x == 0 || y == 0 || x == 6 || y == 6;
            const bool centre = x >= 2 && x <= 4 && y >= 2 && y <= 4;
            if (dark(image, left + x, top + y) != (ring || centre))
                return false;
        }
    }
    return true;
}

} // namespace

class TestQrCodeItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void encodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("version");
        // Level L, 8-bit: version 1 holds 17 bytes, version 3 holds 53.
        QTest::newRow("short") << QStringLiteral("Ab3dE9") << 1;
        QTest::newRow("login address") << QStringLiteral("https://zelmora.test/easy-login/Ab3dE9") << 3;
    }
    void encodes()
    {
        QFETCH(QString, text);
        QFETCH(int, version);
        const QImage code = QrCodeItem::encode(text);
        QCOMPARE(code.width(), 17 + 4 * version);
        QCOMPARE(code.height(), code.width());
        const int far = code.width() - 7;
        QVERIFY(finderAt(code, 0, 0));
        QVERIFY(finderAt(code, far, 0));
        QVERIFY(finderAt(code, 0, far));
        QVERIFY(!finderAt(code, far, far));
    }

    void emptyTextHasNoCode()
    {
        QVERIFY(QrCodeItem::encode(QString()).isNull());
        QrCodeItem item;
        item.setText(QStringLiteral("x"));
        QCOMPARE(item.modules(), 21);
        item.setText(QString());
        QCOMPARE(item.modules(), 0);
    }
};

QTEST_MAIN(TestQrCodeItem)
#include "tst_qr_code_item.moc"
