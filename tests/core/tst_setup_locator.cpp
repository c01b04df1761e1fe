/*
 * Checks that setupLocator registers the preferences store, its helper and the splash bloc in the
 * global ServiceLocator as single shared instances, loaded from files under the test home. Also
 * checks that zelmoraDbPath creates the database's folder. The TestHome member keeps the standard
 * locations under its path for the whole object, and cleanup resets the locator between tests.
 */
#include "core/setup_locator.h"
#include "data/local/preferences_store.h"
#include "data/local/shared_preference_helper.h"
#include "screen/splash/bloc/splash_bloc.h"
#include "support/test_home.h"
#include "support/wait.h"
#include "utils/locator.h"
#include "utils/update_helper.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTest>

class TestSetupLocator : public QObject
{
    Q_OBJECT

    TestHome m_home;

private Q_SLOTS:
    // Without the reset, the next test would find the previous test's services already registered.
    void cleanup() { locator().reset(); }

    void registersTheSharedServicesAsSingletons()
    {
        // A stored account value must be in memory once the helper can be looked up.
        {
            // Written and closed before setupLocator runs, so the helper can only get the value by
            // loading the file.
            PreferencesStore seed(preferencesFilePath());
            seed.load();
            seed.setString(QStringLiteral("username"), QStringLiteral("sara"));
        }
        // A leftover of an earlier self-update.
        QVERIFY(QDir().mkpath(AppUpdateHelper::updateDir()));
        waitOrThrow(setupLocator());

        ServiceLocator &l = locator();
        QVERIFY(l.isRegistered<PreferencesStore>());
        QVERIFY(l.isRegistered<SharedPreferenceHelper>());
        // The same address on two lookups shows that one instance is shared.
        QCOMPARE(&l.get<PreferencesStore>(), &l.get<PreferencesStore>());
        QCOMPARE(&l.get<SharedPreferenceHelper>(), &l.get<SharedPreferenceHelper>());
        QCOMPARE(l.get<SharedPreferenceHelper>().getUsername(), QStringLiteral("sara"));
        QVERIFY(l.get<PreferencesStore>().filePath().startsWith(m_home.path()));
        // The splash's state holder waits for its screen; its creation removed the update folder.
        QVERIFY(l.isRegistered<SplashBloc>());
        QCOMPARE(l.get<SplashBloc>().state().kind, SplashState::Kind::Initial);
        // Polled, because the folder may be removed after setupLocator has already returned.
        QTRY_VERIFY(!QFileInfo::exists(AppUpdateHelper::updateDir()));
    }

    void databasePathCreatesTheSupportFolder()
    {
        const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
        QVERIFY(data.startsWith(m_home.path()));
        // Missing parents included.
        QVERIFY(QDir(data).removeRecursively());
        const QString path = waitOrThrow(zelmoraDbPath());
        QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("zelmora.db"));
        QVERIFY(QFileInfo(QFileInfo(path).path()).isDir());
        QVERIFY(path.startsWith(data));
    }
};

QTEST_GUILESS_MAIN(TestSetupLocator)
#include "tst_setup_locator.moc"
