/*
 * Tests SharedPreferenceHelper, which keeps settings in a PreferencesStore JSON file and the API
 * token in a SecureStore. init gives each test function a fresh file name under TestHome and a
 * keychain service name of its own. openHelper builds and loads a store over that path, pairs it
 * with a secure store (the keychain by default) and waits for init() before returning. The tests
 * cover defaults, persistence across reopening, clamping, clearing of account data, moving a token
 * from the file into the secure store, read-ahead, and how damaged or unusable files are set aside
 * with owner-only permissions.
 */
#include "data/local/preferences_store.h"
#include "data/local/startup_notices.h"
#include "data/local/secure_store.h"
#include "data/local/shared_preference_helper.h"
#include "support/files.h"
#include "support/test_home.h"
#include "support/wait.h"

#include <QCoro/QCoroTask>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

namespace {

// A missing or unreadable file gives an empty object. Text that is not a JSON object also ends up
// as an empty object, so both cases compare as {}.
QJsonObject fileContents(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

} // namespace

class TestSharedPreferenceHelper : public QObject
{
    Q_OBJECT

    TestHome m_home;
    // Set anew in init before each test function, so no test sees another's file.
    QString m_path;

    // Group and other permission bits. A file whose permissions, ANDed with this mask, give
    // nothing is open to its owner alone.
    static constexpr QFileDevice::Permissions kGroupOrOther{
        QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther
        | QFileDevice::WriteOther | QFileDevice::ExeOther};

    // The one copy kept aside of a file that could not be used; "" when none.
    QString keptAside() const
    {
        const QFileInfo file(m_path);
        // The pattern matches "<name>.damaged-*". AllEntries also matches directories, because a
        // folder in the file's place is set aside whole.
        const QStringList kept = file.dir().entryList({file.fileName() + QStringLiteral(".damaged-*")},
                                                      QDir::AllEntries | QDir::Hidden | QDir::System);
        // Several matches count as none, so a test fails if more than one copy was set aside.
        return kept.size() == 1 ? file.dir().filePath(kept.first()) : QString();
    }
    QString m_service;

    // Each call makes a new store over the same path and loads the current file. Tests also use it
    // to write values behind the helper's back.
    std::shared_ptr<PreferencesStore> openStore()
    {
        auto store = std::make_shared<PreferencesStore>(m_path);
        store->load();
        return store;
    }

    // init() is awaited here, so the plain-value getters are ready once this returns.
    std::unique_ptr<SharedPreferenceHelper> openHelper(std::shared_ptr<SecureStore> secure = {})
    {
        if (!secure)
            secure = std::make_shared<KeychainSecureStore>(m_service);
        auto helper = std::make_unique<SharedPreferenceHelper>(openStore(), secure);
        // waitFor runs the coroutine to completion synchronously.
        QCoro::waitFor(helper->init());
        return helper;
    }

private Q_SLOTS:
    // Qt Test calls init before every test function and every data row.
    void init()
    {
        m_path = m_home.path() + QStringLiteral("/prefs-") + QUuid::createUuid().toString(QUuid::WithoutBraces)
            + QStringLiteral(".json");
        // A service name of its own, so parallel runs never see each other's entries.
        m_service = QStringLiteral("zelmora-test-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    }

    void freshInstallDefaults()
    {
        auto prefs = openHelper();
        for (const QString &value : {prefs->getApiKey(), prefs->getUsername(), prefs->getEmail(), prefs->getAvatar(),
                                     prefs->getFirstName(), prefs->getLastName(), prefs->getNickname(),
                                     prefs->getPhone(), prefs->getCity(), prefs->getDescription(),
                                     prefs->getUrlData(), prefs->getDownloadDirectory()})
            QCOMPARE(value, QString());
        // Some getters return awaitables rather than plain values, so their results are waited
        // for.
        QCOMPARE(QCoro::waitFor(prefs->getVideoSpeed()), 1);
        QCOMPARE(QCoro::waitFor(prefs->getSubMargin()), 69);
        QCOMPARE(QCoro::waitFor(prefs->getSubSize()), 30);
        QCOMPARE(QCoro::waitFor(prefs->getSubFont()), 1);
        QCOMPARE(QCoro::waitFor(prefs->getSubBgColor()), 2);
        QCOMPARE(QCoro::waitFor(prefs->getSubTextColor()), 0);
        QCOMPARE(QCoro::waitFor(prefs->getDefaultPlaybackQuality()), 3);
        QCOMPARE(prefs->getMaxConcurrentDownloads(), 2);
        // With the default keychain store in place, the helper reports secure storage as
        // available.
        QVERIFY(prefs->secureStoreAvailable());
    }

    void accountValuesPersistAndEmptyRemoves()
    {
        {
            auto prefs = openHelper();
            QCoro::waitFor(prefs->setUsername(QStringLiteral("مریم")));
            QCoro::waitFor(prefs->setApiKey(QStringLiteral("token-1")));
            QCOMPARE(prefs->getUsername(), QStringLiteral("مریم"));
            QCOMPARE(fileContents(m_path).value(QStringLiteral("username")).toString(), QStringLiteral("مریم"));
            // The token never reaches the file.
            QVERIFY(!fileContents(m_path).contains(QStringLiteral("apiKey")));
        }
        auto prefs = openHelper();
        QCOMPARE(prefs->getUsername(), QStringLiteral("مریم"));
        QCOMPARE(prefs->getApiKey(), QStringLiteral("token-1"));

        // Setting an empty value removes the key from the file rather than storing an empty
        // string.
        QCoro::waitFor(prefs->setUsername(QString()));
        QCOMPARE(prefs->getUsername(), QString());
        QVERIFY(!fileContents(m_path).contains(QStringLiteral("username")));
        QCoro::waitFor(prefs->setApiKey(QString()));
        // A fresh helper shows the empty token also removed the keychain entry, not just the
        // cached value.
        QCOMPARE(openHelper()->getApiKey(), QString());
    }

    // The limit is clamped to 1..20, both when set through the setter and when read from a raw
    // stored value. For example, 25 reads as 20 and -3 reads as 1.
    void maxConcurrentDownloadsClamped_data()
    {
        QTest::addColumn<int>("written");
        QTest::addColumn<bool>("throughSetter");
        QTest::addColumn<int>("read");
        QTest::newRow("setter 0") << 0 << true << 1;
        QTest::newRow("setter 25") << 25 << true << 20;
        QTest::newRow("setter 7") << 7 << true << 7;
        QTest::newRow("stored 0") << 0 << false << 1;
        QTest::newRow("stored 99") << 99 << false << 20;
        QTest::newRow("stored -3") << -3 << false << 1;
    }

    void maxConcurrentDownloadsClamped()
    {
        QFETCH(int, written);
        QFETCH(bool, throughSetter);
        QFETCH(int, read);
        auto prefs = openHelper();
        if (throughSetter) {
            QCoro::waitFor(prefs->setMaxConcurrentDownloads(written));
            // The setter writes the clamped value to the file, not the one it was given.
            QCOMPARE(fileContents(m_path).value(QStringLiteral("maxConcurrentDownloads")).toInt(), read);
        } else {
            // This writes the raw number through a separate store, bypassing the setter's clamp. A
            // new helper then reads it from the file.
            openStore()->setInt(QStringLiteral("maxConcurrentDownloads"), written);
            prefs = openHelper();
        }
        QCOMPARE(prefs->getMaxConcurrentDownloads(), read);
    }

    void downloadDirectoryEmptyRemovesKey()
    {
        auto prefs = openHelper();
        QCoro::waitFor(prefs->setDownloadDirectory(QStringLiteral("/media/films")));
        QCOMPARE(prefs->getDownloadDirectory(), QStringLiteral("/media/films"));
        QCoro::waitFor(prefs->setDownloadDirectory(QString()));
        QVERIFY(!fileContents(m_path).contains(QStringLiteral("downloadDirectory")));
    }

    // clearAuthData drops the token and every key in kAccountKeys from the cache, the file and the
    // secure store. Configuration, subtitle size, download limit and folder stay as they were.
    void clearAuthDataKeepsEverythingElse()
    {
        auto prefs = openHelper();
        QCoro::waitFor(prefs->setApiKey(QStringLiteral("secret")));
        QCoro::waitFor(prefs->setUsername(QStringLiteral("ali")));
        QCoro::waitFor(prefs->setEmail(QStringLiteral("ali@example.org")));
        QCoro::waitFor(prefs->setDescription(QStringLiteral("…")));
        QCoro::waitFor(prefs->setUrlData(QStringLiteral("Q0lQSEVS")));
        QCoro::waitFor(prefs->setSubSize(44));
        QCoro::waitFor(prefs->setMaxConcurrentDownloads(5));
        QCoro::waitFor(prefs->setDownloadDirectory(QStringLiteral("/data")));

        QCoro::waitFor(prefs->clearAuthData());

        QCOMPARE(prefs->getApiKey(), QString());
        QCOMPARE(prefs->getUsername(), QString());
        QCOMPARE(prefs->getEmail(), QString());
        const QJsonObject file = fileContents(m_path);
        for (const char *key : SharedPreferenceHelper::kAccountKeys)
            QVERIFY2(!file.contains(QLatin1String(key)), key);
        QCOMPARE(prefs->getUrlData(), QStringLiteral("Q0lQSEVS"));
        QCOMPARE(QCoro::waitFor(prefs->getSubSize()), 44);
        QCOMPARE(prefs->getMaxConcurrentDownloads(), 5);
        QCOMPARE(prefs->getDownloadDirectory(), QStringLiteral("/data"));
        // Gone from the secure store too, not just from the cache.
        QCOMPARE(openHelper()->getApiKey(), QString());
    }

    // A token left in the file from earlier is readable through the helper, removed from the file,
    // and present in the keychain under "apiKey".
    void tokenInFileMovesToSecureStore()
    {
        QVERIFY(writeFile(m_path, R"({"apiKey": "old-token", "username": "reza"})"));
        auto prefs = openHelper();
        QCOMPARE(prefs->getApiKey(), QStringLiteral("old-token"));
        QCOMPARE(prefs->getUsername(), QStringLiteral("reza"));
        QVERIFY(!fileContents(m_path).contains(QStringLiteral("apiKey")));

        KeychainSecureStore keychain(m_service);
        QCOMPARE(QCoro::waitFor(keychain.read(QStringLiteral("apiKey"))), std::optional<QString>(QStringLiteral("old-token")));
    }

    // A read started early answers the first read of its key, unless the program changed that key
    // meanwhile: the early read then holds the value from before.
    void readAheadAnswersFirstReadUnlessChangedSince_data()
    {
        QTest::addColumn<QString>("meanwhile");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("expected");
        QTest::newRow("nothing") << QString() << true << QStringLiteral("first");
        QTest::newRow("written") << QStringLiteral("write") << true << QStringLiteral("second");
        QTest::newRow("removed") << QStringLiteral("remove") << false << QString();
    }

    void readAheadAnswersFirstReadUnlessChangedSince()
    {
        QFETCH(QString, meanwhile);
        QFETCH(bool, found);
        QFETCH(QString, expected);
        const QString key = QStringLiteral("apiKey");
        KeychainSecureStore writer(m_service);
        // The keychain must already hold "first" before the read-ahead starts.
        QCoro::waitFor(writer.write(key, QStringLiteral("first")));
        QVERIFY(writer.available());

        // readAhead is static and keyed by service and key, so a later instance with the same
        // service name is answered by it.
        KeychainSecureStore::readAhead(m_service, key);
        if (meanwhile == QLatin1String("write"))
            QCoro::waitFor(writer.write(key, QStringLiteral("second")));
        else if (meanwhile == QLatin1String("remove"))
            QCoro::waitFor(writer.remove(key));

        KeychainSecureStore reader(m_service);
        const std::optional<QString> value = QCoro::waitFor(reader.read(key));
        QCOMPARE(value.has_value(), found);
        QCOMPARE(value.value_or(QString()), expected);
        QVERIFY(reader.available());
        // Removing the entry afterward leaves nothing of this test in the keychain.
        QCoro::waitFor(writer.remove(key));
    }

    // The token left in the file is moved into the keyring before the account is read, so a key read
    // ahead of that gives way to the moved one.
    void leftoverTokenWinsOverKeyReadAhead()
    {
        KeychainSecureStore keychain(m_service);
        QCoro::waitFor(keychain.write(QStringLiteral("apiKey"), QStringLiteral("older-token")));
        // The read-ahead picks up "older-token" before the helper moves the file's token in; the
        // helper must still report the moved one.
        KeychainSecureStore::readAhead(m_service, QStringLiteral("apiKey"));
        QVERIFY(writeFile(m_path, R"({"apiKey": "old-token"})"));
        auto prefs = openHelper();
        QCOMPARE(prefs->getApiKey(), QStringLiteral("old-token"));
    }

    // With MemorySecureStore the secure store reports unavailable. The file's token is used but
    // left in the file, and a newly set token lives only in memory.
    void withoutSecureStoreTokenStaysInMemory()
    {
        QVERIFY(writeFile(m_path, R"({"apiKey": "old-token"})"));
        auto prefs = openHelper(std::make_shared<MemorySecureStore>());
        QVERIFY(!prefs->secureStoreAvailable());
        QCOMPARE(prefs->getApiKey(), QStringLiteral("old-token"));
        // Not taken out of the file: with nowhere lasting to put it, that would sign the user out for good.
        QCOMPARE(fileContents(m_path).value(QStringLiteral("apiKey")).toString(), QStringLiteral("old-token"));

        QCoro::waitFor(prefs->setApiKey(QStringLiteral("new-token")));
        QCOMPARE(prefs->getApiKey(), QStringLiteral("new-token"));
        // The file still holds the old token after setApiKey, because the new token is not written
        // to the file.
        QCOMPARE(fileContents(m_path).value(QStringLiteral("apiKey")).toString(), QStringLiteral("old-token"));
    }

    // Each row holds one key of the wrong kind beside a valid city. The wrong value must read as
    // absent while the city survives. 4294967297 is 2^32+1, which would wrap to 1 if cut to 32
    // bits; it must read as the default 2 instead.
    void wrongStoredKindReadsAsAbsent_data()
    {
        QTest::addColumn<QByteArray>("damaged"); // one key of the wrong kind, next to a good city
        QTest::newRow("user name a number") << QByteArray(R"({"username": 5, "city": "تبریز"})");
        QTest::newRow("token a number") << QByteArray(R"({"apiKey": 12, "city": "تبریز"})");
        QTest::newRow("configuration an object") << QByteArray(R"({"urlData": {}, "city": "تبریز"})");
        QTest::newRow("speed a text") << QByteArray(R"({"videoSpeed": "fast", "city": "تبریز"})");
        QTest::newRow("size a fraction") << QByteArray(R"({"subtitleSize": 30.0, "city": "تبریز"})");
        QTest::newRow("limit beyond an int") << QByteArray(R"({"maxConcurrentDownloads": 4294967297, "city": "تبریز"})");
        QTest::newRow("folder a list") << QByteArray(R"({"downloadDirectory": ["/tmp"], "city": "تبریز"})");
    }

    void wrongStoredKindReadsAsAbsent()
    {
        QFETCH(QByteArray, damaged);
        QVERIFY(writeFile(m_path, damaged));
        auto secure = std::make_shared<MemorySecureStore>();
        // As at start-up: the store proves it can write (rewriting the file) before the helper reads it.
        auto store = openStore();
        // ensureWritable rewrites the file; that is when the wrong-kind key is dropped and the
        // original bytes are set aside.
        QVERIFY(store->ensureWritable());
        auto prefs = std::make_unique<SharedPreferenceHelper>(store, secure);
        waitOrThrow(prefs->init());

        QCOMPARE(prefs->getUsername(), QString());
        QCOMPARE(prefs->getApiKey(), QString());
        // A token of the wrong kind is not moved into the secure store.
        QCOMPARE(waitOrThrow(secure->read(QStringLiteral("apiKey"))), std::nullopt);
        QCOMPARE(prefs->getUrlData(), QString());
        QCOMPARE(waitOrThrow(prefs->getVideoSpeed()), 1);
        QCOMPARE(waitOrThrow(prefs->getSubSize()), 30);
        QCOMPARE(prefs->getMaxConcurrentDownloads(), 2);
        QCOMPARE(prefs->getDownloadDirectory(), QString());
        QCOMPARE(prefs->getCity(), QString::fromUtf8("تبریز"));

        // The file as it was is kept aside; the one in use holds the rest.
        QFile aside(keptAside());
        QVERIFY(aside.open(QIODevice::ReadOnly));
        // The set-aside copy has no group or other permission bits.
        QCOMPARE(aside.permissions() & kGroupOrOther, QFileDevice::Permissions());
        QCOMPARE(aside.readAll(), damaged);
        // The file in use keeps only the valid key.
        QCOMPARE(fileContents(m_path), (QJsonObject{{QStringLiteral("city"), QString::fromUtf8("تبریز")}}));
    }

    // An unparseable file is set aside. The helper starts with empty values and can still write a
    // new file at the same path.
    void unreadableFileIsKeptAside()
    {
        QVERIFY(writeFile(m_path, "{ not json"));
        auto prefs = openHelper();
        QCOMPARE(prefs->getUsername(), QString());
        QVERIFY(!keptAside().isEmpty());
        QCoro::waitFor(prefs->setCity(QStringLiteral("تبریز")));
        QCOMPARE(fileContents(m_path).value(QStringLiteral("city")).toString(), QStringLiteral("تبریز"));
    }

    // A folder in the file's place, or a file that cannot be written: the run goes on and the user
    // is told once.
    void unusableFileIsSetAsideOrRunsFromMemory()
    {
        // Draining any pending notices first means only this test's notices are counted.
        StartupNotices::take();
        // A directory with content sits where the settings file belongs.
        QVERIFY(QDir().mkpath(m_path + QStringLiteral("/inside")));
        auto prefs = openHelper();
        // The directory itself is moved aside, and the keptAside check confirms it is a directory.
        QVERIFY(QFileInfo(keptAside()).isDir());
        QCOMPARE(QFileInfo(keptAside()).permissions() & kGroupOrOther, QFileDevice::Permissions());
        QCoro::waitFor(prefs->setCity(QStringLiteral("تبریز")));
        QCOMPARE(fileContents(m_path).value(QStringLiteral("city")).toString(), QStringLiteral("تبریز"));
        QVERIFY(StartupNotices::take().contains(QString::fromUtf8("تنظیمات")));
        // A second take returns nothing, so each notice is handed out only once.
        QCOMPARE(StartupNotices::take(), QString());

        // Under a path that can never be written, it runs from memory.
        auto store = std::make_shared<PreferencesStore>(QStringLiteral("/proc/zelmora-cannot-write/prefs.json"));
        store->load();
        QVERIFY(!store->ensureWritable());
        QVERIFY(store->inMemoryOnly());
        SharedPreferenceHelper memory(store, std::make_shared<MemorySecureStore>());
        // Writes still succeed while the store runs in memory.
        waitOrThrow(memory.setUrlData(QStringLiteral("x")));
        QCOMPARE(memory.getUrlData(), QStringLiteral("x"));
        QVERIFY(StartupNotices::take().contains(QString::fromUtf8("تا بستن برنامه")));
    }

    // This store is never loaded or made writable. The setter must throw PreferencesError and
    // leave the cached value empty.
    void failedWriteThrowsAndKeepsOldValue()
    {
        auto store = std::make_shared<PreferencesStore>(QStringLiteral("/proc/zelmora-cannot-write/prefs.json"));
        SharedPreferenceHelper prefs(store, std::make_shared<MemorySecureStore>());
        QVERIFY_THROWS_EXCEPTION(PreferencesError, waitOrThrow(prefs.setUrlData(QStringLiteral("x"))));
        QCOMPARE(prefs.getUrlData(), QString());
    }
};

QTEST_GUILESS_MAIN(TestSharedPreferenceHelper)
#include "tst_shared_preference_helper.moc"
