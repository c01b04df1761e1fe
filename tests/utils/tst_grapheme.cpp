/*
 * Checks two things. First, firstGrapheme returns the whole first visible character, whether that
 * is one unit, a surrogate pair, a letter with its mark or a flag built of two pairs. Second, the
 * network manager from ImageCacheFactory keeps the safer redirect policy and caches on disk inside
 * the test home. The cache test answers one cacheable response from a local server and then
 * requires the repeat to come from disk. Afterwards it walks every entry the cache wrote and
 * demands owner-only modes.
 */
#include "utils/grapheme.h"
#include "core/image_cache_factory.h"
#include "support/test_home.h"

#include <QNetworkAccessManager>
#include <QNetworkDiskCache>
#include <QNetworkReply>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QDirIterator>
#include <QTest>

class TestGrapheme : public QObject
{
    Q_OBJECT

    TestHome m_home;

private Q_SLOTS:
    void firstGraphemeIsWhole_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("first");
        // Empty input gives empty output rather than failing.
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("latin") << QStringLiteral("sara") << QStringLiteral("s");
        QTest::newRow("persian") << QString::fromUtf8("زهرا") << QString::fromUtf8("ز");
        // U+1F600 is a surrogate pair in UTF-16: both halves stay together.
        QTest::newRow("emoji") << QString::fromUtf8("\xF0\x9F\x98\x80x") << QString::fromUtf8("\xF0\x9F\x98\x80");
        // The letter and the mark after it count as one character; cutting after the letter would
        // split the accent off.
        QTest::newRow("combining mark") << QString::fromUtf8("e\xCC\x81tienne") << QString::fromUtf8("e\xCC\x81");
        // Two four-byte UTF-8 sequences make one flag, so four UTF-16 units must come back, not
        // just the first pair.
        QTest::newRow("flag") << QString::fromUtf8("\xF0\x9F\x87\xAE\xF0\x9F\x87\xB7!")
                              << QString::fromUtf8("\xF0\x9F\x87\xAE\xF0\x9F\x87\xB7");
        // A high surrogate with nothing after it is returned as it is, not dropped.
        QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) << QString(QChar(0xD83D));
    }
    void firstGraphemeIsWhole()
    {
        QFETCH(QString, text);
        QFETCH(QString, first);
        QCOMPARE(firstGrapheme(text), first);
    }

    void imageManagerCachesOnDiskWithSafeRedirects()
    {
        QObject parent;
        // The factory gives the manager to the passed parent, so it is deleted with `parent` when
        // the test returns.
        QNetworkAccessManager *nam = ImageCacheFactory::instance()->create(&parent);
        QCOMPARE(nam->parent(), &parent);
        QCOMPARE(nam->redirectPolicy(), QNetworkRequest::NoLessSafeRedirectPolicy);
        auto *cache = qobject_cast<QNetworkDiskCache *>(nam->cache());
        QVERIFY(cache);
        QVERIFY(cache->cacheDirectory().startsWith(QStandardPaths::writableLocation(QStandardPaths::CacheLocation)));
        // Together with the line above, this proves the cache folder lies inside the test home, so
        // the run writes nowhere else.
        QVERIFY(cache->cacheDirectory().startsWith(m_home.path()));

        // One cacheable answer, then the server goes away: the second load comes from the disk.
        QTcpServer server;
        // Port 0 lets the system pick a free port, which serverPort() reads below.
        QVERIFY(server.listen(QHostAddress::LocalHost, 0));
        int served = 0;
        connect(&server, &QTcpServer::newConnection, this, [&] {
            QTcpSocket *socket = server.nextPendingConnection();
            // The socket is the context object, so the lambda goes away with the socket.
            connect(socket, &QTcpSocket::readyRead, socket, [socket, &served] {
                socket->readAll();
                ++served;
                // max-age=3600 makes the answer cacheable; Connection: close and the disconnect
                // end each exchange, so a second request would need a new connection.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nCache-Control: max-age=3600\r\n"
                              "Content-Length: 4\r\nConnection: close\r\n\r\nPNG!");
                socket->disconnectFromHost();
            });
        });
        const QUrl url(QStringLiteral("http://127.0.0.1:%1/media/posters/1.jpg").arg(server.serverPort()));
        // Round 0 reaches the server and round 1 must not: SourceIsFromCache is false, then true,
        // and served stays at 1.
        for (int round = 0; round < 2; ++round) {
            QNetworkReply *reply = nam->get(QNetworkRequest(url));
            QTRY_VERIFY(reply->isFinished());
            QCOMPARE(reply->readAll(), QByteArray("PNG!"));
            QCOMPARE(reply->attribute(QNetworkRequest::SourceIsFromCacheAttribute).toBool(), round == 1);
            reply->deleteLater();
        }
        QCOMPARE(served, 1);

        // What the cache keeps is the user's alone: its folders 0700, its files 0600.
        const auto folderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
            | QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
        const auto fileMode =
            QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser;
        // The cache root itself is checked as well as everything below it.
        QStringList entries{QStandardPaths::writableLocation(QStandardPaths::CacheLocation)};
        QDirIterator it(entries.first(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext())
            entries << it.next();
        int files = 0;
        for (const QString &entry : std::as_const(entries)) {
            const bool folder = QFileInfo(entry).isDir();
            files += folder ? 0 : 1;
            QVERIFY2(QFile::permissions(entry) == (folder ? folderMode : fileMode), qPrintable(entry));
        }
        // At least one file must have been written, or the mode checks could pass over an empty
        // folder.
        QVERIFY(files >= 1);
    }
};

QTEST_MAIN(TestGrapheme)
#include "tst_grapheme.moc"
