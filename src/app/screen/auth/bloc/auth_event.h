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

// The form.
struct AuthTabSelected
{
    int tab = 0;
};
// Leaving the code method forgets the code sent; the countdown runs on.
struct AuthMethodSelected
{
    int method = 0;
};
struct AuthTermsToggled
{
};
struct AuthPasswordMasked
{
    bool signUp = false;
    bool hidden = true;
};
struct AuthQrExpanded
{
    bool expanded = true;
};
// A field as typed.
struct AuthFieldEdited
{
    enum Field { Username, Password, Mobile, SignUpUsername, SignUpEmail, SignUpPassword, SignUpPhone };
    Field field = Username;
    QString text;
};
// Box `index` of the code now holds `text` (kept to one ASCII digit).
struct AuthOtpDigitEdited
{
    int index = 0;
    QString text;
};
struct AuthOtpCleared
{
};
// One second of the resend countdown went by.
struct AuthCountdownTicked
{
};
// The submit buttons: the request goes with the fields as they are.
struct AuthLoginSubmitted
{
};
struct AuthSendOtpSubmitted
{
};
struct AuthVerifyOtpSubmitted
{
};
struct AuthRegisterSubmitted
{
};
// The Google browser flow, then the sign-in with its identity token.
struct AuthGoogleRequested
{
};

// The QR channel: opened when the window shows it, asked for a new code by the user.
struct AuthQrChannelOpened
{
};
struct AuthQrRefreshed
{
};
// What the service said on the QR channel; `text` is the payload read for the kind, if any.
struct AuthQrChannelSaid
{
    enum Kind { Connected, NewToken, QrCode, EasyLoginToken, Disconnected };
    Kind kind = Connected;
    QString text;
};

using AuthEvent = std::variant<AuthLoginWithUsernameEvent, AuthLoginWithTokenEvent, AuthLoginWithGoogleEvent,
                               AuthSendOtpEvent, AuthVerifyOtpEvent, AuthDeleteDeviceEvent, AuthRegisterEvent,
                               AuthForgotPasswordEvent, AuthTabSelected, AuthMethodSelected, AuthTermsToggled,
                               AuthPasswordMasked, AuthQrExpanded, AuthFieldEdited, AuthOtpDigitEdited,
                               AuthOtpCleared, AuthCountdownTicked, AuthLoginSubmitted, AuthSendOtpSubmitted,
                               AuthVerifyOtpSubmitted, AuthRegisterSubmitted, AuthGoogleRequested, AuthQrChannelOpened,
                               AuthQrRefreshed, AuthQrChannelSaid>;
