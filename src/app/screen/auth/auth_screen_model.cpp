/*
 * Backs the QML sign-in window: it holds the window's state, turns user actions into AuthBloc
 * events, and reacts to the bloc's otpSent, deviceDeleted and signedIn signals. Each submit
 * routine records which kind of attempt ran last (held QR token, Google flag, method), so
 * retryAfterDeviceDeleted can repeat it after a device was removed. The QR channel uses the
 * process-wide socket from SocketHelper: check_token goes out, qr_code fills the panel, and
 * api_key turns into a token login. setBloc must come first, because without a bloc every submit
 * sends nothing. After dispose, socket handlers, ticks and late signals change nothing.
 */
#include "screen/auth/auth_screen_model.h"

#include "config/google_auth_config.h"
#include "core/route_paths.h"
#include "core/router.h"
#include "core/widgets/devices_alert.h"
#include "data/remote/url_helper.h"
#include "screen/auth/bloc/auth_bloc.h"
#include "utils/deep_link_handler.h"
#include "utils/log.h"
#include "utils/socket_helper.h"
#include "utils/socket_io_client.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRandomGenerator>

#include <exception>

namespace {

// A function-local static, created on first use and shared by every model; setGoogleClientSource
// replaces it for all windows at once.
AuthScreenModel::GoogleClientSource &googleClientSource()
{
    static AuthScreenModel::GoogleClientSource source = []() -> GoogleSignInClient & {
        return GoogleAuthConfig::signIn();
    };
    return source;
}

// Same pattern for the success action; an empty std::function set by a test makes onSignedIn do
// nothing.
AuthScreenModel::SignedInAction &signedInAction()
{
    static AuthScreenModel::SignedInAction action = [] {
        Router::instance().go(RoutePath::kMain);
        DeepLinkHandler::instance().markReady();
    };
    return action;
}

// Only '0' to '9'; QChar::isDigit would also accept digits of other scripts, such as Persian ones,
// which the code boxes refuse.
bool isAsciiDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Pads to at least two places, e.g. 5 gives "05"; 100 or more keeps all its digits.
QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

AuthScreenModel::AuthScreenModel(QObject *parent) : QObject(parent)
{
    // One empty string per box, so m_otpDigits always holds kOtpLength entries and setOtpDigit can
    // index it after its range check.
    for (int i = 0; i < kOtpLength; ++i)
        m_otpDigits.append(QString());
    m_countdownTimer.setInterval(1000);
    connect(&m_countdownTimer, &QTimer::timeout, this, &AuthScreenModel::tick);
}

AuthScreenModel::~AuthScreenModel()
{
    // dispose() returns early on a second call, so an explicit dispose followed by destruction
    // does the work once.
    dispose();
}

QString AuthScreenModel::googleTokenMissingText() { return QStringLiteral("دریافت توکن گوگل ناموفق بود"); }
QString AuthScreenModel::googleFailedText() { return QStringLiteral("ورود با گوگل ناموفق بود"); }
QString AuthScreenModel::codeCopiedText() { return QStringLiteral("کد ورود کپی شد"); }

void AuthScreenModel::setGoogleClientSource(GoogleClientSource source)
{
    googleClientSource() = std::move(source);
}

void AuthScreenModel::setSignedInAction(SignedInAction action)
{
    signedInAction() = std::move(action);
}

void AuthScreenModel::setBloc(AuthBloc *bloc)
{
    // The same bloc again: returning here keeps its connections from being made twice.
    if (m_bloc == bloc)
        return;
    // The previous bloc's connections are cut first so its signals stop reaching this model; a
    // null bloc leaves the model unconnected.
    for (const auto &connection : std::as_const(m_blocConnections))
        disconnect(connection);
    m_blocConnections.clear();
    m_bloc = bloc;
    if (bloc) {
        m_blocConnections.append(connect(bloc, &AuthBloc::otpSent, this, &AuthScreenModel::onOtpSent));
        m_blocConnections.append(
            connect(bloc, &AuthBloc::deviceDeleted, this, &AuthScreenModel::retryAfterDeviceDeleted));
        m_blocConnections.append(connect(bloc, &AuthBloc::signedIn, this, &AuthScreenModel::onSignedIn));
    }
    Q_EMIT blocChanged();
}

bool AuthScreenModel::requestRunning() const
{
    // False without a bloc, so setOtpDigit may still auto-submit, but submitVerifyOtp then sends
    // nothing.
    return m_bloc && m_bloc->state().isLoading();
}

// --- tabs, methods, fields -------------------------------------------------------------------

void AuthScreenModel::selectTab(int tab)
{
    // Any value other than SignUpTab, e.g. 5 or -1, falls back to the sign-in tab.
    const int next = tab == SignUpTab ? SignUpTab : SignInTab;
    m_tab = next;
    // The QR panel opens with the sign-in tab and folds with the sign-up tab.
    setQrExpanded(next == SignInTab);
    Q_EMIT tabChanged();
}

void AuthScreenModel::selectMethod(int method)
{
    // Mobile keeps the code state; any other value means password, which resets the sent flag,
    // number and boxes so a later return to mobile starts without a sent code.
    if (method == MobileMethod) {
        m_method = MobileMethod;
        Q_EMIT methodChanged();
        return;
    }
    m_method = PasswordMethod;
    m_codeSent = false;
    m_codeNumber.clear();
    clearOtpDigits();
    Q_EMIT methodChanged();
    Q_EMIT codeChanged();
}

void AuthScreenModel::toggleTerms()
{
    m_termsAccepted = !m_termsAccepted;
    Q_EMIT termsChanged();
}

void AuthScreenModel::setSignInPasswordHidden(bool hidden)
{
    if (m_signInPasswordHidden == hidden)
        return;
    m_signInPasswordHidden = hidden;
    Q_EMIT maskingChanged();
}

void AuthScreenModel::setSignUpPasswordHidden(bool hidden)
{
    if (m_signUpPasswordHidden == hidden)
        return;
    m_signUpPasswordHidden = hidden;
    Q_EMIT maskingChanged();
}

void AuthScreenModel::setPhone(const QString &phone)
{
    if (m_phone == phone)
        return;
    m_phone = phone;
    Q_EMIT phoneChanged();
}

void AuthScreenModel::setSignUp(const QString &username, const QString &email, const QString &password,
                                const QString &phone)
{
    m_signUpUsername = username;
    m_signUpEmail = email;
    m_signUpPassword = password;
    m_signUpPhone = phone;
    Q_EMIT fieldsChanged();
}

int AuthScreenModel::setOtpDigit(int index, const QString &text)
{
    // An index outside 0..5 gives -1 and changes nothing.
    if (index < 0 || index >= kOtpLength)
        return -1;
    // One ASCII digit at most: a pasted text is not spread over the boxes, a letter is refused.
    QString digit;
    // The first ASCII digit anywhere in the text wins: "a7" gives "7", "12" gives "1".
    for (const QChar c : text) {
        if (isAsciiDigit(c)) {
            digit = c;
            break;
        }
    }
    if (!text.isEmpty() && digit.isEmpty())
        return -1; // a letter leaves the box as it was
    const bool changed = m_otpDigits.at(index) != digit;
    m_otpDigits[index] = digit;
    if (changed)
        Q_EMIT otpDigitsChanged();
    int focus = -1;
    // Focus moves forward after a digit and back after a clear: a digit in box 2 gives 3, a digit
    // in box 5 gives -1, and clearing box 0 gives -1.
    if (!digit.isEmpty() && index < kOtpLength - 1)
        focus = index + 1;
    else if (digit.isEmpty() && index > 0)
        focus = index - 1;
    bool full = true;
    for (const QString &d : std::as_const(m_otpDigits))
        full = full && !d.isEmpty();
    // Only a change submits, so retyping the same digit into full boxes does not resend, and
    // requestRunning stops a second verify while one is running.
    if (changed && full && !requestRunning())
        submitVerifyOtp();
    return focus;
}

void AuthScreenModel::clearOtpDigits()
{
    // The signal fires only when some box held a digit, so clearing boxes that are already empty
    // notifies nothing.
    bool changed = false;
    for (QString &digit : m_otpDigits) {
        changed = changed || !digit.isEmpty();
        digit.clear();
    }
    if (changed)
        Q_EMIT otpDigitsChanged();
}

// --- submit routines -------------------------------------------------------------------------

void AuthScreenModel::submitLogin()
{
    Q_EMIT dropFocus();
    // Clearing the held token and the Google flag marks a password login as the latest attempt for
    // retryAfterDeviceDeleted.
    m_heldToken.clear();
    m_lastAttemptGoogle = false;
    if (m_bloc)
        m_bloc->add(AuthLoginWithUsernameEvent{m_username, m_password});
}

void AuthScreenModel::submitSendOtp()
{
    Q_EMIT dropFocus();
    // While the resend countdown runs, the request is refused, though dropFocus has already fired.
    if (m_countdown > 0)
        return;
    m_heldToken.clear();
    m_lastAttemptGoogle = false;
    if (m_bloc)
        m_bloc->add(AuthSendOtpEvent{m_phone});
}

void AuthScreenModel::submitVerifyOtp()
{
    Q_EMIT dropFocus();
    m_heldToken.clear();
    m_lastAttemptGoogle = false;
    // Once a code was sent, the number the bloc confirmed is used rather than the field, so later
    // edits to the field do not change where the code is checked; before that, the trimmed field
    // is used.
    const QString phone = m_codeNumber.isEmpty() ? m_phone.trimmed() : m_codeNumber;
    if (m_bloc)
        m_bloc->add(AuthVerifyOtpEvent{phone, m_otpDigits.join(QString())});
}

void AuthScreenModel::submitRegister()
{
    Q_EMIT dropFocus();
    // Terms not accepted: nothing is sent and the record of the last attempt stays as it was.
    if (!m_termsAccepted)
        return;
    m_heldToken.clear();
    m_lastAttemptGoogle = false;
    if (m_bloc)
        m_bloc->add(AuthRegisterEvent{m_signUpEmail, m_signUpUsername, m_signUpPassword, m_signUpPhone});
}

void AuthScreenModel::signInWithGoogle()
{
    // The task is started and dropped; the coroutine runs on by itself, and m_googleRunning keeps
    // a second click from starting another flow.
    [[maybe_unused]] auto flow = runGoogleFlow();
}

QCoro::Task<void> AuthScreenModel::runGoogleFlow()
{
    if (m_googleRunning)
        co_return;
    // The QPointer lets the code after each co_await see that the model was destroyed while it
    // waited.
    QPointer<AuthScreenModel> self(this);
    m_googleRunning = true;
    m_lastAttemptGoogle = true;
    m_heldToken.clear();
    Q_EMIT googleChanged();

    bool failed = false;
    try {
        GoogleSignInClient &client = googleClientSource()();
        try {
            // A failed sign-out is only logged; the sign-in still goes ahead.
            auto signingOut = client.signOut();
            co_await signingOut;
        } catch (const std::exception &error) {
            qCWarning(lcUser).noquote() << "Google sign-out before sign-in failed:" << QString::fromUtf8(error.what());
        }
        auto signingIn = client.signIn();
        // A null result sends and shows nothing (no message); a result with an empty idToken shows
        // the missing-token message.
        std::optional<GoogleCredentials> credentials = co_await signingIn;
        if (credentials && !credentials->idToken.isEmpty()) {
            try {
                // The sign-out after a successful sign-in is also only logged, and the token is
                // still sent to the bloc.
                auto signingOut = client.signOut();
                co_await signingOut;
            } catch (const std::exception &error) {
                qCWarning(lcUser).noquote() << "Google sign-out after sign-in failed:" << QString::fromUtf8(error.what());
            }
            if (self && !self->m_disposed && self->m_bloc)
                self->m_bloc->add(AuthLoginWithGoogleEvent{credentials->idToken});
        } else if (credentials && self && !self->m_disposed) {
            Q_EMIT self->snackbar(googleTokenMissingText());
        }
    } catch (const std::exception &error) {
        qCWarning(lcUser).noquote() << "Google sign-in failed:" << QString::fromUtf8(error.what());
        failed = true;
    }
    // The model is gone: there is no flag left to reset and no one to notify.
    if (!self)
        co_return;
    if (failed && !self->m_disposed)
        Q_EMIT self->snackbar(googleFailedText());
    self->m_googleRunning = false;
    Q_EMIT self->googleChanged();
}

// --- reactions to the bloc -------------------------------------------------------------------

void AuthScreenModel::onOtpSent(const QString &phone)
{
    // The number the bloc confirmed replaces the field and becomes m_codeNumber; the boxes are
    // emptied and the 120-second resend cooldown starts.
    m_codeSent = true;
    m_codeNumber = phone;
    setPhone(phone);
    clearOtpDigits();
    Q_EMIT codeChanged();
    startOtpResendCooldown();
}

void AuthScreenModel::retryAfterDeviceDeleted()
{
    // Repeats the latest attempt in a fixed order: the Google flag, then a held QR token, then a
    // password login (also on mobile when no code was sent yet), and otherwise code verification
    // with the current boxes.
    if (m_lastAttemptGoogle) {
        signInWithGoogle();
        return;
    }
    if (!m_heldToken.isEmpty()) {
        if (m_bloc)
            m_bloc->add(AuthLoginWithTokenEvent{m_heldToken});
        return;
    }
    if (m_method == PasswordMethod || !m_codeSent) {
        submitLogin();
        return;
    }
    submitVerifyOtp();
}

void AuthScreenModel::onSignedIn()
{
    // After dispose, a late signedIn signal does not navigate.
    if (m_disposed)
        return;
    if (const auto &action = signedInAction())
        action();
}

// --- resend countdown ------------------------------------------------------------------------

void AuthScreenModel::startOtpResendCooldown()
{
    // Stopping first restarts the interval, so a resend in the middle of a countdown gets a full
    // 120 seconds from now.
    m_countdownTimer.stop();
    m_countdown = kResendSeconds;
    Q_EMIT countdownChanged();
    // When disposed, the value is set but the timer never starts.
    if (!m_disposed)
        m_countdownTimer.start();
}

void AuthScreenModel::tick()
{
    if (m_disposed) {
        m_countdownTimer.stop();
        return;
    }
    // At 1 the timer stops and the value lands on 0, so it never goes negative; 120 ticks take it
    // from 120 to 0.
    if (m_countdown > 1) {
        --m_countdown;
    } else {
        m_countdownTimer.stop();
        m_countdown = 0;
    }
    Q_EMIT countdownChanged();
}

void AuthScreenModel::setTickIntervalMs(int ms)
{
    m_countdownTimer.setInterval(ms);
}

QString AuthScreenModel::resendLabelFor(int seconds)
{
    const QString label = QStringLiteral("ارسال دوباره کد");
    if (seconds <= 0)
        return label;
    // E.g. 75 seconds gives the label followed by " (01:15)"; 0 or less gives the bare label.
    return label + QStringLiteral(" (") + twoDigits(seconds / 60) + QLatin1Char(':') + twoDigits(seconds % 60)
           + QLatin1Char(')');
}

// --- QR channel ------------------------------------------------------------------------------

QString AuthScreenModel::loginCodeOf(const QString &qrData)
{
    // E.g. "a/b/AB12/" gives "AB12" because empty pieces are skipped; "" or "///" gives an empty
    // code.
    const QStringList pieces = qrData.trimmed().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? QString() : pieces.last();
}

QString AuthScreenModel::randomToken()
{
    static const QString alphabet = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789");
    QString token;
    token.reserve(6);
    for (int i = 0; i < 6; ++i)
        token.append(alphabet.at(int(QRandomGenerator::system()->bounded(quint32(alphabet.size())))));
    return token;
}

std::optional<QString> AuthScreenModel::payloadText(const nlohmann::json &args, const char *key)
{
    if (!args.is_array() || args.empty())
        return std::nullopt;
    // The first argument is taken, and when that is itself a non-empty array, its first element.
    const nlohmann::json *value = &args.front();
    if (value->is_array() && !value->empty())
        value = &value->front();
    if (!value->is_object())
        return std::nullopt;
    const auto found = value->find(key);
    if (found == value->end() || found->is_null())
        return std::nullopt;
    // A value that is not a string keeps its JSON text, e.g. 42 gives "42".
    const QString text = found->is_string() ? QString::fromStdString(found->get<std::string>())
                                            : QString::fromStdString(found->dump());
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

void AuthScreenModel::setQrExpanded(bool expanded)
{
    if (m_qrExpanded == expanded)
        return;
    m_qrExpanded = expanded;
    Q_EMIT qrChanged();
}

void AuthScreenModel::setQrData(std::optional<QString> data)
{
    // Notifies on every call, even with unchanged data, so a repeated code still refreshes the
    // view.
    m_qrData = std::move(data);
    Q_EMIT qrChanged();
}

void AuthScreenModel::newToken()
{
    // Only a local change; sendCheckToken must follow before the service knows the new token.
    m_qrToken = randomToken();
    Q_EMIT qrTokenChanged();
}

void AuthScreenModel::sendCheckToken()
{
    // Without a socket nothing is sent; refreshQr connects one first.
    if (!SocketHelper::hasSocket())
        return;
    // An ordinary event: the service answers with "qr_code", not with an acknowledgement.
    SocketHelper::socket().emitEvent(QStringLiteral("check_token"),
                                     nlohmann::json::array({m_qrToken.toStdString()}));
}

void AuthScreenModel::connectSocket()
{
    if (m_disposed)
        return;
    // With no configured socket address, the QR channel stays off and no token is made.
    const QString address = UrlHelper::socketUrl.value_or(QString());
    if (address.isEmpty())
        return;
    // The token is made before connecting, so the check_token sent by the connect handler carries
    // it.
    newToken();
    SocketHelper::connect(address);
    // Remembered so that dispose closes only the socket this window opened.
    m_socket = &SocketHelper::socket();
    attachSocketHandlers(SocketHelper::socket());
}

void AuthScreenModel::attachSocketHandlers(SocketIoClient &socket)
{
    QPointer<AuthScreenModel> self(this);
    // Every handler checks this: the socket can outlive the model, and after dispose or
    // destruction its events must change nothing.
    const auto alive = [self] { return self && !self->m_disposed; };
    socket.on(QStringLiteral("connect"), [self, alive](const nlohmann::json &) {
        if (alive())
            self->sendCheckToken();
    });
    socket.on(QStringLiteral("new_token"), [self, alive](const nlohmann::json &) {
        if (!alive())
            return;
        self->newToken();
        self->sendCheckToken();
    });
    socket.on(QStringLiteral("qr_code"), [self, alive](const nlohmann::json &args) {
        if (!alive())
            return;
        const auto data = payloadText(args, "data");
        if (!data)
            return;
        // Set directly rather than through setQrExpanded, so the single qrChanged from setQrData
        // covers both changes.
        self->m_qrExpanded = true; // a new code opens a folded panel
        self->setQrData(*data);
    });
    socket.on(QStringLiteral("api_key"), [self, alive](const nlohmann::json &args) {
        if (!alive())
            return;
        const auto token = payloadText(args, "easy_login_token");
        if (!token)
            return;
        // Kept so retryAfterDeviceDeleted can resend this same token if the device limit stops the
        // login.
        self->m_heldToken = *token;
        self->m_lastAttemptGoogle = false;
        if (self->m_bloc)
            self->m_bloc->add(AuthLoginWithTokenEvent{*token});
    });
    socket.on(QStringLiteral("disconnect"), [self, alive](const nlohmann::json &) {
        // The connection is lost, so the panel drops its code rather than show one the service no
        // longer answers for.
        if (alive())
            self->setQrData(std::nullopt);
    });
}

void AuthScreenModel::refreshQr()
{
    if (m_disposed)
        return;
    // Without a socket, a refresh means a first connection, whose connect handler sends the check.
    if (!SocketHelper::hasSocket()) {
        connectSocket();
        return;
    }
    // The old code is cleared before the new token goes out, so the panel does not show a code
    // made for the previous token.
    setQrData(std::nullopt);
    newToken();
    // Queued by the client until the next connection when it is not connected now.
    sendCheckToken();
}

void AuthScreenModel::copyLoginCode()
{
    // Without a code, nothing is copied and codeCopied is not emitted.
    const QString code = loginCode();
    if (code.isEmpty())
        return;
    // The clipboard pointer is checked, and a null one means the text is not copied, but
    // codeCopied is still emitted.
    if (QClipboard *clipboard = QGuiApplication::clipboard())
        clipboard->setText(code);
    Q_EMIT codeCopied();
}

void AuthScreenModel::showDevicesAlert(QQuickItem *context)
{
    if (!m_bloc || m_disposed)
        return;
    // The dialog's callback may run after the bloc is gone; the QPointer then drops the choice.
    QPointer<AuthBloc> bloc(m_bloc);
    // Dismissed without a choice: nothing is removed and the window stays as it is.
    [[maybe_unused]] auto dialog = ::showDevicesAlert(context, m_bloc->state().devices, [bloc](int position) {
        if (bloc)
            bloc->add(AuthDeleteDeviceEvent{position});
    });
}

void AuthScreenModel::dispose()
{
    if (m_disposed)
        return;
    // Set first, so the socket handlers and ticks that run from here on do nothing.
    m_disposed = true;
    m_countdownTimer.stop();
    // Only the socket this window opened: a newer window may hold the process's socket by now.
    if (m_socket && SocketHelper::hasSocket() && &SocketHelper::socket() == m_socket.data())
        SocketHelper::disconnect();
    m_socket.clear();
}
