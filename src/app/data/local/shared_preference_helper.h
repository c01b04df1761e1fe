#pragma once

#include <QCoro/QCoroTask>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>

class PreferencesStore;
class SecureStore;

// Typed access to the preferences store and, for the API token, to the secure store.
// The ten account values are cached in memory so they read without waiting.
// Setters complete when the store has taken the write; a failing write throws PreferencesError
// from the awaited task.
class SharedPreferenceHelper
{
public:
    static constexpr const char *kApiKey = "apiKey";
    static constexpr std::array<const char *, 10> kAccountKeys = {
        "apiKey", "username", "email", "avatar", "first_name",
        "last_name", "nickname", "phone", "city", "description"};

    SharedPreferenceHelper(std::shared_ptr<PreferencesStore> store, std::shared_ptr<SecureStore> secure);
    ~SharedPreferenceHelper();

    // Moves a token left in the preferences file into the secure store, then loads the account cache.
    QCoro::Task<void> init();
    // Starts reading the account's key from the desktop's keyring (KeychainSecureStore's default
    // service), so that init() with that store finds it read.
    static void readAccountAhead();

    QString getApiKey() const;
    QString getUsername() const;
    QString getEmail() const;
    QString getAvatar() const;
    QString getFirstName() const;
    QString getLastName() const;
    QString getNickname() const;
    QString getPhone() const;
    QString getCity() const;
    QString getDescription() const;

    QCoro::Task<void> setApiKey(QString value);
    QCoro::Task<void> setUsername(QString value);
    QCoro::Task<void> setEmail(QString value);
    QCoro::Task<void> setAvatar(QString value);
    QCoro::Task<void> setFirstName(QString value);
    QCoro::Task<void> setLastName(QString value);
    QCoro::Task<void> setNickname(QString value);
    QCoro::Task<void> setPhone(QString value);
    QCoro::Task<void> setCity(QString value);
    QCoro::Task<void> setDescription(QString value);

    QCoro::Task<void> clearAuthData();

    QString getUrlData() const;
    QCoro::Task<void> setUrlData(QString value);

    QCoro::Task<int> getVideoSpeed() const;
    QCoro::Task<int> getSubMargin() const;
    QCoro::Task<int> getSubSize() const;
    QCoro::Task<int> getSubFont() const;
    QCoro::Task<int> getSubBgColor() const;
    QCoro::Task<int> getSubTextColor() const;
    QCoro::Task<int> getDefaultPlaybackQuality() const;
    QCoro::Task<void> setVideoSpeed(int value);
    QCoro::Task<void> setSubMargin(int value);
    QCoro::Task<void> setSubSize(int value);
    QCoro::Task<void> setSubFont(int value);
    QCoro::Task<void> setSubBgColor(int value);
    QCoro::Task<void> setSubTextColor(int value);
    QCoro::Task<void> setDefaultPlaybackQuality(int value);

    int getMaxConcurrentDownloads() const;
    QCoro::Task<void> setMaxConcurrentDownloads(int value);
    QString getDownloadDirectory() const;
    QCoro::Task<void> setDownloadDirectory(QString value);
    // Download folders used before the current one: tasks made there keep their paths in them.
    QStringList getEarlierDownloadDirectories() const;
    QCoro::Task<void> addEarlierDownloadDirectory(QString value);

    // False when no secure store answered: the token then lives in memory for this run only.
    bool secureStoreAvailable() const;

private:
    QCoro::Task<void> setSecure(const char *key, QString value);
    QString getSecure(const char *key) const;
    QCoro::Task<int> getInt(const char *key, int fallback) const;
    QCoro::Task<void> setInt(const char *key, int value);

    std::shared_ptr<PreferencesStore> m_store;
    std::shared_ptr<SecureStore> m_secure;
    std::map<QString, QString> m_account;
};
