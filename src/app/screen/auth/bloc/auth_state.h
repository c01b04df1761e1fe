#pragma once

#include "data/remote/model/user/dashboard.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The sign-in window's state, read whole by the views as `bloc.state`. Deliberately without equality:
// every emitted state reaches the view, so the same error twice is shown twice.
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

public:
    enum class Kind { Initial, Loading, Success, Error, OtpSent, DeviceLimit, DeviceDeleted, ForgotPasswordSent };

    Kind kind = Kind::Initial;
    QString message;       // Error, ForgotPasswordSent
    QString phone;         // OtpSent: the number the code went to, trimmed
    QList<Device> devices; // DeviceLimit; may be empty

    static AuthState initial() { return {}; }
    static AuthState loading() { return {Kind::Loading, {}, {}, {}}; }
    static AuthState success() { return {Kind::Success, {}, {}, {}}; }
    static AuthState error(QString message) { return {Kind::Error, std::move(message), {}, {}}; }
    static AuthState otpSent(QString phone) { return {Kind::OtpSent, {}, std::move(phone), {}}; }
    static AuthState deviceLimit(QList<Device> devices) { return {Kind::DeviceLimit, {}, {}, std::move(devices)}; }
    static AuthState deviceDeleted() { return {Kind::DeviceDeleted, {}, {}, {}}; }
    static AuthState forgotPasswordSent(QString message)
    {
        return {Kind::ForgotPasswordSent, std::move(message), {}, {}};
    }

    bool isInitial() const { return kind == Kind::Initial; }
    bool isLoading() const { return kind == Kind::Loading; }
    bool isSuccess() const { return kind == Kind::Success; }
    bool isError() const { return kind == Kind::Error; }
    bool isOtpSent() const { return kind == Kind::OtpSent; }
    bool isDeviceLimit() const { return kind == Kind::DeviceLimit; }
    bool isDeviceDeleted() const { return kind == Kind::DeviceDeleted; }
    bool isForgotPasswordSent() const { return kind == Kind::ForgotPasswordSent; }
};
