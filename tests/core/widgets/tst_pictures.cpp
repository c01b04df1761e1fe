// Every picture the screens name comes from the library itself, never from a folder on disk: an
// installed program whose source tree is gone still draws its icons.
#include "core/widgets/tinted_image_provider.h"
#include "core/widgets/widget_helpers.h"

#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QSet>
#include <QTest>

class TestPictures : public QObject
{
    Q_OBJECT

    // Picture names written in the program's sources: QML and C++ string literals ending in a
    // picture's extension, with any "assets/img/" in front taken off (and the "/" of a name that
    // follows a tinting colour: "image://tinted/" + colour + "/hero_eye.svg").
    static QSet<QString> namedPictures()
    {
        static const QRegularExpression literal(QStringLiteral("\"([A-Za-z0-9_./-]+\\.(?:svg|png|jpg))\""));
        QSet<QString> names;
        QDirIterator it(QStringLiteral(ZELMORA_SOURCE_DIR "/src/app"),
                        {QStringLiteral("*.qml"), QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            QFile file(it.next());
            if (!file.open(QIODevice::ReadOnly))
                continue;
            const QString text = QString::fromUtf8(file.readAll());
            for (const auto &match : literal.globalMatch(text)) {
                QString name = match.captured(1);
                name.remove(QRegularExpression(QStringLiteral("^((qrc:/)?assets/img/|/)")));
                names.insert(name);
            }
        }
        // Not pictures of the program: the file name an uploaded avatar is sent under, and the plan
        // icons, which are named without their folder and checked through fallbackIconAsset.
        names.remove(QStringLiteral("avatar.jpg"));
        for (const char *plan : {"bike", "moto", "car", "jet", "rocket"})
            names.remove(QStringLiteral("ic_plan_%1.svg").arg(QLatin1String(plan)));
        return names;
    }

private Q_SLOTS:
    void everyNamedPictureIsBuiltIn()
    {
        const QSet<QString> names = namedPictures();
        QVERIFY2(names.size() > 50, qPrintable(QString::number(names.size())));
        QStringList missing;
        for (const QString &name : names) {
            const QUrl url = zelmoraImageUrl(name);
            if (url.scheme() != QLatin1String("qrc"))
                missing << name + QStringLiteral(" -> ") + url.toString();
        }
        missing.sort();
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1Char('\n'))));
        for (const QString &plan : {QStringLiteral("subscription/ic_plan_bike.svg"),
                                   QStringLiteral("subscription/ic_plan_rocket.svg")})
            QCOMPARE(zelmoraImageUrl(plan).scheme(), QStringLiteral("qrc"));
    }

    void namesOutsideThePicturesResolveToNothing_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("unknown") << QStringLiteral("no_such_picture.svg");
        QTest::newRow("empty") << QString();
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd");
        QTest::newRow("climbs out") << QStringLiteral("../../CMakeLists.txt");
    }

    void namesOutsideThePicturesResolveToNothing()
    {
        QFETCH(QString, name);
        QVERIFY(zelmoraImageUrl(name).isEmpty());
    }

    // Pictures named by the service reach an image only as absolute web addresses; anything else
    // gives nothing, so the view shows its stand-in without a warning.
    void remoteImages_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("shown");
        QTest::newRow("https") << QStringLiteral("https://cdn.example.com/a/sara.jpg")
                               << QStringLiteral("https://cdn.example.com/a/sara.jpg");
        QTest::newRow("http, blanks around") << QStringLiteral(" http://127.0.0.1:8080/media/avatars/sara.jpg ")
                                             << QStringLiteral("http://127.0.0.1:8080/media/avatars/sara.jpg");
        QTest::newRow("root-relative") << QStringLiteral("/media/avatars/sara.jpg") << QString();
        QTest::newRow("relative") << QStringLiteral("media/avatars/sara.jpg") << QString();
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd") << QString();
        QTest::newRow("no host") << QStringLiteral("https:///sara.jpg") << QString();
    }

    void remoteImages()
    {
        QFETCH(QString, address);
        QFETCH(QString, shown);
        QCOMPARE(zelmoraRemoteImage(address), shown);
    }

    // The sidebar's and the header's icons go through the tinting provider.
    void tintedIconsPaint()
    {
        TintedImageProvider provider;
        for (const QString &id : {QStringLiteral("#ffffff/sidebar/ic_home.svg"), QStringLiteral("#ffffff/header_bell.svg"),
                                 QStringLiteral("#29b6f6/slider_arrow_left.svg")}) {
            QSize size;
            const QImage image = provider.requestImage(id, &size, QSize(24, 24));
            QVERIFY2(!image.isNull(), qPrintable(id));
            QCOMPARE(size, QSize(24, 24));
        }
    }
};

QTEST_MAIN(TestPictures)
#include "tst_pictures.moc"
