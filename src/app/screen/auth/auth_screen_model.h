#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

#include <functional>

#include <nlohmann/json.hpp>

#include "screen/auth/bloc/auth_bloc.h"
class QQuickItem;
Q_MOC_INCLUDE(<QQuickItem>)
class GoogleSignInClient;
class SocketIoClient;

// What the sign-in window keeps besides its bloc: the tab and method shown, the fields' texts, the
// one-time code's boxes and resend countdown, the QR channel and its token, the Google flow, and the
// repetition of a sign-in after a device was removed. One per window; dispose() (or its destruction)
// stops the countdown and closes the QR channel.
class AuthScreenModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(AuthBloc *bloc READ bloc WRITE setBloc NOTIFY blocChanged)

    Q_PROPERTY(int tab READ tab NOTIFY tabChanged)
    Q_PROPERTY(int method READ method NOTIFY methodChanged)
    Q_PROPERTY(bool codeSent READ codeSent NOTIFY codeChanged)
    Q_PROPERTY(QString codeNumber READ codeNumber NOTIFY codeChanged)
    Q_PROPERTY(int countdown READ countdown NOTIFY countdownChanged)
    Q_PROPERTY(QString resendLabel READ resendLabel NOTIFY countdownChanged)
    Q_PROPERTY(bool signInPasswordHidden READ signInPasswordHidden WRITE setSignInPasswordHidden NOTIFY maskingChanged)
    Q_PROPERTY(bool signUpPasswordHidden READ signUpPasswordHidden WRITE setSignUpPasswordHidden NOTIFY maskingChanged)
    Q_PROPERTY(bool termsAccepted READ termsAccepted NOTIFY termsChanged)
    Q_PROPERTY(bool qrExpanded READ qrExpanded WRITE setQrExpanded NOTIFY qrChanged)
    Q_PROPERTY(QString qrData READ qrData NOTIFY qrChanged)
    Q_PROPERTY(bool hasQrData READ hasQrData NOTIFY qrChanged)
    Q_PROPERTY(QString loginCode READ loginCode NOTIFY qrChanged)
    Q_PROPERTY(QString qrToken READ qrToken NOTIFY qrTokenChanged)
    Q_PROPERTY(bool googleRunning READ googleRunning NOTIFY googleChanged)

    // The fields as typed; the views write them on every change.
    Q_PROPERTY(QString username MEMBER m_username NOTIFY fieldsChanged)
    Q_PROPERTY(QString password MEMBER m_password NOTIFY fieldsChanged)
    Q_PROPERTY(QString phone READ phone WRITE setPhone NOTIFY phoneChanged)
    Q_PROPERTY(QStringList otpDigits READ otpDigits NOTIFY otpDigitsChanged)
    Q_PROPERTY(QString signUpUsername MEMBER m_signUpUsername NOTIFY fieldsChanged)
    Q_PROPERTY(QString signUpEmail MEMBER m_signUpEmail NOTIFY fieldsChanged)
    Q_PROPERTY(QString signUpPassword MEMBER m_signUpPassword NOTIFY fieldsChanged)
    Q_PROPERTY(QString signUpPhone MEMBER m_signUpPhone NOTIFY fieldsChanged)

public:
    enum Tab { SignInTab = 0, SignUpTab = 1 };
    Q_ENUM(Tab)
    enum Method { PasswordMethod = 0, MobileMethod = 1 };
    Q_ENUM(Method)

    static constexpr int kOtpLength = 6;
    static constexpr int kResendSeconds = 120;

    using GoogleClientSource = std::function<GoogleSignInClient &()>;
    using SignedInAction = std::function<void()>;

    explicit AuthScreenModel(QObject *parent = nullptr);
    ~AuthScreenModel() override;

    AuthBloc *bloc() const { return m_bloc; }
    void setBloc(AuthBloc *bloc);

    int tab() const { return m_tab; }
    int method() const { return m_method; }
    bool codeSent() const { return m_codeSent; }
    QString codeNumber() const { return m_codeNumber; }
    int countdown() const { return m_countdown; }
    QString resendLabel() const { return resendLabelFor(m_countdown); }
    bool signInPasswordHidden() const { return m_signInPasswordHidden; }
    void setSignInPasswordHidden(bool hidden);
    bool signUpPasswordHidden() const { return m_signUpPasswordHidden; }
    void setSignUpPasswordHidden(bool hidden);
    bool termsAccepted() const { return m_termsAccepted; }
    bool qrExpanded() const { return m_qrExpanded; }
    void setQrExpanded(bool expanded);
    QString qrData() const { return m_qrData.value_or(QString()); }
    bool hasQrData() const { return m_qrData.has_value(); }
    QString loginCode() const { return loginCodeOf(qrData()); }
    QString qrToken() const { return m_qrToken; }
    bool googleRunning() const { return m_googleRunning; }
    bool lastAttemptWasGoogle() const { return m_lastAttemptGoogle; }
    QString heldToken() const { return m_heldToken; }
    QString phone() const { return m_phone; }
    void setPhone(const QString &phone);
    QStringList otpDigits() const { return m_otpDigits; }

    void setUsername(const QString &text) { m_username = text; }
    void setPassword(const QString &text) { m_password = text; }
    void setSignUp(const QString &username, const QString &email, const QString &password, const QString &phone);

    // Tabs and methods.
    Q_INVOKABLE void selectTab(int tab);
    Q_INVOKABLE void selectMethod(int method);
    Q_INVOKABLE void toggleTerms();

    // The code boxes: box `index` now holds `text` (kept to one ASCII digit). Answers the box that
    // takes the focus next (-1: none), and submits the code once every box holds a digit and no
    // request runs.
    Q_INVOKABLE int setOtpDigit(int index, const QString &text);
    Q_INVOKABLE void clearOtpDigits();

    // Submit routines.
    Q_INVOKABLE void submitLogin();
    Q_INVOKABLE void submitSendOtp();
    Q_INVOKABLE void submitVerifyOtp();
    Q_INVOKABLE void submitRegister();
    Q_INVOKABLE void signInWithGoogle();
    // The Google flow, for a caller that waits for its end.
    QCoro::Task<void> runGoogleFlow();

    // Reactions to the bloc (connected by setBloc).
    void onOtpSent(const QString &phone);
    void retryAfterDeviceDeleted();
    void onSignedIn();

    // The resend countdown: starts at 120 and goes down one per tick.
    void startOtpResendCooldown();
    void tick();
    // Interval of the countdown's ticks (1 s); tests make it long and tick by hand.
    void setTickIntervalMs(int ms);

    // The QR channel.
    Q_INVOKABLE void connectSocket();
    Q_INVOKABLE void refreshQr();
    Q_INVOKABLE void copyLoginCode();
    // The device-limit dialog over `context` with the bloc's devices; a choice goes to the bloc as the
    // device to remove.
    Q_INVOKABLE void showDevicesAlert(QQuickItem *context);
    // The window goes: the countdown stops and the channel closes; later socket events and ticks change
    // nothing.
    Q_INVOKABLE void dispose();

    // Where the Google flow gets its client (GoogleAuthConfig::signIn by default), and what success
    // does (go to "/main", then let pending deep links act); for tests.
    static void setGoogleClientSource(GoogleClientSource source);
    static void setSignedInAction(SignedInAction action);

    // "ارسال دوباره کد" with the countdown as (mm:ss) while it runs.
    static QString resendLabelFor(int seconds);
    // The last non-empty "/"-separated piece of the trimmed data; empty when there is none.
    static QString loginCodeOf(const QString &qrData);
    // Six characters from [A-Za-z0-9], each from the system's secure random source.
    static QString randomToken();
    // The text under `key` of an event's first argument (a list's first element when it is a
    // non-empty list); nothing when that is not a map, the key is missing or the text is empty.
    static std::optional<QString> payloadText(const nlohmann::json &args, const char *key);

    static QString googleTokenMissingText();
    static QString googleFailedText();
    static QString codeCopiedText();

Q_SIGNALS:
    void blocChanged();
    void tabChanged();
    void methodChanged();
    void codeChanged();
    void countdownChanged();
    void maskingChanged();
    void termsChanged();
    void qrChanged();
    void qrTokenChanged();
    void googleChanged();
    void fieldsChanged();
    void phoneChanged();
    void otpDigitsChanged();
    // A message for the snack bar (the Google flow's failures).
    void snackbar(const QString &message);
    // The login code was put on the clipboard.
    void codeCopied();
    // Keyboard focus should leave the fields (a submit routine ran).
    void dropFocus();

private:
    bool requestRunning() const;
    void newToken();
    void sendCheckToken();
    void attachSocketHandlers(SocketIoClient &socket);
    void setQrData(std::optional<QString> data);

    QPointer<AuthBloc> m_bloc;
    QList<QMetaObject::Connection> m_blocConnections;

    int m_tab = SignInTab;
    int m_method = PasswordMethod;
    bool m_codeSent = false;
    QString m_codeNumber;
    int m_countdown = 0;
    QTimer m_countdownTimer;
    bool m_signInPasswordHidden = true;
    bool m_signUpPasswordHidden = true;
    bool m_termsAccepted = false;
    bool m_qrExpanded = true;
    std::optional<QString> m_qrData;
    QString m_qrToken;
    bool m_lastAttemptGoogle = false;
    bool m_googleRunning = false;
    QString m_heldToken;
    bool m_disposed = false;
    QPointer<SocketIoClient> m_socket; // the one this window opened

    QString m_username;
    QString m_password;
    QString m_phone;
    QStringList m_otpDigits;
    QString m_signUpUsername;
    QString m_signUpEmail;
    QString m_signUpPassword;
    QString m_signUpPhone;
};
