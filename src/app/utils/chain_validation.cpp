/*
 * Caches a chain verifier's verdicts. validates keys each verdict by the trust bytes, the host and
 * every certificate's SHA-256. It reuses a stored verdict while it is current, and otherwise asks
 * the verifier and stores the answer. shared() supplies QSslCertificate::verify, the UTC clock and
 * the digests of roots the application added.
 */
#include "utils/chain_validation.h"

#include <QCryptographicHash>
#include <QMutexLocker>
#include <QSslConfiguration>
#include <QSslError>

#include <algorithm>

ChainValidation::ChainValidation(Verifier verifier, Clock clock, Trust trust)
    : m_verifier(std::move(verifier))
    , m_clock(std::move(clock))
    , m_trust(std::move(trust))
{
}

ChainValidation &ChainValidation::shared()
{
    static ChainValidation validation(
        [](const QList<QSslCertificate> &chain, const QString &host) {
            return QSslCertificate::verify(chain, host).isEmpty();
        },
        [] { return QDateTime::currentDateTimeUtc(); },
        [] {
            // Empty unless the application added roots: the system's are read on demand.
            QByteArray added;
            for (const QSslCertificate &root : QSslConfiguration::defaultConfiguration().caCertificates())
                added += root.digest(QCryptographicHash::Sha256);
            return added;
        });
    return validation;
}

bool ChainValidation::validates(const QList<QSslCertificate> &chain, const QString &host)
{
    if (chain.isEmpty())
        return false;
    const QDateTime now = m_clock();
    QByteArray key = m_trust() + '\n' + host.toUtf8();
    // A verdict lasts until the earliest expiry among all certificates of the chain, or one hour
    // from now if that comes sooner.
    QDateTime until = now.addSecs(kMaxAgeSeconds);
    for (const QSslCertificate &certificate : chain) {
        key += '\n' + certificate.digest(QCryptographicHash::Sha256);
        until = std::min(until, certificate.expiryDate().toUTC());
    }

    QMutexLocker lock(&m_mutex);
    const auto found = m_results.constFind(key);
    if (found != m_results.constEnd() && now < found->until)
        return found->valid;
    // The lock is not held during the verifier call. Two threads may then check the same chain,
    // and the later insert wins.
    lock.unlock();

    const bool valid = m_verifier(chain, host);

    lock.relock();
    // At 64 entries the whole cache is emptied rather than trimmed.
    if (m_results.size() >= kMaxEntries)
        m_results.clear();
    m_results.insert(key, Result{valid, until});
    return valid;
}
