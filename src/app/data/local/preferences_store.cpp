#include "data/local/preferences_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <limits>

namespace {

std::string keyOf(const QString &key) { return key.toStdString(); }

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
    m_values = nlohmann::json::object();
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly))
        throw PreferencesError("cannot read the preferences file");
    const QByteArray bytes = file.readAll();
    file.close();
    auto parsed = nlohmann::json::parse(bytes.constData(), bytes.constData() + bytes.size(), nullptr, false);
    if (parsed.is_object()) {
        m_values = std::move(parsed);
        return;
    }
    // Keep what we could not read instead of overwriting it on the next write.
    const QString aside = m_path + QStringLiteral(".broken");
    QFile::remove(aside);
    QFile::rename(m_path, aside);
}

void PreferencesStore::keepAside() const
{
    const QString aside = m_path + QStringLiteral(".broken");
    QFile::remove(aside);
    QFile::copy(m_path, aside);
}

QStringList PreferencesStore::setAsideWrongKinds(const Expected &expected)
{
    nlohmann::json kept = m_values;
    QStringList dropped;
    for (const auto &[key, kind] : expected) {
        const auto it = kept.find(keyOf(key));
        if (it == kept.end() || hasKind(*it, kind))
            continue;
        kept.erase(it);
        dropped.append(key);
    }
    if (dropped.isEmpty())
        return dropped;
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
    if (!contains(key))
        return;
    auto next = m_values;
    next.erase(keyOf(key));
    commit(std::move(next));
}

// The memory copy changes only once the file has taken the new values.
void PreferencesStore::commit(nlohmann::json next)
{
    QDir().mkpath(QFileInfo(m_path).absolutePath());
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        throw PreferencesError("cannot write the preferences file: " + file.errorString().toStdString());
    // Account details live here: readable by the user alone.
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const std::string text = next.dump(2);
    if (file.write(text.data(), static_cast<qint64>(text.size())) != static_cast<qint64>(text.size())
        || !file.commit())
        throw PreferencesError("cannot write the preferences file: " + file.errorString().toStdString());
    m_values = std::move(next);
}
