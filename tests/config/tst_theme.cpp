/*
 * Checks Theme's properties two ways: every `Theme.name` written in the application's QML files
 * must be one of Theme's properties, and properties whose names spell a number, a colour or a
 * white or black shade must hold that value.
 */
#include "config/theme.h"

#include <QColor>
#include <QDirIterator>
#include <QFile>
#include <QMetaProperty>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

// The views draw with Theme's tokens: a name no token carries reads as undefined and the view falls
// back to a default without a word, and a token whose value is not the one its name says moves every
// view that uses it.
class TestTheme : public QObject
{
    Q_OBJECT

    static QSet<QString> tokens()
    {
        QSet<QString> names;
        const QMetaObject &meta = Theme::staticMetaObject;
        // Starting at propertyOffset skips the properties QObject itself declares, such as
        // objectName, so only Theme's own tokens count.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i)
            names.insert(QString::fromLatin1(meta.property(i).name()));
        return names;
    }

private Q_SLOTS:
    void everyNameUsedIsAToken()
    {
        const QSet<QString> known = tokens();
        // The word boundary keeps names such as "MyTheme.x" from matching; the first group
        // captures the token name.
        static const QRegularExpression use(u"\\bTheme\\.([A-Za-z_]\\w*)"_s);
        QStringList unknown;
        int files = 0;
        QDirIterator it(QStringLiteral(ZELMORA_SOURCE_DIR "/src/app"), {u"*.qml"_s}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            QVERIFY(file.open(QIODevice::ReadOnly));
            ++files;
            const QString text = QString::fromUtf8(file.readAll());
            for (const auto &match : use.globalMatch(text)) {
                if (!known.contains(match.captured(1)))
                    unknown << it.filePath().mid(int(qstrlen(ZELMORA_SOURCE_DIR)) + 1) + u": "_s + match.captured(1);
            }
        }
        // Finding no files would pass trivially, for example with a wrong source folder, so a
        // lower bound on their count is required.
        QVERIFY(files > 100);
        QVERIFY2(unknown.isEmpty(), qPrintable(unknown.join(u'\n')));
    }

    // The tokens named by their value hold that value.
    void valueNamedTokensHoldTheirValue()
    {
        Theme theme;
        // Digits after an underscore are the decimal part: "space4_5" expects 4.5 and "radius8"
        // expects 8.
        static const QRegularExpression number(u"^(fontSize|space|radius|blurRadius)(\\d+)(?:_(\\d+))?$"_s);
        static const QRegularExpression colour(u"^color([0-9A-F]{6}|[0-9A-F]{8})$"_s);
        static const QRegularExpression shade(u"^(white|black)(\\d+)$"_s);
        int checked = 0;
        for (const QString &name : tokens()) {
            const QVariant value = theme.property(name.toLatin1());
            if (const auto m = number.match(name); m.hasMatch()) {
                const QString written = m.captured(2) + (m.hasCaptured(3) ? u"."_s + m.captured(3) : QString());
                const double expected = written.toDouble();
                QVERIFY2(value.toDouble() == expected, qPrintable(name));
            } else if (const auto m = colour.match(name); m.hasMatch()) {
                // Six digits get an opaque alpha in front: "color121216" expects 0xFF121216; eight
                // digits already include the alpha.
                const QString hex = m.captured(1).size() == 6 ? u"FF"_s + m.captured(1) : m.captured(1);
                QVERIFY2(value.value<QColor>().rgba() == hex.toUInt(nullptr, 16), qPrintable(name));
            } else if (const auto m = shade.match(name); m.hasMatch()) {
                const QColor c = value.value<QColor>();
                // Only the RGB bits are compared here; the alpha is checked next.
                const QRgb rgb = m.captured(1) == u"white"_s ? 0xFFFFFF : 0x000000;
                QVERIFY2((c.rgba() & 0xFFFFFF) == rgb, qPrintable(name));
                // The number is the alpha as a rounded percent: "white60" needs an alpha of 153,
                // since 153 * 100 / 255 = 60.
                QVERIFY2(qRound(c.alpha() * 100 / 255.0) == m.captured(2).toInt(), qPrintable(name));
            } else {
                // Tokens that are not named by their value are skipped and not counted.
                continue;
            }
            ++checked;
        }
        // A lower bound keeps the test from passing when renamed tokens or changed patterns leave
        // almost nothing checked.
        QVERIFY(checked > 50);
    }
};

QTEST_GUILESS_MAIN(TestTheme)
#include "tst_theme.moc"
