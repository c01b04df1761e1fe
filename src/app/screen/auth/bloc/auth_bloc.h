#pragma once

#include "core/bloc.h"
#include "utils/data_state.h"
#include "screen/auth/bloc/auth_event.h"
#include "screen/auth/bloc/auth_state.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

class GoogleSignInClient;
class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)
class SocketIoClient;
class UiTimer;
class UserRepository;

// The sign-in window's state holder: the form (tabs, fields, the code's boxes and resend countdown),
// the checks of what the user typed, the sign-ins (password, one-time code, Google, the QR channel's
// easy-login token), registration, the reset mail, and the device-limit road (list the devices with the
// refused sign-in's key, remove the chosen one, send the refused sign-in again). Messages go out as
// effects; a sign-in is a Navigate effect to the main page, which the view performs.
class AuthBloc : public Bloc<AuthState, AuthEvent>
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by its route")

    Q_PROPERTY(AuthState state READ state NOTIFY stateChanged)

public:
    enum Tab { SignInTab = 0, SignUpTab = 1 };
    Q_ENUM(Tab)
    enum Method { PasswordMethod = 0, MobileMethod = 1 };
    Q_ENUM(Method)

    static constexpr int kOtpLength = AuthState::kOtpLength;
    static constexpr int kResendSeconds = 120;

    using GoogleClientSource = std::function<GoogleSignInClient &()>;

    explicit AuthBloc(std::shared_ptr<UserRepository> userRepository, QObject *parent = nullptr);
    ~AuthBloc() override;

    // The handlers; add() starts them. Public so that a caller can wait for one to end.
    BlocTask<> on(AuthLoginWithUsernameEvent event);
    BlocTask<> on(AuthLoginWithTokenEvent event);
    BlocTask<> on(AuthLoginWithGoogleEvent event);
    BlocTask<> on(AuthSendOtpEvent event);
    BlocTask<> on(AuthVerifyOtpEvent event);
    BlocTask<> on(AuthDeleteDeviceEvent event);
    BlocTask<> on(AuthRegisterEvent event);
    BlocTask<> on(AuthForgotPasswordEvent event);
    void on(AuthTabSelected event);
    void on(AuthMethodSelected event);
    void on(AuthTermsToggled event);
    void on(AuthPasswordMasked event);
    void on(AuthQrExpanded event);
    void on(AuthFieldEdited event);
    void on(AuthOtpDigitEdited event);
    void on(AuthOtpCleared event);
    void on(AuthCountdownTicked event);
    void on(AuthLoginSubmitted event);
    void on(AuthSendOtpSubmitted event);
    void on(AuthVerifyOtpSubmitted event);
    void on(AuthRegisterSubmitted event);
    BlocTask<> on(AuthGoogleRequested event);
    void on(AuthQrChannelOpened event);
    void on(AuthQrRefreshed event);
    void on(AuthQrChannelSaid event);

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

    Q_INVOKABLE void selectTab(int tab) { add(AuthTabSelected{tab}); }
    Q_INVOKABLE void selectMethod(int method) { add(AuthMethodSelected{method}); }
    Q_INVOKABLE void toggleTerms() { add(AuthTermsToggled{}); }
    Q_INVOKABLE void setSignInPasswordHidden(bool hidden) { add(AuthPasswordMasked{false, hidden}); }
    Q_INVOKABLE void setSignUpPasswordHidden(bool hidden) { add(AuthPasswordMasked{true, hidden}); }
    Q_INVOKABLE void setQrExpanded(bool expanded) { add(AuthQrExpanded{expanded}); }
    Q_INVOKABLE void setUsername(const QString &text) { add(AuthFieldEdited{AuthFieldEdited::Username, text}); }
    Q_INVOKABLE void setPassword(const QString &text) { add(AuthFieldEdited{AuthFieldEdited::Password, text}); }
    Q_INVOKABLE void setMobile(const QString &text) { add(AuthFieldEdited{AuthFieldEdited::Mobile, text}); }
    Q_INVOKABLE void setSignUp(const QString &username, const QString &email, const QString &password,
                               const QString &phone);
    // The code boxes: box `index` now holds `text`. Answers the box that takes the focus next (-1: none);
    // the code goes once every box holds a digit and no request runs.
    Q_INVOKABLE int setOtpDigit(int index, const QString &text);
    Q_INVOKABLE void clearOtpDigits() { add(AuthOtpCleared{}); }
    Q_INVOKABLE void submitLogin() { add(AuthLoginSubmitted{}); }
    Q_INVOKABLE void submitSendOtp() { add(AuthSendOtpSubmitted{}); }
    Q_INVOKABLE void submitVerifyOtp() { add(AuthVerifyOtpSubmitted{}); }
    Q_INVOKABLE void submitRegister() { add(AuthRegisterSubmitted{}); }
    Q_INVOKABLE void signInWithGoogle() { add(AuthGoogleRequested{}); }

    // After a device was removed: the refused sign-in again, chosen by the first rule that fits.
    void retryAfterDeviceDeleted();
    bool lastAttemptWasGoogle() const { return m_lastAttemptGoogle; }
    QString heldToken() const { return m_heldToken; }

    // The QR channel.
    Q_INVOKABLE void connectSocket() { add(AuthQrChannelOpened{}); }
    Q_INVOKABLE void refreshQr() { add(AuthQrRefreshed{}); }
    Q_INVOKABLE void copyLoginCode();
    // The device-limit dialog over `context` with the state's devices; a choice goes to the bloc as the
    // device to remove.
    Q_INVOKABLE void showDevicesAlert(QQuickItem *context);
    // The window goes: the bloc closes (see close()).
    Q_INVOKABLE void dispose() { close(); }
    // Stops the countdown and closes the QR channel this bloc opened.
    void close() override;

    // Where the Google flow gets its client (GoogleAuthConfig::signIn by default); for tests.
    static void setGoogleClientSource(GoogleClientSource source);

    // The box that takes the focus after box `index` was given `text` (-1: none).
    static int focusAfter(int index, const QString &text);
    // Six characters from [A-Za-z0-9], each from the system's secure random source.
    static QString randomToken();
    // The text under `key` of an event's first argument (a list's first element when it is a
    // non-empty list); nothing when that is not a map, the key is missing or the text is empty.
    static std::optional<QString> payloadText(const nlohmann::json &args, const char *key);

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
    static QString googleFailedText();
    static QString codeCopiedText();
    static QString loginTokenInvalidText();
    static QString usernameMissingText();
    static QString emailMissingText();
    static QString emailInvalidText();
    static QString resetLinkSentText();
    static QString generalErrorText();

protected:
    void dispatch(AuthEvent event) override;

private:
    // The result of a sign-in that did not succeed: the device-limit road for "device_limit", an
    // error for anything else.
    BlocTask<> handleAuthFailure(QString message);
    template <typename Result>
    BlocTask<> finishSignIn(QCoro::Task<DataState<Result>> request);
    // Emits `road` over the current form, then acts on it: a message, the main page, the countdown,
    // the refused sign-in again.
    void emitAuth(AuthState road);
    // Emits the current state with a changed form.
    template <typename Change>
    void changeForm(Change change)
    {
        AuthState next = state();
        change(next);
        emitState(std::move(next));
    }
    bool requestRunning() const { return state().isLoading(); }
    void forgetAttempt();
    void newToken();
    void sendCheckToken();
    void attachSocketHandlers(SocketIoClient &socket);

    std::shared_ptr<UserRepository> m_userRepository;
    QPointer<UiTimer> m_countdownTimer;
    bool m_lastAttemptGoogle = false;
    QString m_heldToken;
    QPointer<SocketIoClient> m_socket; // the one this bloc opened
};
