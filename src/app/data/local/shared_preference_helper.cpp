/*
 * Maps the app's named settings onto two stores: the ten account values are kept in the in-memory
 * cache m_account, filled by init(), with the API token held in the SecureStore and the other nine
 * account values in the PreferencesStore file. Playback and download settings are not cached; each
 * call reads them from the PreferencesStore. init() has to run before the account getters, which
 * otherwise answer empty strings. Text setters update the cache first and then the backing store,
 * and an empty value removes the key instead of storing "". Integer getters fall back to a per-key
 * default when the key is absent or was dropped for holding another kind.
 */
#include "data/local/shared_preference_helper.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "data/local/preferences_store.h"
#include "data/local/secure_store.h"


#include <algorithm>
#include "utils/log.h"

namespace {

QString keyName(const char *key) { return QString::fromLatin1(key); }

bool isApiKey(const char *key) { return qstrcmp(key, SharedPreferenceHelper::kApiKey) == 0; }

// Every key this helper reads, with the kind of value it stores under it.
PreferencesStore::Expected expectedKinds()
{
    using Kind = PreferencesStore::ValueKind;
    // earlierDownloadDirectories is not in this list, so setAsideWrongKinds leaves it alone; if it
    // holds a value of another kind, getString reads it as absent and
    // getEarlierDownloadDirectories answers an empty list.
    PreferencesStore::Expected expected;
    // All ten account keys are Text, apiKey included, so a token stored in the file as a number is
    // dropped before init() looks for a leftover token.
    for (const char *key : SharedPreferenceHelper::kAccountKeys)
        expected.emplace_back(keyName(key), Kind::Text);
    for (const char *key : {"urlData", "downloadDirectory"})
        expected.emplace_back(keyName(key), Kind::Text);
    // These eight keys must hold whole numbers that fit an int; a text such as "30" under
    // subtitleSize is dropped, and getSubSize then answers its default of 30.
    for (const char *key : {"videoSpeed", "subtitleMargin", "subtitleSize", "subtitleFont", "subtitleBgColor",
                            "subtitleTextColor", "defaultPlaybackQuality", "maxConcurrentDownloads"})
        expected.emplace_back(keyName(key), Kind::WholeNumber);
    return expected;
}

// These bounds are applied both on write and on read, so a hand-edited 50 reads as 20 and a 0
// reads as 1; kDefaultDownloads is used only when the key is absent or was dropped.
constexpr int kMinDownloads = 1;
constexpr int kMaxDownloads = 20;
constexpr int kDefaultDownloads = 2;

} // namespace

SharedPreferenceHelper::SharedPreferenceHelper(std::shared_ptr<PreferencesStore> store,
                                               std::shared_ptr<SecureStore> secure)
    : m_store(std::move(store)), m_secure(std::move(secure))
{
}

SharedPreferenceHelper::~SharedPreferenceHelper() = default;

void SharedPreferenceHelper::readAccountAhead()
{
    // readAhead is keyed by service name, so the early answer is used only by a
    // KeychainSecureStore built with the default service; a store with any other service starts
    // its own read.
    KeychainSecureStore::readAhead(QString::fromLatin1(KeychainSecureStore::kDefaultService), keyName(kApiKey));
}

// Wrong kinds are dropped first, so the token check and the cache only ever see text. The token is
// written to the secure store before it is removed from the file, so a write that throws leaves
// the token in the file for the next run.
QCoro::Task<void> SharedPreferenceHelper::init()
{
    // A value of the wrong kind (a file edited by hand, or damaged) is read as absent; the file as it
    // was is kept aside.
    m_store->setAsideWrongKinds(expectedKinds());
    const QString apiKey = keyName(kApiKey);
    if (const auto leftover = m_store->getString(apiKey)) {
        co_await m_secure->write(apiKey, *leftover);
        // Only a store that keeps it across runs may take it out of the file; otherwise it would be lost.
        if (m_secure->available())
            m_store->remove(apiKey);
    }
    // Every account key gets an entry, empty when nothing is stored, so getSecure answers from the
    // cache without waiting. The token is read after the move above, so a token just moved in is
    // found, either in the platform store or in its memory fallback.
    for (const char *key : kAccountKeys) {
        const QString name = keyName(key);
        if (isApiKey(key)) {
            // Awaited on its own line: g++ 12 miscompiles awaits nested in expressions.
            const auto token = co_await m_secure->read(name);
            m_account[name] = token.value_or(QString());
        } else
            m_account[name] = m_store->getString(name).value_or(QString());
    }
}

// Answers from the cache only. Before init() has run, or for a key that was never cached, it
// answers an empty string.
QString SharedPreferenceHelper::getSecure(const char *key) const
{
    const auto it = m_account.find(keyName(key));
    return it == m_account.end() ? QString() : it->second;
}

// The cache is updated before the store is awaited, so the getters see the new value at once, and
// they keep seeing it even when the store's write throws.
QCoro::Task<void> SharedPreferenceHelper::setSecure(const char *key, QString value)
{
    const QString name = keyName(key);
    m_account[name] = value;
    if (isApiKey(key)) {
        // An empty token removes the secure entry instead of storing an empty secret; the other
        // account values get the same treatment in the file below.
        if (value.isEmpty())
            co_await m_secure->remove(name);
        else
            co_await m_secure->write(name, value);
        co_return;
    }
    if (value.isEmpty())
        m_store->remove(name);
    else
        m_store->setString(name, value);
}

// m_account is looked up by key text, so each literal must match a name in kAccountKeys for init()
// to have loaded it.
QString SharedPreferenceHelper::getApiKey() const { return getSecure("apiKey"); }
QString SharedPreferenceHelper::getUsername() const { return getSecure("username"); }
QString SharedPreferenceHelper::getEmail() const { return getSecure("email"); }
QString SharedPreferenceHelper::getAvatar() const { return getSecure("avatar"); }
QString SharedPreferenceHelper::getFirstName() const { return getSecure("first_name"); }
QString SharedPreferenceHelper::getLastName() const { return getSecure("last_name"); }
QString SharedPreferenceHelper::getNickname() const { return getSecure("nickname"); }
QString SharedPreferenceHelper::getPhone() const { return getSecure("phone"); }
QString SharedPreferenceHelper::getCity() const { return getSecure("city"); }
QString SharedPreferenceHelper::getDescription() const { return getSecure("description"); }

// isApiKey compares text with qstrcmp, not pointers, so the literal "apiKey" passed here goes to
// the secure store just as kApiKey does.
QCoro::Task<void> SharedPreferenceHelper::setApiKey(QString value) { return setSecure("apiKey", std::move(value)); }
QCoro::Task<void> SharedPreferenceHelper::setUsername(QString value) { return setSecure("username", std::move(value)); }
QCoro::Task<void> SharedPreferenceHelper::setEmail(QString value) { return setSecure("email", std::move(value)); }
QCoro::Task<void> SharedPreferenceHelper::setAvatar(QString value) { return setSecure("avatar", std::move(value)); }
QCoro::Task<void> SharedPreferenceHelper::setFirstName(QString value) { return setSecure("first_name", std::move(value)); }
QCoro::Task<void> SharedPreferenceHelper::setLastName(QString value) { return setSecure("last_name", std::move(value)); }
QCoro::Task<void> SharedPreferenceHelper::setNickname(QString value) { return setSecure("nickname", std::move(value)); }
QCoro::Task<void> SharedPreferenceHelper::setPhone(QString value) { return setSecure("phone", std::move(value)); }
QCoro::Task<void> SharedPreferenceHelper::setCity(QString value) { return setSecure("city", std::move(value)); }
QCoro::Task<void> SharedPreferenceHelper::setDescription(QString value) { return setSecure("description", std::move(value)); }

// The cache is emptied first, so the getters answer empty even when a removal fails. Each file
// removal is tried on its own, and a failure is logged without stopping the rest or the token
// removal. The first file error is rethrown only after the secure removal has run; an exception
// from the secure removal propagates in its place.
QCoro::Task<void> SharedPreferenceHelper::clearAuthData()
{
    for (const char *key : kAccountKeys)
        m_account[keyName(key)] = QString();
    // The file removals are one synchronous step each; the secure store's removal is the only wait.
    std::exception_ptr firstError;
    for (const char *key : kAccountKeys) {
        if (isApiKey(key))
            continue;
        try {
            m_store->remove(keyName(key));
        } catch (...) {
            qCWarning(lcPrefs) << "removing a stored account value failed:" << key;
            if (!firstError)
                firstError = std::current_exception();
        }
    }
    co_await m_secure->remove(keyName(kApiKey));
    if (firstError)
        std::rethrow_exception(firstError);
}

QString SharedPreferenceHelper::getUrlData() const
{
    return m_store->getString(QStringLiteral("urlData")).value_or(QString());
}

// Unlike the account setters and setDownloadDirectory, an empty value is stored as "" here and is
// not removed.
QCoro::Task<void> SharedPreferenceHelper::setUrlData(QString value)
{
    m_store->setString(QStringLiteral("urlData"), value);
    co_return;
}

// A synchronous lookup wrapped in a task. An absent key, or one dropped by init() for holding
// another kind, answers the fallback.
QCoro::Task<int> SharedPreferenceHelper::getInt(const char *key, int fallback) const
{
    co_return m_store->getInt(keyName(key)).value_or(fallback);
}

QCoro::Task<void> SharedPreferenceHelper::setInt(const char *key, int value)
{
    m_store->setInt(keyName(key), value);
    co_return;
}

// On a fresh file these defaults apply; for example getSubSize answers 30 and
// getDefaultPlaybackQuality answers 3.
QCoro::Task<int> SharedPreferenceHelper::getVideoSpeed() const { return getInt("videoSpeed", 1); }
QCoro::Task<int> SharedPreferenceHelper::getSubMargin() const { return getInt("subtitleMargin", 69); }
QCoro::Task<int> SharedPreferenceHelper::getSubSize() const { return getInt("subtitleSize", 30); }
QCoro::Task<int> SharedPreferenceHelper::getSubFont() const { return getInt("subtitleFont", 1); }
QCoro::Task<int> SharedPreferenceHelper::getSubBgColor() const { return getInt("subtitleBgColor", 2); }
QCoro::Task<int> SharedPreferenceHelper::getSubTextColor() const { return getInt("subtitleTextColor", 0); }
QCoro::Task<int> SharedPreferenceHelper::getDefaultPlaybackQuality() const
{
    return getInt("defaultPlaybackQuality", 3);
}
// These values are stored as given, with no range check; only maxConcurrentDownloads is clamped.
QCoro::Task<void> SharedPreferenceHelper::setVideoSpeed(int value) { return setInt("videoSpeed", value); }
QCoro::Task<void> SharedPreferenceHelper::setSubMargin(int value) { return setInt("subtitleMargin", value); }
QCoro::Task<void> SharedPreferenceHelper::setSubSize(int value) { return setInt("subtitleSize", value); }
QCoro::Task<void> SharedPreferenceHelper::setSubFont(int value) { return setInt("subtitleFont", value); }
QCoro::Task<void> SharedPreferenceHelper::setSubBgColor(int value) { return setInt("subtitleBgColor", value); }
QCoro::Task<void> SharedPreferenceHelper::setSubTextColor(int value) { return setInt("subtitleTextColor", value); }
QCoro::Task<void> SharedPreferenceHelper::setDefaultPlaybackQuality(int value)
{
    return setInt("defaultPlaybackQuality", value);
}

int SharedPreferenceHelper::getMaxConcurrentDownloads() const
{
    const auto stored = m_store->getInt(QStringLiteral("maxConcurrentDownloads"));
    // With a stored 0 this reads 1, with 25 it reads 20, and with nothing stored it reads 2.
    return stored ? std::clamp(*stored, kMinDownloads, kMaxDownloads) : kDefaultDownloads;
}

QCoro::Task<void> SharedPreferenceHelper::setMaxConcurrentDownloads(int value)
{
    // The value is clamped before it is stored, so setMaxConcurrentDownloads(0) writes 1.
    return setInt("maxConcurrentDownloads", std::clamp(value, kMinDownloads, kMaxDownloads));
}

QString SharedPreferenceHelper::getDownloadDirectory() const
{
    return m_store->getString(QStringLiteral("downloadDirectory")).value_or(QString());
}

QCoro::Task<void> SharedPreferenceHelper::setDownloadDirectory(QString value)
{
    if (value.isEmpty())
        m_store->remove(QStringLiteral("downloadDirectory"));
    else
        m_store->setString(QStringLiteral("downloadDirectory"), value);
    co_return;
}

// The list is stored as one text value holding a compact JSON array. Bad JSON, or JSON that is not
// an array, parses to an empty array and gives an empty list. Entries that are not strings, or are
// empty, are skipped, so ["/a", 3, "", "/b"] reads as "/a" and "/b".
QStringList SharedPreferenceHelper::getEarlierDownloadDirectories() const
{
    const QString text = m_store->getString(QStringLiteral("earlierDownloadDirectories")).value_or(QString());
    QStringList folders;
    for (const auto &value : QJsonDocument::fromJson(text.toUtf8()).array()) {
        if (value.isString() && !value.toString().isEmpty())
            folders.append(value.toString());
    }
    return folders;
}

// A read-modify-write of the whole array. An empty value, or one already present (compared
// case-sensitively), leaves the file untouched; otherwise the folder goes at the end, so the order
// in which folders were first added is kept.
QCoro::Task<void> SharedPreferenceHelper::addEarlierDownloadDirectory(QString value)
{
    QStringList folders = getEarlierDownloadDirectories();
    if (value.isEmpty() || folders.contains(value))
        co_return;
    folders.append(value);
    m_store->setString(QStringLiteral("earlierDownloadDirectories"),
                       QString::fromUtf8(QJsonDocument(QJsonArray::fromStringList(folders)).toJson(QJsonDocument::Compact)));
    co_return;
}

// This can change from true to false during the run, after any secure-store call that found no
// store answering.
bool SharedPreferenceHelper::secureStoreAvailable() const { return m_secure->available(); }
