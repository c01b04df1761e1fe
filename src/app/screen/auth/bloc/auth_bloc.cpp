#include "screen/auth/bloc/auth_bloc.h"

#include "repository/user_repository.h"

#include <QQmlEngine>
#include <QRegularExpression>

#include <exception>

Q_LOGGING_CATEGORY(lcAuth, "zelmora.auth")

namespace {

bool matchesWhole(const QRegularExpression &pattern, const QString &text)
{
    return pattern.match(text.trimmed()).hasMatch();
}

// A failure of our own, not the service's answer: the detail goes to the log, the user is told the
// general text.
QString textOf(const std::exception &error)
{
    qCWarning(lcAuth).noquote() << "request failed:" << QString::fromUtf8(error.what());
    return AuthBloc::generalErrorText();
}

} // namespace

AuthBloc::AuthBloc(std::shared_ptr<UserRepository> userRepository, QObject *parent)
    : Bloc(AuthState::initial(), lcAuth(), parent), m_userRepository(std::move(userRepository))
{
    // Lent to QML by the route, which closes and deletes it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
}

QString AuthBloc::credentialsMissingText() { return QStringLiteral("نام کاربری و رمز عبور را وارد کنید"); }
QString AuthBloc::phoneInvalidText() { return QStringLiteral("شماره موبایل باید با ۰۹ شروع شود و ۱۱ رقم باشد"); }
QString AuthBloc::otpInvalidText() { return QStringLiteral("کد تأیید باید ۶ رقم باشد"); }
QString AuthBloc::googleTokenMissingText() { return QStringLiteral("دریافت توکن گوگل ناموفق بود"); }
QString AuthBloc::loginTokenInvalidText() { return QStringLiteral("کد ورود نامعتبر است"); }
QString AuthBloc::usernameMissingText() { return QStringLiteral("نام کاربری را وارد کنید"); }
QString AuthBloc::emailMissingText() { return QStringLiteral("ایمیل را وارد کنید"); }
QString AuthBloc::emailInvalidText() { return QStringLiteral("ایمیل معتبر نیست"); }
QString AuthBloc::resetLinkSentText() { return QStringLiteral("لینک بازیابی رمز عبور به ایمیل شما ارسال شد"); }
QString AuthBloc::generalErrorText() { return QStringLiteral("خطایی رخ داده است"); }

bool AuthBloc::isValidEmail(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\A[^@\s]+@[^@\s]+\.[^@\s]+\z)"));
    return matchesWhole(pattern, text);
}

bool AuthBloc::isValidPhone(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\A09[0-9]{9}\z)"));
    return matchesWhole(pattern, text);
}

bool AuthBloc::isValidOtp(const QString &text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(\A[0-9]{6}\z)"));
    return matchesWhole(pattern, text);
}

QString AuthBloc::fallbackMessage(const QString &text)
{
    const QString trimmed = text.trimmed();
    return trimmed.isEmpty() ? generalErrorText() : trimmed;
}

void AuthBloc::dispatch(AuthEvent event)
{
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

void AuthBloc::emitAuth(AuthState next)
{
    emitState(std::move(next));
    if (isClosed())
        return;
    const AuthState &s = state();
    switch (s.kind) {
    case AuthState::Kind::Success:
        Q_EMIT signedIn();
        break;
    case AuthState::Kind::Error:
        Q_EMIT failed(s.message);
        break;
    case AuthState::Kind::OtpSent:
        Q_EMIT otpSent(s.phone);
        break;
    case AuthState::Kind::DeviceLimit:
        Q_EMIT deviceLimitReached();
        break;
    case AuthState::Kind::DeviceDeleted:
        Q_EMIT deviceDeleted();
        break;
    case AuthState::Kind::ForgotPasswordSent:
        Q_EMIT forgotPasswordSent(s.message);
        break;
    case AuthState::Kind::Initial:
    case AuthState::Kind::Loading:
        break;
    }
}

BlocTask<> AuthBloc::handleAuthFailure(QString message)
{
    if (message != UserRepository::deviceLimitCode()) {
        emitAuth(AuthState::error(fallbackMessage(message)));
        co_return;
    }
    // The refused sign-in's key is in memory only; the list is asked for with it.
    const auto users = m_userRepository;
    auto listing = users->getDevices();
    DataState<QList<Device>> devices = co_await listing;
    if (devices.isError()) {
        emitAuth(AuthState::error(fallbackMessage(devices.message)));
        co_return;
    }
    emitAuth(AuthState::deviceLimit(devices.data.value_or(QList<Device>())));
}

// Awaits a sign-in request: success, or the refusal's road (the device limit included).
template <typename Result>
BlocTask<> AuthBloc::finishSignIn(QCoro::Task<DataState<Result>> request)
{
    try {
        DataState<Result> result = co_await request;
        if (result.isSuccess()) {
            emitAuth(AuthState::success());
        } else {
            auto failure = handleAuthFailure(result.message);
            co_await failure;
        }
    } catch (const std::exception &error) {
        emitAuth(AuthState::error(textOf(error)));
    }
}

BlocTask<> AuthBloc::on(AuthLoginWithUsernameEvent event)
{
    const QString username = event.username.trimmed();
    const QString password = event.password.trimmed();
    if (username.isEmpty() || password.isEmpty()) {
        emitAuth(AuthState::error(credentialsMissingText()));
        co_return;
    }
    emitAuth(AuthState::loading());
    const auto users = m_userRepository;
    auto signingIn = finishSignIn(users->loginWithUsername(username, password));
    co_await signingIn;
}

BlocTask<> AuthBloc::on(AuthSendOtpEvent event)
{
    const QString phone = event.phone.trimmed();
    if (!isValidPhone(phone)) {
        emitAuth(AuthState::error(phoneInvalidText()));
        co_return;
    }
    emitAuth(AuthState::loading());
    const auto users = m_userRepository;
    try {
        auto request = users->sendOtp(phone);
        DataState<> result = co_await request;
        if (result.isSuccess())
            emitAuth(AuthState::otpSent(phone));
        else
            emitAuth(AuthState::error(fallbackMessage(result.message)));
    } catch (const std::exception &error) {
        emitAuth(AuthState::error(textOf(error)));
    }
}

BlocTask<> AuthBloc::on(AuthVerifyOtpEvent event)
{
    const QString code = event.code.trimmed();
    if (!isValidOtp(code)) {
        emitAuth(AuthState::error(otpInvalidText()));
        co_return;
    }
    emitAuth(AuthState::loading());
    const auto users = m_userRepository;
    auto signingIn = finishSignIn(users->verifyOtp(event.phone, code));
    co_await signingIn;
}

BlocTask<> AuthBloc::on(AuthLoginWithGoogleEvent event)
{
    const QString token = event.token.trimmed();
    if (token.isEmpty()) {
        emitAuth(AuthState::error(googleTokenMissingText()));
        co_return;
    }
    emitAuth(AuthState::loading());
    const auto users = m_userRepository;
    auto signingIn = finishSignIn(users->loginWithGoogle(token));
    co_await signingIn;
}

BlocTask<> AuthBloc::on(AuthLoginWithTokenEvent event)
{
    const QString token = event.token.trimmed();
    if (token.isEmpty()) {
        emitAuth(AuthState::error(loginTokenInvalidText()));
        co_return;
    }
    emitAuth(AuthState::loading());
    const auto users = m_userRepository;
    auto signingIn = finishSignIn(users->loginWithToken(token));
    co_await signingIn;
}

BlocTask<> AuthBloc::on(AuthRegisterEvent event)
{
    const QString email = event.email.trimmed();
    const QString username = event.username.trimmed();
    const QString password = event.password.trimmed();
    const QString phone = event.phone.trimmed();
    QString refusal;
    if (username.isEmpty())
        refusal = usernameMissingText();
    else if (email.isEmpty())
        refusal = emailMissingText();
    else if (!isValidEmail(email))
        refusal = emailInvalidText();
    else if (!phone.isEmpty() && !isValidPhone(phone))
        refusal = phoneInvalidText();
    if (!refusal.isEmpty()) {
        emitAuth(AuthState::error(refusal));
        co_return;
    }
    emitAuth(AuthState::loading());
    const auto users = m_userRepository;
    // One password field: it goes as the password and as its repetition.
    auto signingIn = finishSignIn(users->registerUser(email, username, password, password, phone));
    co_await signingIn;
}

BlocTask<> AuthBloc::on(AuthForgotPasswordEvent event)
{
    const QString email = event.email.trimmed();
    if (email.isEmpty()) {
        emitAuth(AuthState::error(emailMissingText()));
        co_return;
    }
    if (!isValidEmail(email)) {
        emitAuth(AuthState::error(emailInvalidText()));
        co_return;
    }
    emitAuth(AuthState::loading());
    const auto users = m_userRepository;
    try {
        auto request = users->sendResetPasswordEmail(email);
        DataState<> result = co_await request;
        if (result.isSuccess()) {
            const QString message = result.message.trimmed();
            emitAuth(AuthState::forgotPasswordSent(message.isEmpty() ? resetLinkSentText() : result.message));
        } else {
            emitAuth(AuthState::error(fallbackMessage(result.message)));
        }
    } catch (const std::exception &error) {
        emitAuth(AuthState::error(textOf(error)));
    }
}

BlocTask<> AuthBloc::on(AuthDeleteDeviceEvent event)
{
    emitAuth(AuthState::loading());
    const auto users = m_userRepository;
    try {
        auto request = users->deleteDevice(event.position);
        DataState<> result = co_await request;
        if (result.isSuccess())
            emitAuth(AuthState::deviceDeleted());
        else
            emitAuth(AuthState::error(fallbackMessage(result.message)));
    } catch (const std::exception &error) {
        emitAuth(AuthState::error(textOf(error)));
    }
}

void AuthBloc::loginWithUsername(const QString &username, const QString &password)
{
    add(AuthLoginWithUsernameEvent{username, password});
}
void AuthBloc::loginWithToken(const QString &token) { add(AuthLoginWithTokenEvent{token}); }
void AuthBloc::loginWithGoogle(const QString &token) { add(AuthLoginWithGoogleEvent{token}); }
void AuthBloc::sendOtp(const QString &phone) { add(AuthSendOtpEvent{phone}); }
void AuthBloc::verifyOtp(const QString &phone, const QString &code) { add(AuthVerifyOtpEvent{phone, code}); }
void AuthBloc::deleteDevice(int position) { add(AuthDeleteDeviceEvent{position}); }
void AuthBloc::registerAccount(const QString &email, const QString &username, const QString &password,
                               const QString &phone)
{
    add(AuthRegisterEvent{email, username, password, phone});
}
void AuthBloc::forgotPassword(const QString &email) { add(AuthForgotPasswordEvent{email}); }
