#pragma once

#include <QCoro/QCoroTask>
#include <QString>

#include <map>
#include <optional>

// Where credentials live. The desktop's Secret Service when it answers; otherwise only this
// process's memory, for this run: a credential is never written to a plain file.
class SecureStore
{
public:
    virtual ~SecureStore() = default;

    // Nothing when no entry exists.
    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString key, QString value) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;

    // False once the platform store failed to answer; values then live in memory only.
    virtual bool available() const = 0;
};

class MemorySecureStore : public SecureStore
{
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    bool available() const override { return false; }

private:
    std::map<QString, QString> m_values;
};

// The Secret Service through qtkeychain, with MemorySecureStore behind it when no service answers.
class KeychainSecureStore : public SecureStore
{
public:
    explicit KeychainSecureStore(QString service = QStringLiteral("zelmora"));

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    bool available() const override { return m_available; }

private:
    QString m_service;
    bool m_available = true;
    MemorySecureStore m_fallback;
};
