#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QSslCertificate>
#include <QString>

#include <functional>

// Whether a server's chain passes the platform's normal validation for a host. The platform's
// check reads every system root certificate again on each call (about a tenth of a second), and it
// runs on the UI thread while the connection waits, before each request goes out. A result is
// therefore kept for the same chain and host, until the chain's first certificate expires and
// never longer than an hour, and asked again whenever the roots the application itself added to the
// platform's (the default configuration's) change.
class ChainValidation
{
public:
    using Verifier = std::function<bool(const QList<QSslCertificate> &chain, const QString &host)>;
    using Clock = std::function<QDateTime()>;
    // What the verifier trusts beyond the system's roots, as bytes that change when it changes.
    using Trust = std::function<QByteArray()>;

    ChainValidation(Verifier verifier, Clock clock, Trust trust);

    // The one the API clients share; it asks QSslCertificate::verify.
    static ChainValidation &shared();

    bool validates(const QList<QSslCertificate> &chain, const QString &host);

    static constexpr qsizetype kMaxEntries = 64;
    static constexpr qint64 kMaxAgeSeconds = 3600;

private:
    struct Result
    {
        bool valid = false;
        QDateTime until;
    };

    Verifier m_verifier;
    Clock m_clock;
    Trust m_trust;
    QMutex m_mutex;
    QHash<QByteArray, Result> m_results;
};
