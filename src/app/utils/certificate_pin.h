#pragma once

#include <QSslCertificate>
#include <QString>

// Public-key pinning of the API server: the pin is the standard Base64 of the SHA-256 of the
// certificate's DER SubjectPublicKeyInfo.
namespace CertificatePin {

// Base64 SHA-256 of the certificate's SubjectPublicKeyInfo; empty when the certificate cannot be read.
QString pinOf(const QSslCertificate &certificate);

// Compares a computed pin with a configured one: the configured text loses every "sha256/" and
// surrounding blanks; both are compared as decoded bytes, or as texts when either is not Base64.
// An empty configured pin never matches.
bool pinMatches(const QString &computed, const QString &configured);

// The whole check for a certificate that failed normal validation: only the captured API host may
// be accepted, and only with a matching key. The port plays no part.
bool accepts(const QString &host, const QString &apiHost, const QSslCertificate &certificate,
             const QString &configuredPin);

} // namespace CertificatePin
