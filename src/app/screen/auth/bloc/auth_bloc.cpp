/*
 * Turns the sign-in window's view calls and socket messages into events, and each event's on()
 * handler updates the form or runs a request. Request handlers check the trimmed input, emit
 * Loading, await a UserRepository call, and hand the resulting road to emitAuth. emitAuth lays
 * that road over the current form, then emits the matching effect, starts the countdown, or
 * retries a refused sign-in. Form handlers go through changeForm, which copies the state, changes
 * it and emits it. m_heldToken and m_lastAttemptGoogle record the last sign-in, so that removing a
 * device can send the same sign-in again. The QR channel uses the process's shared socket and
 * remembers which socket this bloc opened, so close() disconnects only that one.
 */
#include "screen/auth/bloc/auth_bloc.h"

#include "data/remote/google_auth_config.h"
#include "core/bloc_effect.h"
#include "core/widgets/devices_alert.h"
#include "data/remote/url_helper.h"
#include "repository/user_repository.h"
#include "utils/deep_link_handler.h"
#include "utils/log.h"
#include "utils/socket_helper.h"
#include "utils/socket_io_client.h"
#include "utils/ui_timer.h"
#include "screen/home/home_routes.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <exception>

// The same category is handed to the Bloc base and used for the request-failure warnings below.
Q_LOGGING_CATEGORY(lcAuth, "zelmora.auth")

namespace {

bool matchesWhole(const QRegularExpression &pattern, const QString &text)
{
    // The text is trimmed before the match, and every pattern below is anchored with \A and \z. So
    // " 09123456789 " passes the phone check, but "x09123456789" fails it.
    return pattern.match(text.trimmed()).hasMatch();
}

// A failure of our own, not the service's answer: the detail goes to the log, the user is told the
// general text.
QString textOf(const std::exception &error)
{
    qCWarning(lcAuth).noquote() << "request failed:" << QString::fromUtf8(error.what());
    return AuthBloc::generalErrorText();
}

AuthBloc::GoogleClientSource defaultGoogleClientSource()
{
    // The client is looked up on each call, when a Google flow starts, not when the source is set.
    return []() -> GoogleSignInClient & { return GoogleAuthConfig::signIn(); };
}

AuthBloc::GoogleClientSource &googleClientSource()
{
    // A function-local static, so a single source is shared by every AuthBloc in the process.
    // Changing it affects only flows that start afterwards.
    static AuthBloc::GoogleClientSource source = defaultGoogleClientSource();
    return source;
}

bool isAsciiDigit(QChar c)
{
    // Only '0' to '9' count; digits from other scripts are treated like letters.
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The one ASCII digit a box keeps of `text`: a pasted text is not spread over the boxes. Nothing when
// the text holds no digit.
std::optional<QString> boxDigit(const QString &text)
{
    // The first ASCII digit wins: "a7 3" keeps "7". An empty text gives an empty string, which
    // clears the box. A text with no digit, such as "x", gives nullopt, and the box keeps what it
    // had.
    for (const QChar c : text) {
        if (isAsciiDigit(c))
            return QString(c);
    }
    if (text.isEmpty())
        return QString();
    return std::nullopt;
}

} // namespace

// The timer comes from the current UiTimerSource and is parented to this bloc.
AuthBloc::AuthBloc(std::shared_ptr<UserRepository> userRepository, QObject *parent)
    : Bloc(AuthState::initial(), lcAuth(), parent), m_userRepository(std::move(userRepository)),
      m_countdownTimer(UiTimerSource::current().createTimer(this))
{
    // Lent to QML by the route, which closes and deletes it.
    QQmlEngine::setObjectOwnership(this, QQmlEngine::CppOwnership);
    // Each timeout goes through the event queue like any other event, so it is dropped once the
    // bloc is closed.
    connect(m_countdownTimer, &UiTimer::timeout, this, [this] { add(AuthCountdownTicked{}); });
    // A second press while the browser flow runs does nothing.
    setPolicy<AuthGoogleRequested>(HandlerPolicy::Droppable);
}

AuthBloc::~AuthBloc()
{
    // close() can run twice, first from dispose() and then here. On the second run the socket
    // pointer is already cleared, so the socket is not touched again.
    AuthBloc::close();
}

void AuthBloc::close()
{
    // Closed first: the socket's disconnect calls this bloc's handlers back, which then change nothing.
    Bloc::close();
    // QPointer becomes null if the timer was already deleted, so stop() is never called on a dead
    // object.
    if (m_countdownTimer)
        m_countdownTimer->stop();
    // Only the socket this window opened: a newer window may hold the process's socket by now.
    if (m_socket && SocketHelper::hasSocket() && &SocketHelper::socket() == m_socket.data())
        SocketHelper::disconnect();
    // Cleared so that a later close() or destructor leaves the process's socket alone.
    m_socket.clear();
}

void AuthBloc::setGoogleClientSource(GoogleClientSource source)
{
    // An empty std::function puts back the default GoogleAuthConfig source.
    googleClientSource() = source ? std::move(source) : defaultGoogleClientSource();
}

// Fixed user-facing texts. The handlers below put them in error states or message effects.
QString AuthBloc::credentialsMissingText() { return QStringLiteral("نام کاربری و رمز عبور را وارد کنید"); }
QString AuthBloc::phoneInvalidText() { return QStringLiteral("شماره موبایل باید با ۰۹ شروع شود و ۱۱ رقم باشد"); }
QString AuthBloc::otpInvalidText() { return QStringLiteral("کد تأیید باید ۶ رقم باشد"); }
QString AuthBloc::googleTokenMissingText() { return QStringLiteral("دریافت توکن گوگل ناموفق بود"); }
QString AuthBloc::googleFailedText() { return QStringLiteral("ورود با گوگل ناموفق بود"); }
QString AuthBloc::codeCopiedText() { return QStringLiteral("کد ورود کپی شد"); }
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
    // "09" followed by nine digits, eleven characters in all. For example, "09123456789" passes
    // and "9123456789" fails.
    static const QRegularExpression pattern(QStringLiteral(R"(\A09[0-9]{9}\z)"));
    return matchesWhole(pattern, text);
}

bool AuthBloc::isValidOtp(const QString &text)
{
    // The count of six is written into the pattern, separately from kOtpLength.
    static const QRegularExpression pattern(QStringLiteral(R"(\A[0-9]{6}\z)"));
    return matchesWhole(pattern, text);
}

QString AuthBloc::fallbackMessage(const QString &text)
{
    const QString trimmed = text.trimmed();
    // A blank or whitespace-only service message becomes the general error text, so the user never
    // sees an empty error.
    return trimmed.isEmpty() ? generalErrorText() : trimmed;
}

void AuthBloc::dispatch(AuthEvent event)
{
    // Each variant alternative is moved into its own on() overload. A new event type without an
    // on() overload stops this from compiling.
    std::visit([this](auto &e) { on(std::move(e)); }, event);
}

void AuthBloc::emitAuth(AuthState road)
{
    // The road's kind and data sit over the current form fields, so typed text survives a Loading
    // or Error state.
    AuthState next = state().withRoad(road);
    if (road.isOtpSent()) {
        // The field shows the number the code went to; the boxes start empty; another code waits.
        next.codeSent = true;
        next.codeNumber = road.phone;
        next.mobile = road.phone;
        next.otpDigits = QStringList(kOtpLength, QString());
        next.countdown = kResendSeconds;
    }
    // Acted on as emitted. Only live handlers get here (a closed bloc's end at their wait), and the
    // effects go nowhere once the view has closed the bloc.
    const AuthState s = next;
    emitState(std::move(next));
    switch (s.kind) {
    case AuthState::Kind::Success:
        // The view leaves for the main page; pending deep links act once it is there.
        emitEffect(BlocEffect::navigate(RoutePath::kMain));
        DeepLinkHandler::instance().markReady();
        break;
    case AuthState::Kind::Error:
        emitEffect(BlocEffect::message(s.message, true));
        break;
    case AuthState::Kind::OtpSent:
        // This starts the 120-second resend wait. Each timeout lowers countdown by one in
        // AuthCountdownTicked, which stops the timer at the last tick.
        m_countdownTimer->start(1000, true);
        break;
    case AuthState::Kind::DeviceDeleted:
        // Runs synchronously while this state is being emitted. Each retry path only queues an
        // event.
        retryAfterDeviceDeleted();
        break;
    case AuthState::Kind::ForgotPasswordSent:
        emitEffect(BlocEffect::done(s.message));
        break;
    case AuthState::Kind::DeviceLimit:
    // The device list now lives in the DeviceLimit state, and showDevicesAlert reads it from
    // there.
    case AuthState::Kind::Initial:
    case AuthState::Kind::Loading:
        break;
    }
}

BlocTask<> AuthBloc::handleAuthFailure(QString message)
{
    // Only the exact device-limit code takes the device road. Any other text, including an empty
    // one, becomes an error through fallbackMessage.
    if (message != UserRepository::deviceLimitCode()) {
        emitAuth(AuthState::error(fallbackMessage(message)));
        co_return;
    }
    // The refused sign-in's key is in memory only; the list is asked for with it.
    const auto users = m_userRepository;
    auto listing = users->getDevices();
    // There is no try here: an exception from getDevices reaches finishSignIn's catch, which turns
    // it into the general error.
    DataState<QList<Device>> devices = co_await listing;
    if (devices.isError()) {
        emitAuth(AuthState::error(fallbackMessage(devices.message)));
        co_return;
    }
    // A successful listing with no data still reaches DeviceLimit, with an empty list.
    emitAuth(AuthState::deviceLimit(devices.data.value_or(QList<Device>())));
}

// Awaits a sign-in request: success, or the refusal's road (the device limit included).
template <typename Result>
BlocTask<> AuthBloc::finishSignIn(QCoro::Task<DataState<Result>> request)
{
    // The try covers the request and the failure handling, so an exception from either ends in one
    // error state.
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
    // Both fields are trimmed, so leading or trailing spaces in the password are not sent.
    const QString username = event.username.trimmed();
    const QString password = event.password.trimmed();
    if (username.isEmpty() || password.isEmpty()) {
        emitAuth(AuthState::error(credentialsMissingText()));
        co_return;
    }
    emitAuth(AuthState::loading());
    const auto users = m_userRepository;
    // The repository call is made here; finishSignIn only awaits the task it returns.
    auto signingIn = finishSignIn(users->loginWithUsername(username, password));
    co_await signingIn;
}

BlocTask<> AuthBloc::on(AuthSendOtpEvent event)
{
    // On success, emitAuth copies this trimmed number into codeNumber and mobile.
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
    // Only the code is checked here; event.phone is passed on as it came.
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
    // A token that is empty after trimming never reaches the repository.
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
    // An empty QR or deep-link token gets its own text, separate from the Google one.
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
    // The first failing check sets the message and the rest are skipped. For example, an empty
    // username with a bad email reports only the username. An empty phone passes, because the
    // phone is optional.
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
            // The trimmed message only decides whether the service sent any text. When it did, the
            // untrimmed message is shown.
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
    // The position goes to the repository unchecked. Success emits DeviceDeleted, which makes
    // emitAuth retry the refused sign-in.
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
    // These view entry points only queue events; validation happens in the matching on() handler.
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

// --- the form --------------------------------------------------------------------------------

void AuthBloc::on(AuthTabSelected event)
{
    // Any value other than SignUpTab falls back to the sign-in tab, so selectTab(5) behaves like
    // selectTab(0).
    const int tab = event.tab == SignUpTab ? SignUpTab : SignInTab;
    changeForm([tab](AuthState &s) {
        s.tab = tab;
        // The QR panel opens with the sign-in tab and folds with the sign-up tab.
        s.qrExpanded = tab == SignInTab;
    });
}

void AuthBloc::on(AuthMethodSelected event)
{
    // Any value other than MobileMethod means the password method.
    const bool mobile = event.method == MobileMethod;
    changeForm([mobile](AuthState &s) {
        s.method = mobile ? MobileMethod : PasswordMethod;
        if (mobile)
            return;
        // Leaving the mobile method drops the sent-code state and empties the boxes. The resend
        // countdown keeps running.
        s.codeSent = false;
        s.codeNumber.clear();
        s.otpDigits = QStringList(kOtpLength, QString());
    });
}

void AuthBloc::on(AuthTermsToggled)
{
    changeForm([](AuthState &s) { s.termsAccepted = !s.termsAccepted; });
}

void AuthBloc::on(AuthPasswordMasked event)
{
    // The signUp flag decides which of the two password fields is masked or shown.
    changeForm([event](AuthState &s) { (event.signUp ? s.signUpPasswordHidden : s.signInPasswordHidden) = event.hidden; });
}

void AuthBloc::on(AuthQrExpanded event)
{
    changeForm([event](AuthState &s) { s.qrExpanded = event.expanded; });
}

void AuthBloc::on(AuthFieldEdited event)
{
    // Capturing by reference is fine because changeForm runs the change at once. The event's text
    // is moved into the chosen field.
    changeForm([&event](AuthState &s) {
        // Each enumerator has a case. A new enumerator needs one too, or field stays null.
        QString *field = nullptr;
        switch (event.field) {
        case AuthFieldEdited::Username: field = &s.username; break;
        case AuthFieldEdited::Password: field = &s.password; break;
        case AuthFieldEdited::Mobile: field = &s.mobile; break;
        case AuthFieldEdited::SignUpUsername: field = &s.signUpUsername; break;
        case AuthFieldEdited::SignUpEmail: field = &s.signUpEmail; break;
        case AuthFieldEdited::SignUpPassword: field = &s.signUpPassword; break;
        case AuthFieldEdited::SignUpPhone: field = &s.signUpPhone; break;
        }
        *field = std::move(event.text);
    });
}

void AuthBloc::setSignUp(const QString &username, const QString &email, const QString &password, const QString &phone)
{
    // Four separate events, so four states are emitted, one per field, in this order.
    add(AuthFieldEdited{AuthFieldEdited::SignUpUsername, username});
    add(AuthFieldEdited{AuthFieldEdited::SignUpEmail, email});
    add(AuthFieldEdited{AuthFieldEdited::SignUpPassword, password});
    add(AuthFieldEdited{AuthFieldEdited::SignUpPhone, phone});
}

int AuthBloc::focusAfter(int index, const QString &text)
{
    // An index outside the boxes moves the focus nowhere.
    if (index < 0 || index >= kOtpLength)
        return -1;
    const std::optional<QString> digit = boxDigit(text);
    if (!digit)
        return -1; // a letter leaves the box as it was
    // A digit in box 2 moves the focus to 3, and a digit in the last box (5) gives -1. A clear in
    // box 3 moves it back to 2, a clear in box 0 gives -1, and a letter gives -1.
    if (!digit->isEmpty() && index < kOtpLength - 1)
        return index + 1;
    if (digit->isEmpty() && index > 0)
        return index - 1;
    return -1;
}

int AuthBloc::setOtpDigit(int index, const QString &text)
{
    // The focus comes from the text alone, not from the state, because the queued edit may not
    // have run yet.
    add(AuthOtpDigitEdited{index, text});
    return focusAfter(index, text);
}

void AuthBloc::on(AuthOtpDigitEdited event)
{
    if (event.index < 0 || event.index >= kOtpLength)
        return;
    const std::optional<QString> digit = boxDigit(event.text);
    // An unchanged box emits nothing and does not re-submit a code that is already full.
    if (!digit || state().otpDigits.at(event.index) == *digit)
        return;
    // The full check below reads state() after this emit, so it sees the new digit.
    changeForm([&](AuthState &s) { s.otpDigits[event.index] = *digit; });
    bool full = true;
    for (const QString &d : state().otpDigits)
        full = full && !d.isEmpty();
    // While Loading, a full code is not sent a second time.
    if (full && !requestRunning())
        add(AuthVerifyOtpSubmitted{});
}

void AuthBloc::on(AuthOtpCleared)
{
    // Boxes that are already empty emit no new state.
    if (state().otpDigits.join(QString()).isEmpty())
        return;
    changeForm([](AuthState &s) { s.otpDigits = QStringList(kOtpLength, QString()); });
}

void AuthBloc::on(AuthCountdownTicked)
{
    // A countdown of 1 becomes 0 and stops the timer, so a start at 120 takes 120 ticks. A tick
    // that arrives at 0 leaves 0.
    const bool last = state().countdown <= 1;
    if (last)
        m_countdownTimer->stop();
    changeForm([last](AuthState &s) { s.countdown = last ? 0 : s.countdown - 1; });
}

// --- submit routines -------------------------------------------------------------------------

void AuthBloc::forgetAttempt()
{
    // Clearing these makes a device-limit retry fall back to the form's own sign-in.
    m_heldToken.clear();
    m_lastAttemptGoogle = false;
}

void AuthBloc::on(AuthLoginSubmitted)
{
    emitEffect(BlocEffect::done()); // the fields let the keyboard focus go
    forgetAttempt();
    add(AuthLoginWithUsernameEvent{state().username, state().password});
}

void AuthBloc::on(AuthSendOtpSubmitted)
{
    emitEffect(BlocEffect::done());
    // While the countdown runs, the resend is refused, but the done effect has already gone out.
    if (state().countdown > 0)
        return;
    forgetAttempt();
    add(AuthSendOtpEvent{state().mobile});
}

void AuthBloc::on(AuthVerifyOtpSubmitted)
{
    emitEffect(BlocEffect::done());
    forgetAttempt();
    const AuthState &s = state();
    // codeNumber is the number the code was sent to, so a later edit of the mobile field does not
    // change which number is verified.
    const QString phone = s.codeNumber.isEmpty() ? s.mobile.trimmed() : s.codeNumber;
    add(AuthVerifyOtpEvent{phone, s.otpDigits.join(QString())});
}

void AuthBloc::on(AuthRegisterSubmitted)
{
    emitEffect(BlocEffect::done());
    const AuthState &s = state();
    // Unaccepted terms end the submit after the done effect, with no message.
    if (!s.termsAccepted)
        return;
    forgetAttempt();
    add(AuthRegisterEvent{s.signUpEmail, s.signUpUsername, s.signUpPassword, s.signUpPhone});
}

BlocTask<> AuthBloc::on(AuthGoogleRequested)
{
    // Set before the flow starts, so a device-limit refusal of this sign-in is retried through
    // Google again.
    m_lastAttemptGoogle = true;
    m_heldToken.clear();
    changeForm([](AuthState &s) { s.googleRunning = true; });

    bool failed = false;
    try {
        GoogleSignInClient &client = googleClientSource()();
        try {
            // A failed sign-out is logged and does not stop the sign-in that follows.
            auto signingOut = client.signOut();
            co_await signingOut;
        } catch (const std::exception &error) {
            qCWarning(lcUser).noquote() << "Google sign-out before sign-in failed:" << QString::fromUtf8(error.what());
        }
        auto signingIn = client.signIn();
        std::optional<GoogleCredentials> credentials = co_await signingIn;
        // A token starts the service sign-in. Credentials without a token show the missing-token
        // text. No credentials show nothing.
        if (credentials && !credentials->idToken.isEmpty()) {
            try {
                auto signingOut = client.signOut();
                co_await signingOut;
            } catch (const std::exception &error) {
                qCWarning(lcUser).noquote() << "Google sign-out after sign-in failed:" << QString::fromUtf8(error.what());
            }
            add(AuthLoginWithGoogleEvent{credentials->idToken});
        } else if (credentials) {
            emitEffect(BlocEffect::message(googleTokenMissingText(), true));
        }
    } catch (const std::exception &error) {
        qCWarning(lcUser).noquote() << "Google sign-in failed:" << QString::fromUtf8(error.what());
        // The message is emitted after the catch, and googleRunning is reset below on every path,
        // because each exception is caught.
        failed = true;
    }
    if (failed)
        emitEffect(BlocEffect::message(googleFailedText(), true));
    changeForm([](AuthState &s) { s.googleRunning = false; });
}

void AuthBloc::retryAfterDeviceDeleted()
{
    // The first rule that fits wins: Google, then a held QR token, then the form's method.
    if (m_lastAttemptGoogle) {
        signInWithGoogle();
        return;
    }
    if (!m_heldToken.isEmpty()) {
        add(AuthLoginWithTokenEvent{m_heldToken});
        return;
    }
    // With the password method, or before any code was sent, the username form is submitted again.
    // Otherwise the code in the boxes is sent again.
    if (state().method == PasswordMethod || !state().codeSent) {
        submitLogin();
        return;
    }
    submitVerifyOtp();
}

// --- QR channel ------------------------------------------------------------------------------

QString AuthBloc::randomToken()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString token;
    token.reserve(6);
    for (int i = 0; i < 6; ++i)
        token.append(alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))));
    return token;
}

std::optional<QString> AuthBloc::payloadText(const nlohmann::json &args, const char *key)
{
    // The accepted shapes: [{"data":"x"}] and [[{"data":"x"}]] both give "x", and {"data":5} gives
    // "5". A null value, or an empty string, gives nothing.
    if (!args.is_array() || args.empty())
        return std::nullopt;
    const nlohmann::json *value = &args.front();
    if (value->is_array() && !value->empty())
        value = &value->front();
    if (!value->is_object())
        return std::nullopt;
    const auto found = value->find(key);
    if (found == value->end() || found->is_null())
        return std::nullopt;
    // A value that is not a string is sent as its JSON text.
    const QString text = found->is_string() ? QString::fromStdString(found->get<std::string>())
                                            : QString::fromStdString(found->dump());
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void AuthBloc::newToken()
{
    const QString token = randomToken();
    // Kept in the state so that sendCheckToken sends the same token the panel shows.
    changeForm([&token](AuthState &s) { s.qrToken = token; });
}

void AuthBloc::sendCheckToken()
{
    if (!SocketHelper::hasSocket())
        return;
    // An ordinary event: the service answers with "qr_code", not with an acknowledgement.
    SocketHelper::socket().emitEvent(QStringLiteral("check_token"),
                                     nlohmann::json::array({state().qrToken.toStdString()}));
}

void AuthBloc::on(AuthQrChannelOpened)
{
    // Without a socket address no token is made and the channel stays closed.
    const QString address = UrlHelper::socketUrl.value_or(QString());
    if (address.isEmpty())
        return;
    newToken();
    SocketHelper::connect(address);
    // Remembered so that close() disconnects only the socket this bloc opened.
    m_socket = &SocketHelper::socket();
    attachSocketHandlers(SocketHelper::socket());
}

void AuthBloc::attachSocketHandlers(SocketIoClient &socket)
{
    // The process's socket may outlive this bloc; what it says becomes an event, which a closed bloc
    // ignores.
    const auto said = [send = sender<AuthQrChannelSaid>()](AuthQrChannelSaid::Kind kind, QString text = {}) {
        send(AuthQrChannelSaid{kind, std::move(text)});
    };
    // Each connection, including a reconnection, sends the current token again.
    socket.on(QStringLiteral("connect"), [said](const nlohmann::json &) { said(AuthQrChannelSaid::Connected); });
    socket.on(QStringLiteral("new_token"), [said](const nlohmann::json &) { said(AuthQrChannelSaid::NewToken); });
    socket.on(QStringLiteral("qr_code"), [said](const nlohmann::json &args) {
        // A qr_code message without a usable "data" value is ignored.
        if (const auto data = payloadText(args, "data"))
            said(AuthQrChannelSaid::QrCode, *data);
    });
    socket.on(QStringLiteral("api_key"), [said](const nlohmann::json &args) {
        if (const auto token = payloadText(args, "easy_login_token"))
            said(AuthQrChannelSaid::EasyLoginToken, *token);
    });
    socket.on(QStringLiteral("disconnect"), [said](const nlohmann::json &) { said(AuthQrChannelSaid::Disconnected); });
}

void AuthBloc::on(AuthQrChannelSaid event)
{
    switch (event.kind) {
    case AuthQrChannelSaid::Connected:
        sendCheckToken();
        break;
    case AuthQrChannelSaid::NewToken:
        newToken();
        sendCheckToken();
        break;
    case AuthQrChannelSaid::QrCode:
        changeForm([&event](AuthState &s) {
            s.qrExpanded = true; // a new code opens a folded panel
            s.qrData = event.text;
            s.hasQrData = true;
        });
        break;
    case AuthQrChannelSaid::EasyLoginToken:
        // Held so that a device-limit refusal of this token can be retried with it.
        m_heldToken = event.text;
        m_lastAttemptGoogle = false;
        add(AuthLoginWithTokenEvent{event.text});
        break;
    case AuthQrChannelSaid::Disconnected:
        changeForm([](AuthState &s) {
            s.qrData.clear();
            s.hasQrData = false;
        });
        break;
    }
}

void AuthBloc::on(AuthQrRefreshed)
{
    if (!SocketHelper::hasSocket()) {
        // Without a socket, this opens the channel at once, by a direct call rather than through
        // the queue.
        on(AuthQrChannelOpened{});
        return;
    }
    // The old code is hidden until the service answers the new token.
    changeForm([](AuthState &s) {
        s.qrData.clear();
        s.hasQrData = false;
    });
    newToken();
    // Queued by the client until the next connection when it is not connected now.
    sendCheckToken();
}

void AuthBloc::copyLoginCode()
{
    const QString code = state().loginCode();
    // With no code there is nothing to copy and no message.
    if (code.isEmpty())
        return;
    // The clipboard pointer is checked before use.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(code);
    emitEffect(BlocEffect::message(codeCopiedText(), false));
}

void AuthBloc::showDevicesAlert(QQuickItem *context)
{
    // A choice becomes an AuthDeleteDeviceEvent. On success that event emits DeviceDeleted, and
    // emitAuth then retries the refused sign-in.
    whileOpen([&] {
        // Dismissed without a choice: nothing is removed and the window stays as it is.
        [[maybe_unused]] auto dialog = ::showDevicesAlert(
            context, state().devices,
            [send = sender<AuthDeleteDeviceEvent>()](int position) { send(AuthDeleteDeviceEvent{position}); });
    });
}
