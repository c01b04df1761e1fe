#pragma once

#include <nlohmann/json.hpp>

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

// Thrown when the file cannot be read or written.
class PreferencesError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The key-value preferences store: one JSON object in a file, loaded into memory once and written
// through on every change. Values keep their JSON kind, so a text is never read as a number: a value
// of another kind reads as absent.
// Every write replaces the file atomically (a crash leaves the old or the new file, never half).
class PreferencesStore
{
public:
    enum class ValueKind { Text, WholeNumber };
    using Expected = std::vector<std::pair<QString, ValueKind>>;

    explicit PreferencesStore(QString filePath);

    // Reads the file. A file that cannot be read (bad JSON, not an object, a folder in its place) is
    // kept aside under a name with the time and the store starts empty; when even that fails, the
    // store runs from memory.
    void load();
    // Writes the values as they stand; when the file cannot be written the store runs from memory
    // for the rest of the run (changes are kept, never written). False in that case.
    bool ensureWritable();
    bool inMemoryOnly() const { return m_memoryOnly; }

    // Drops every listed key whose value is of another kind (a whole number must also fit an int).
    // When any is dropped, a copy of the file as it was is kept aside, as an unreadable one is, and
    // the rest is written back. Answers the dropped keys.
    QStringList setAsideWrongKinds(const Expected &expected);

    const QString &filePath() const { return m_path; }
    bool contains(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<int> getInt(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setInt(const QString &key, int value);
    void remove(const QString &key);

private:
    void commit(nlohmann::json next);
    void keepAside() const;
    void setAsideUnreadable();

    QString m_path;
    nlohmann::json m_values = nlohmann::json::object();
    QByteArray m_loaded; // the file as load() read it
    bool m_memoryOnly = false;
};
