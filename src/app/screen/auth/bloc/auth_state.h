#pragma once

#include "data/remote/model/user/dashboard.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The sign-in window's state, read whole by the views as `bloc.state`: where the last request stands
// (kind, message, phone, devices) and the form as the user left it (tab and method, the fields, the
// code's boxes and resend countdown, the QR panel, the Google flow). Deliberately without equality:
// every emitted state reaches the view.
struct AuthState
{
    Q_GADGET
    QML_VALUE_TYPE(authState)
    Q_PROPERTY(bool isInitial READ isInitial)
    Q_PROPERTY(bool isLoading READ isLoading)
    Q_PROPERTY(bool isSuccess READ isSuccess)
    Q_PROPERTY(bool isError READ isError)
    Q_PROPERTY(bool isOtpSent READ isOtpSent)
    Q_PROPERTY(bool isDeviceLimit READ isDeviceLimit)
    Q_PROPERTY(bool isDeviceDeleted READ isDeviceDeleted)
    Q_PROPERTY(bool isForgotPasswordSent READ isForgotPasswordSent)
    Q_PROPERTY(QString message MEMBER message)
    Q_PROPERTY(QString phone MEMBER phone)
    Q_PROPERTY(QList<Device> devices MEMBER devices)

    Q_PROPERTY(int tab MEMBER tab)
    Q_PROPERTY(int method MEMBER method)
    Q_PROPERTY(bool codeSent MEMBER codeSent)
    Q_PROPERTY(QString codeNumber MEMBER codeNumber)
    Q_PROPERTY(int countdown MEMBER countdown)
    Q_PROPERTY(QString resendLabel READ resendLabel)
    Q_PROPERTY(bool signInPasswordHidden MEMBER signInPasswordHidden)
    Q_PROPERTY(bool signUpPasswordHidden MEMBER signUpPasswordHidden)
    Q_PROPERTY(bool termsAccepted MEMBER termsAccepted)
    Q_PROPERTY(bool qrExpanded MEMBER qrExpanded)
    Q_PROPERTY(QString qrData MEMBER qrData)
    Q_PROPERTY(bool hasQrData MEMBER hasQrData)
    Q_PROPERTY(QString loginCode READ loginCode)
    Q_PROPERTY(QString qrToken MEMBER qrToken)
    Q_PROPERTY(bool googleRunning MEMBER googleRunning)
    Q_PROPERTY(QString username MEMBER username)
    Q_PROPERTY(QString password MEMBER password)
    Q_PROPERTY(QString mobile MEMBER mobile)
    Q_PROPERTY(QStringList otpDigits MEMBER otpDigits)
    Q_PROPERTY(QString signUpUsername MEMBER signUpUsername)
    Q_PROPERTY(QString signUpEmail MEMBER signUpEmail)
    Q_PROPERTY(QString signUpPassword MEMBER signUpPassword)
    Q_PROPERTY(QString signUpPhone MEMBER signUpPhone)

public:
    enum class Kind { Initial, Loading, Success, Error, OtpSent, DeviceLimit, DeviceDeleted, ForgotPasswordSent };

    static constexpr int kOtpLength = 6;

    // The request's road.
    Kind kind = Kind::Initial;
    QString message;       // Error, ForgotPasswordSent
    QString phone;         // OtpSent: the number the code went to, trimmed
    QList<Device> devices; // DeviceLimit; may be empty

    // The form.
    int tab = 0;    // AuthBloc::Tab
    int method = 0; // AuthBloc::Method
    bool codeSent = false;
    QString codeNumber; // the number the shown code went to
    int countdown = 0;  // seconds before another code may be asked for
    bool signInPasswordHidden = true;
    bool signUpPasswordHidden = true;
    bool termsAccepted = false;
    bool qrExpanded = true;
    QString qrData;
    bool hasQrData = false;
    QString qrToken;
    bool googleRunning = false;
    QString username;
    QString password;
    QString mobile; // the phone field of the code method
    QStringList otpDigits = QStringList(kOtpLength, QString());
    QString signUpUsername;
    QString signUpEmail;
    QString signUpPassword;
    QString signUpPhone;

    static AuthState initial() { return {}; }
    static AuthState loading() { return ofKind(Kind::Loading); }
    static AuthState success() { return ofKind(Kind::Success); }
    static AuthState error(QString message)
    {
        AuthState s = ofKind(Kind::Error);
        s.message = std::move(message);
        return s;
    }
    static AuthState otpSent(QString phone)
    {
        AuthState s = ofKind(Kind::OtpSent);
        s.phone = std::move(phone);
        return s;
    }
    static AuthState deviceLimit(QList<Device> devices)
    {
        AuthState s = ofKind(Kind::DeviceLimit);
        s.devices = std::move(devices);
        return s;
    }
    static AuthState deviceDeleted() { return ofKind(Kind::DeviceDeleted); }
    static AuthState forgotPasswordSent(QString message)
    {
        AuthState s = ofKind(Kind::ForgotPasswordSent);
        s.message = std::move(message);
        return s;
    }

    // This state's form with `road`'s request part.
    AuthState withRoad(const AuthState &road) const
    {
        AuthState s = *this;
        s.kind = road.kind;
        s.message = road.message;
        s.phone = road.phone;
        s.devices = road.devices;
        return s;
    }

    bool isInitial() const { return kind == Kind::Initial; }
    bool isLoading() const { return kind == Kind::Loading; }
    bool isSuccess() const { return kind == Kind::Success; }
    bool isError() const { return kind == Kind::Error; }
    bool isOtpSent() const { return kind == Kind::OtpSent; }
    bool isDeviceLimit() const { return kind == Kind::DeviceLimit; }
    bool isDeviceDeleted() const { return kind == Kind::DeviceDeleted; }
    bool isForgotPasswordSent() const { return kind == Kind::ForgotPasswordSent; }

    QString resendLabel() const { return resendLabelFor(countdown); }
    QString loginCode() const { return loginCodeOf(qrData); }

    // "ارسال دوباره کد" with the countdown as (mm:ss) while it runs.
    static QString resendLabelFor(int seconds)
    {
        const QString label = QStringLiteral("ارسال دوباره کد");
        if (seconds <= 0)
            return label;
        const auto twoDigits = [](int n) { return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0')); };
        return label + QStringLiteral(" (") + twoDigits(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60)
               + QLatin1Char(')');
    }
    // The last non-empty "/"-separated piece of the trimmed data; empty when there is none.
    static QString loginCodeOf(const QString &qrData)
    {
        const QStringList pieces = qrData.trimmed().split(QLatin1Char('/'), Qt::SkipEmptyParts);
        return pieces.isEmpty() ? QString() : pieces.last();
    }

private:
    static AuthState ofKind(Kind kind)
    {
        AuthState s;
        s.kind = kind;
        return s;
    }
};
