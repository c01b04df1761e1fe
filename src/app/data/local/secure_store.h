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
// Its jobs run on a thread of their own, so the service's replies come in while the UI thread is
// busy; the thread ends with the application object.
class KeychainSecureStore : public SecureStore
{
public:
    static constexpr const char *kDefaultService = "zelmora";

    explicit KeychainSecureStore(QString service = QString::fromLatin1(kDefaultService));

    // Starts reading `key` now; the first read() of it takes this answer, unless the key was written
    // or removed since.
    static void readAhead(const QString &service, const QString &key);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString key, QString value) override;
    QCoro::Task<void> remove(QString key) override;
    bool available() const override { return m_available; }

private:
    QString m_service;
    bool m_available = true;
    MemorySecureStore m_fallback;
};
