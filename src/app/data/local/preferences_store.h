#pragma once

#include <nlohmann/json.hpp>

#include <QString>

#include <optional>
#include <stdexcept>

// Thrown when a stored value has the wrong type or the file cannot be written.
class PreferencesError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The key-value preferences store: one JSON object in a file, loaded into memory once and written
// through on every change. Values keep their JSON kind, so a text is never read as a number.
// Every write replaces the file atomically (a crash leaves the old or the new file, never half).
class PreferencesStore
{
public:
    explicit PreferencesStore(QString filePath);

    // Reads the file. An unreadable file is kept aside as "<file>.broken" and the store starts empty.
    void load();

    const QString &filePath() const { return m_path; }
    bool contains(const QString &key) const;
    std::optional<QString> getString(const QString &key) const;
    std::optional<int> getInt(const QString &key) const;

    void setString(const QString &key, const QString &value);
    void setInt(const QString &key, int value);
    void remove(const QString &key);

private:
    void commit(nlohmann::json next);

    QString m_path;
    nlohmann::json m_values = nlohmann::json::object();
};
