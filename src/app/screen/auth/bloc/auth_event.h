#pragma once

#include <QString>

#include <variant>

struct AuthLoginWithUsernameEvent
{
    QString username;
    QString password;
};
// The easy-login token of the QR channel.
struct AuthLoginWithTokenEvent
{
    QString token;
};
// The Google identity token.
struct AuthLoginWithGoogleEvent
{
    QString token;
};
struct AuthSendOtpEvent
{
    QString phone;
};
struct AuthVerifyOtpEvent
{
    QString phone;
    QString code;
};
// position: from 0 in the listed order; -1 for every device.
struct AuthDeleteDeviceEvent
{
    int position = 0;
};
// phone may be empty.
struct AuthRegisterEvent
{
    QString email;
    QString username;
    QString password;
    QString phone;
};
struct AuthForgotPasswordEvent
{
    QString email;
};

using AuthEvent = std::variant<AuthLoginWithUsernameEvent, AuthLoginWithTokenEvent, AuthLoginWithGoogleEvent,
                               AuthSendOtpEvent, AuthVerifyOtpEvent, AuthDeleteDeviceEvent, AuthRegisterEvent,
                               AuthForgotPasswordEvent>;
