#pragma once

#include "core/bloc.h"
#include "utils/data_state.h"
#include "screen/auth/bloc/auth_event.h"
#include "screen/auth/bloc/auth_state.h"

#include <QCoro/QCoroTask>
#include <QtQml/qqmlregistration.h>

#include <memory>

class UserRepository;

// The sign-in window's state holder: checks what the user typed, signs in (password, one-time code,
// Google, easy-login token), registers, asks for the reset mail, and carries the device-limit road
// (list the devices with the refused sign-in's key, remove the chosen one). Every state it emits also
// comes as the matching one-off signal.
class AuthBloc : public Bloc<AuthState, AuthEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")

    Q_PROPERTY(AuthState state READ state NOTIFY stateChanged)

public:
    explicit AuthBloc(std::shared_ptr<UserRepository> userRepository, QObject *parent = nullptr);

    // The handlers; add() starts them. Public so that a caller can wait for one to end.
    BlocTask<> on(AuthLoginWithUsernameEvent event);
    BlocTask<> on(AuthLoginWithTokenEvent event);
    BlocTask<> on(AuthLoginWithGoogleEvent event);
    BlocTask<> on(AuthSendOtpEvent event);
    BlocTask<> on(AuthVerifyOtpEvent event);
    BlocTask<> on(AuthDeleteDeviceEvent event);
    BlocTask<> on(AuthRegisterEvent event);
    BlocTask<> on(AuthForgotPasswordEvent event);

    // For the views.
    Q_INVOKABLE void loginWithUsername(const QString &username, const QString &password);
    Q_INVOKABLE void loginWithToken(const QString &token);
    Q_INVOKABLE void loginWithGoogle(const QString &token);
    Q_INVOKABLE void sendOtp(const QString &phone);
    Q_INVOKABLE void verifyOtp(const QString &phone, const QString &code);
    Q_INVOKABLE void deleteDevice(int position);
    Q_INVOKABLE void registerAccount(const QString &email, const QString &username, const QString &password,
                                     const QString &phone);
    Q_INVOKABLE void forgotPassword(const QString &email);

    // Whole-text matches on the trimmed value.
    static bool isValidEmail(const QString &text);
    // Eleven ASCII digits starting "09".
    static bool isValidPhone(const QString &text);
    static bool isValidOtp(const QString &text);
    // The text trimmed, or the general error text when that is empty.
    static QString fallbackMessage(const QString &text);

    // Fixed texts.
    static QString credentialsMissingText();
    static QString phoneInvalidText();
    static QString otpInvalidText();
    static QString googleTokenMissingText();
    static QString loginTokenInvalidText();
    static QString usernameMissingText();
    static QString emailMissingText();
    static QString emailInvalidText();
    static QString resetLinkSentText();
    static QString generalErrorText();

Q_SIGNALS:
    void signedIn();
    // One-shot failure text for the snack bar.
    void failed(const QString &message);
    void otpSent(const QString &phone);
    // The devices are in the state.
    void deviceLimitReached();
    void deviceDeleted();
    void forgotPasswordSent(const QString &message);

protected:
    void dispatch(AuthEvent event) override;

private:
    // The result of a sign-in that did not succeed: the device-limit road for "device_limit", an
    // error for anything else.
    BlocTask<> handleAuthFailure(QString message);
    template <typename Result>
    BlocTask<> finishSignIn(QCoro::Task<DataState<Result>> request);
    // Emits the state, then its one-off signal.
    void emitAuth(AuthState next);

    std::shared_ptr<UserRepository> m_userRepository;
};
