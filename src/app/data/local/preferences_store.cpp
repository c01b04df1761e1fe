/*
 * Keeps the preferences as one JSON object in memory and mirrors each change to a file. load reads
 * the file, moves aside content it cannot read, and runs from memory only if even that fails. Each
 * setter builds a new object and passes it to commit, which replaces the file through QSaveFile
 * before swapping the memory copy. A failed write therefore throws PreferencesError and leaves
 * both unchanged. ensureWritable and setAsideWrongKinds are checks that run on loaded values.
 */
#include "data/local/preferences_store.h"

#include "data/local/startup_notices.h"
#include "utils/log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

namespace {

std::string keyOf(const QString &key) { return key.toStdString(); }

// Only JSON integers within the 32-bit range count, so 3.0 and 5000000000 both read as absent
// through getInt.
bool fitsInt(const nlohmann::json &value)
{
    if (!value.is_number_integer())
        return false;
    const auto number = value.get<std::int64_t>();
    return number >= std::numeric_limits<int>::min() && number <= std::numeric_limits<int>::max();
}

bool hasKind(const nlohmann::json &value, PreferencesStore::ValueKind kind)
{
    return kind == PreferencesStore::ValueKind::Text ? value.is_string() : fitsInt(value);
}

} // namespace

PreferencesStore::PreferencesStore(QString filePath) : m_path(std::move(filePath)) {}

void PreferencesStore::load()
{
    // Starts empty, so a missing or unreadable file leaves only defaults.
    m_values = nlohmann::json::object();
    const QFileInfo info(m_path);
    // A missing file gives empty preferences and is not created here; a dangling symlink does not
    // count as missing and is set aside below.
    if (!info.exists() && !info.isSymLink())
        return;
    QFile file(m_path);
    if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
        setAsideUnreadable();
        return;
    }
    const QByteArray bytes = file.readAll();
    const bool readWhole = file.error() == QFileDevice::NoError;
    file.close();
    // The raw bytes are kept for keepAside.
    m_loaded = bytes;
    auto parsed = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (readWhole && parsed.is_object()) {
        m_values = std::move(parsed);
        return;
    }
    setAsideUnreadable();
}

// Keep what we could not read instead of overwriting it on the next write.
void PreferencesStore::setAsideUnreadable()
{
    const QString aside = StartupNotices::setAside(m_path);
    // An empty path means the file could not be moved aside, so the store stops writing rather
    // than overwrite it.
    if (aside.isEmpty()) {
        qCWarning(lcPrefs) << "the preferences file cannot be read or moved aside; running from memory";
        m_memoryOnly = true;
        StartupNotices::add(StartupNotices::Item::preferencesMemory);
        return;
    }
    qCWarning(lcPrefs) << "the preferences file could not be read; kept aside as" << aside;
    StartupNotices::add(StartupNotices::Item::preferences);
}

bool PreferencesStore::ensureWritable()
{
    if (m_memoryOnly)
        return false;
    try {
        // Writes the current values unchanged to prove the file is writable; a failure switches to
        // memory for the rest of the run.
        commit(m_values);
        return true;
    } catch (const PreferencesError &error) {
        qCWarning(lcPrefs) << "the preferences file cannot be written; running from memory:" << error.what();
        m_memoryOnly = true;
        StartupNotices::add(StartupNotices::Item::preferencesMemory);
        return false;
    }
}

// The bytes read at load, not the file: start-up has rewritten it by now.
void PreferencesStore::keepAside() const
{
    if (!StartupNotices::keepCopy(m_path, m_loaded).isEmpty())
        StartupNotices::add(StartupNotices::Item::preferences);
}

QStringList PreferencesStore::setAsideWrongKinds(const Expected &expected)
{
    nlohmann::json kept = m_values;
    QStringList dropped;
    // For example, "volume" expected as Int but stored as "10" is dropped and named in the result;
    // absent keys are skipped.
    for (const auto &[key, kind] : expected) {
        const auto it = kept.find(keyOf(key));
        if (it == kept.end() || hasKind(*it, kind))
            continue;
        kept.erase(it);
        dropped.append(key);
    }
    if (dropped.isEmpty())
        return dropped;
    // The loaded bytes are copied before the rewrite loses the dropped values.
    keepAside();
    try {
        commit(kept);
    } catch (const PreferencesError &) {
        // The values are still read as absent; the next write that succeeds leaves them out.
        m_values = std::move(kept);
    }
    return dropped;
}

bool PreferencesStore::contains(const QString &key) const
{
    return m_values.contains(keyOf(key));
}

std::optional<QString> PreferencesStore::getString(const QString &key) const
{
    const auto it = m_values.find(keyOf(key));
    if (it == m_values.end())
        return std::nullopt;
    if (!it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

std::optional<int> PreferencesStore::getInt(const QString &key) const
{
    const auto it = m_values.find(keyOf(key));
    if (it == m_values.end())
        return std::nullopt;
    if (!fitsInt(*it))
        return std::nullopt;
    return static_cast<int>(it->get<std::int64_t>());
}

void PreferencesStore::setString(const QString &key, const QString &value)
{
    // Works on a copy: if commit throws, the memory and the file keep the old value, and the error
    // reaches the caller.
    auto next = m_values;
    next[keyOf(key)] = value.toStdString();
    commit(std::move(next));
}

void PreferencesStore::setInt(const QString &key, int value)
{
    auto next = m_values;
    next[keyOf(key)] = value;
    commit(std::move(next));
}

void PreferencesStore::remove(const QString &key)
{
    // An absent key causes no write.
    if (!contains(key))
        return;
    auto next = m_values;
    next.erase(keyOf(key));
    commit(std::move(next));
}

// The memory copy changes only once the file has taken the new values.
void PreferencesStore::commit(nlohmann::json next)
{
    if (m_memoryOnly) {
        // In memory mode, changes last only until the process ends.
        m_values = std::move(next);
        return;
    }
    // Creates any missing parent folders first.
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw PreferencesError("cannot write the preferences file: " + file.errorString().toStdString());
    // Account details live here: readable by the user alone.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const std::string text = next.dump(2);
    // A short write or a failed commit leaves the old file in place.
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
        || !file.commit())
        throw PreferencesError("cannot write the preferences file: " + file.errorString().toStdString());
    m_values = std::move(next);
}
