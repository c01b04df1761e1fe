/*
 * Turns the account calls of UserApiService into DataState results and keeps the signed-in account
 * in three places: the stored preferences, the in-memory TempDb, and the four watch tables that a
 * local sign-out empties. The four sign-in paths share signIn, which catches every exception, and
 * then _completeLogin. That step keeps the key, stores it, loads the profile through _getUserData,
 * and only then marks the session signed in. Profile edits go to the server first and reach the
 * preferences only after it accepts them. Refusals by the service keep its message; thrown
 * failures are logged and shown as the general text.
 */
#include "repository/user_repository.h"

#include "data/local/database/watch_dao.h"
#include "data/local/database/watched_episode_dao.h"
#include "data/local/database/watched_movie_dao.h"
#include "data/local/database/watching_episode_dao.h"
#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "repository/repository_result.h"

#include <QFileInfo>
#include <QMimeDatabase>
#include <QtGlobal>

#include <exception>
#include "utils/log.h"

namespace {

// Operations whose result is not used answer a success without data.
DataState<> withoutData(const ApiResponse<std::monostate> &response)
{
    // Only the status and message are looked at, and a success's message is dropped, unlike
    // sendResetPasswordEmail, which passes it on.
    if (response.status)
        return DataSuccess<>();
    return DataError<>(response.message);
}

// A failure of our own (the keyring, the preferences file), not the service's answer: the detail goes
// to the log, the user is told the general text.
QString failureText(const char *step, const std::exception &error)
{
    // The exception's what() text, read as UTF-8, reaches the log only; the returned value is the
    // same general text for every step, so callers cannot tell the steps apart.
    qCWarning(lcUser).noquote() << step << "failed:" << QString::fromUtf8(error.what());
    return UserRepository::generalErrorText();
}

// Counterpart for the catch (...) blocks, where no message can be read from the exception, so the
// step name is all the log gets.
QString unknownFailureText(const char *step)
{
    qCWarning(lcUser).noquote() << step << "failed with an exception of unknown type";
    return UserRepository::generalErrorText();
}

} // namespace

// Both failure helpers above return this, so every thrown failure in this file reads the same to
// the user, except in the avatar upload, which has its own text.
QString UserRepository::generalErrorText()
{
    return QStringLiteral("خطایی رخ داده است");
}

UserRepository::UserRepository(std::shared_ptr<UserApiService> api,
                               std::shared_ptr<SharedPreferenceHelper> preferences,
                               std::shared_ptr<WatchDao> watchDao,
                               std::shared_ptr<WatchedEpisodeDao> watchedEpisodeDao,
                               std::shared_ptr<WatchedMovieDao> watchedMovieDao,
                               std::shared_ptr<WatchingEpisodeDao> watchingEpisodeDao,
                               std::shared_ptr<TempDb> tempDb)
    : m_api(std::move(api))
    , m_preferences(std::move(preferences))
    , m_watchDao(std::move(watchDao))
    , m_watchedEpisodeDao(std::move(watchedEpisodeDao))
    , m_watchedMovieDao(std::move(watchedMovieDao))
    , m_watchingEpisodeDao(std::move(watchingEpisodeDao))
    , m_tempDb(std::move(tempDb))
{
}

// Used whenever a sign-in answer carries no body, and by registerUser also when the returned key
// is an empty string.
QString UserRepository::emptyLoginText() { return QStringLiteral("پاسخ ورود خالی است"); }
QString UserRepository::emptyUserDataText() { return QStringLiteral("پاسخ اطلاعات کاربر خالی است"); }
QString UserRepository::invalidImageText() { return QStringLiteral("فایل تصویر معتبر نیست"); }
QString UserRepository::avatarErrorText()
{
    return QStringLiteral("مشکلی پیش آمد لطفا مجدد امتحان کنید\nError Code: 41");
}
QString UserRepository::deviceLimitCode() { return QStringLiteral("device_limit"); }

// Sent with each sign-in and registration request below; the values are fixed and are not read
// from the running system.
UserApiService::DeviceInfo UserRepository::_getDeviceInfo()
{
    return {QStringLiteral("MacOS"), QStringLiteral("1.0.0")};
}

// --- sign-in -------------------------------------------------------------------------------

QCoro::Task<DataState<AuthResponse>> UserRepository::signIn(QCoro::Task<ApiResponse<AuthResponse>> request)
{
    // The try covers both the awaited request and _completeLogin. An exception from the network
    // layer or from the key write there therefore ends as a DataError with the general text
    // instead of leaving the coroutine.
    try {
        ApiResponse<AuthResponse> response = co_await std::move(request);
        // A refusal by the service keeps its own message, and only a success goes on to store
        // anything.
        if (!response.status)
            co_return DataError<AuthResponse>(response.message);
        DataState<AuthResponse> outcome = co_await _completeLogin(std::move(response.result));
        co_return outcome;
    } catch (const std::exception &error) {
        co_return DataError<AuthResponse>(failureText("login", error));
    } catch (...) {
        co_return DataError<AuthResponse>(unknownFailureText("login"));
    }
}

QCoro::Task<DataState<AuthResponse>> UserRepository::loginWithUsername(QString username, QString password)
{
    // The four entry points differ only in the request they build; the handling of its answer is
    // shared through signIn.
    return signIn(m_api->login(std::move(username), std::move(password), _getDeviceInfo()));
}

QCoro::Task<DataState<AuthResponse>> UserRepository::verifyOtp(QString phone, QString code)
{
    return signIn(m_api->verifyOtp(std::move(phone), std::move(code), _getDeviceInfo()));
}

QCoro::Task<DataState<AuthResponse>> UserRepository::loginWithGoogle(QString token)
{
    return signIn(m_api->loginWithGoogle(std::move(token), _getDeviceInfo()));
}

QCoro::Task<DataState<AuthResponse>> UserRepository::loginWithToken(QString token)
{
    return signIn(m_api->easyLogin(std::move(token), _getDeviceInfo()));
}

QCoro::Task<DataState<AuthResponse>> UserRepository::_completeLogin(std::optional<AuthResponse> response)
{
    // A success with no body counts as a failure, so nothing is written for it.
    if (!response)
        co_return DataError<AuthResponse>(emptyLoginText());
    m_tempDb->apiKey = response->apiKey;
    // The key is kept in memory only: the device list and removal that follow are sent with it.
    if (response->deviceLimit)
        co_return DataError<AuthResponse>(deviceLimitCode());
    // Reached only when the device limit did not apply, so a refused sign-in never leaves the key
    // in the preferences. A throw here propagates to signIn's catch.
    co_await m_preferences->setApiKey(response->apiKey);
    const DataState<> userData = co_await _getUserData();
    // If the profile cannot be loaded, the key stays in TempDb and the preferences, but isLoggedIn
    // is not set, so the session does not count as signed in.
    if (userData.isError())
        co_return DataError<AuthResponse>(userData.message);
    // Set last, after the key and profile are in place, so anything reading the flag afterwards
    // finds them already written.
    m_tempDb->isLoggedIn.set(true);
    co_return DataSuccess<AuthResponse>(std::move(response));
}

QCoro::Task<DataState<QString>> UserRepository::registerUser(QString email, QString username, QString password,
                                                             QString rePassword, QString phone)
{
    try {
        const ApiResponse<QString> response = co_await m_api->registerUser(
            std::move(email), std::move(username), std::move(password), std::move(rePassword), std::move(phone),
            _getDeviceInfo());
        if (!response.status)
            co_return DataError<QString>(response.message);
        // An empty key string counts as no answer and gives the same text as an empty login body.
        if (!response.result || response.result->isEmpty())
            co_return DataError<QString>(emptyLoginText());
        // Same order as _completeLogin but without a device-limit check: memory first, then the
        // preferences, then the profile, then the signed-in flag.
        const QString key = *response.result;
        m_tempDb->apiKey = key;
        co_await m_preferences->setApiKey(key);
        const DataState<> userData = co_await _getUserData();
        if (userData.isError())
            co_return DataError<QString>(userData.message);
        m_tempDb->isLoggedIn.set(true);
        co_return DataSuccess<QString>(key);
    } catch (const std::exception &error) {
        co_return DataError<QString>(failureText("login by key", error));
    } catch (...) {
        co_return DataError<QString>(unknownFailureText("login by key"));
    }
}

QCoro::Task<DataState<>> UserRepository::sendOtp(QString phone)
{
    const auto response = co_await m_api->sendOtp(std::move(phone));
    co_return withoutData(response);
}

QCoro::Task<DataState<>> UserRepository::sendResetPasswordEmail(QString email)
{
    const auto response = co_await m_api->forgotPassword(std::move(email));
    if (response.status)
        co_return DataSuccess<>(std::nullopt, response.message);
    co_return DataError<>(response.message);
}

QCoro::Task<DataState<AuthResponse>> UserRepository::tvRemoteLogin(QString code)
{
    auto response = co_await m_api->tvRemoteLogin(std::move(code));
    if (!response.status)
        co_return DataError<AuthResponse>(response.message);
    // The empty-body check comes before the device-limit check, and neither path writes the key
    // anywhere, unlike _completeLogin.
    if (!response.result)
        co_return DataError<AuthResponse>(emptyLoginText());
    if (response.result->deviceLimit)
        co_return DataError<AuthResponse>(deviceLimitCode());
    co_return DataSuccess<AuthResponse>(std::move(response.result));
}

// --- user data and the local account -------------------------------------------------------

QCoro::Task<DataState<>> UserRepository::_getUserData()
{
    try {
        auto response = co_await m_api->getUserData();
        if (!response.status)
            co_return DataError<>(response.message);
        if (!response.result)
            co_return DataError<>(emptyUserDataText());
        const UserData data = std::move(*response.result);
        // An answer without VIP details resets the in-memory value to a default VipInfo rather
        // than keeping the previous account's.
        m_tempDb->vipInfo.set(data.vipInfo.value_or(VipInfo{}));
        m_tempDb->username.set(data.username);
        m_tempDb->avatar.set(data.avatar);
        // TempDb is updated before the preferences, so a write that throws partway leaves memory
        // current and only some stored fields updated; the catch then reports the general text.
        co_await m_preferences->setUsername(data.username);
        co_await m_preferences->setAvatar(data.avatar);
        co_await m_preferences->setEmail(data.email);
        co_await m_preferences->setFirstName(data.firstName);
        co_await m_preferences->setLastName(data.lastName);
        co_await m_preferences->setNickname(data.nickname);
        co_await m_preferences->setPhone(data.phone);
        co_await m_preferences->setCity(data.city);
        co_await m_preferences->setDescription(data.description);
        co_return DataSuccess<>();
    } catch (const std::exception &error) {
        co_return DataError<>(failureText("saving the user data", error));
    } catch (...) {
        co_return DataError<>(unknownFailureText("saving the user data"));
    }
}

QCoro::Task<bool> UserRepository::refreshUserData()
{
    // The outcome collapses to a flag, so the failure message is not available to the caller.
    const DataState<> outcome = co_await _getUserData();
    co_return outcome.isSuccess();
}

QCoro::Task<void> UserRepository::_clearLocalSession()
{
    // Every step runs even when an earlier one failed, so the run always ends signed out.
    // A failed step is not reported: the application logs nothing of its own here.
    [[maybe_unused]] const auto episodes = co_await m_watchedEpisodeDao->deleteAll();
    [[maybe_unused]] const auto watchData = co_await m_watchDao->deleteAll();
    [[maybe_unused]] const auto watching = co_await m_watchingEpisodeDao->deleteAll();
    [[maybe_unused]] const auto movies = co_await m_watchedMovieDao->deleteAll();
    try {
        co_await m_preferences->clearAuthData();
    } catch (const std::exception &) {
    }
    // The in-memory values are reset last, after the tables and preferences have been dealt with,
    // so the signed-out flag is set only once those steps are done.
    m_tempDb->apiKey.clear();
    m_tempDb->username.set(QString());
    m_tempDb->avatar.set(QString());
    m_tempDb->isLoggedIn.set(false);
    m_tempDb->vipInfo.set(VipInfo{});
}

QCoro::Task<void> UserRepository::logout()
{
    // The answer, and any failure to get one, does not matter: the sign-out is local.
    const auto ignored = co_await m_api->logout();
    Q_UNUSED(ignored);
    co_await _clearLocalSession();
}

QCoro::Task<DataState<QList<Device>>> UserRepository::getDevices()
{
    auto response = co_await m_api->getDevices();
    // No list reads as none: the device-limit dialog still offers removing every device.
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<>> UserRepository::deleteDevice(int index)
{
    const auto response = co_await m_api->deleteDevice(index);
    if (!response.status)
        co_return DataError<>(response.message);
    // Runs only after the server accepted the removal. Since -1 also removes this device, the
    // local session is cleared as logout does, without calling the logout endpoint.
    if (index == -1)
        co_await _clearLocalSession();
    co_return DataSuccess<>();
}

QCoro::Task<DataState<>> UserRepository::editProfile(QString firstName, QString lastName, QString nickname,
                                                     QString email, QString city, QString phone,
                                                     QString description)
{
    // The arguments are copied, not moved, because the same values are stored in the preferences
    // once the server accepts them.
    const auto response = co_await m_api->editProfile(firstName, lastName, nickname, email, city, phone, description);
    if (!response.status)
        co_return DataError<>(response.message);
    // A throwing write stops the sequence, leaving the earlier fields updated and the later ones
    // as they were, while the server already holds the new profile.
    try {
        co_await m_preferences->setFirstName(firstName);
        co_await m_preferences->setLastName(lastName);
        co_await m_preferences->setNickname(nickname);
        co_await m_preferences->setEmail(email);
        co_await m_preferences->setCity(city);
        co_await m_preferences->setPhone(phone);
        co_await m_preferences->setDescription(description);
    } catch (const std::exception &error) {
        co_return DataError<>(failureText("saving the edited profile", error));
    }
    co_return DataSuccess<>();
}

QCoro::Task<DataState<>> UserRepository::updatePassword(QString currentPassword, QString password,
                                                        QString rePassword)
{
    const auto response =
        co_await m_api->updatePassword(std::move(currentPassword), std::move(password), std::move(rePassword));
    co_return withoutData(response);
}

QCoro::Task<DataState<QString>> UserRepository::updateAvatar(QString filePath)
{
    try {
        const QFileInfo file(filePath);
        // A path that is missing or names a directory fails before any request is sent.
        if (!file.isFile())
            co_return DataError<QString>(invalidImageText());
        QString fileName = file.fileName();
        // The fallback name makes the content type below come out as a JPEG guess.
        if (fileName.isEmpty())
            fileName = QStringLiteral("avatar.jpg");
        // The type is guessed from the extension alone, without reading the file: photo.png gives
        // image/png, and an unknown extension gives the database's default,
        // application/octet-stream.
        const QString contentType = QMimeDatabase().mimeTypeForFile(fileName, QMimeDatabase::MatchExtension).name();
        const auto response = co_await m_api->updateAvatar(filePath, fileName, contentType);
        if (!response.status)
            co_return DataError<QString>(response.message);
        // A URL in the answer is used directly. Without one, the profile is reloaded to pick up
        // the new avatar, and a failure of that reload is not reported.
        const QString url = response.result.value_or(QString());
        if (!url.isEmpty()) {
            m_tempDb->avatar.set(url);
            co_await m_preferences->setAvatar(url);
        } else {
            const DataState<> ignored = co_await _getUserData();
            Q_UNUSED(ignored);
        }
        // The returned data is an empty string on every success; the new address is read through
        // getAvatar or TempDb.
        co_return DataSuccess<QString>(QString());
    } catch (const std::exception &e) {
        // Every exception, including one from the preference write, gives the same message with
        // its error code; the detail goes only to the log.
        qCWarning(lcUser).noquote() << "avatar upload failed:" << QString::fromUtf8(e.what());
        co_return DataError<QString>(avatarErrorText());
    } catch (...) {
        qCWarning(lcUser) << "avatar upload failed with an exception of unknown type";
        co_return DataError<QString>(avatarErrorText());
    }
}

// These read the stored preferences, not TempDb, so they return the last saved values even before
// a profile reload.
QString UserRepository::getUsername() const { return m_preferences->getUsername(); }
QString UserRepository::getEmail() const { return m_preferences->getEmail(); }
QString UserRepository::getPhone() const { return m_preferences->getPhone(); }
QString UserRepository::getNickname() const { return m_preferences->getNickname(); }
QString UserRepository::getFirstName() const { return m_preferences->getFirstName(); }
QString UserRepository::getLastName() const { return m_preferences->getLastName(); }
QString UserRepository::getCity() const { return m_preferences->getCity(); }
QString UserRepository::getDescription() const { return m_preferences->getDescription(); }
QString UserRepository::getAvatar() const { return m_preferences->getAvatar(); }

// --- lists, requests, shelves --------------------------------------------------------------

QCoro::Task<DataState<QList<UserList>>> UserRepository::getUserLists(int page)
{
    auto response = co_await m_api->getUserLists(page);
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<>> UserRepository::createList(QString title, QString description)
{
    // Creating, editing and deleting lists and changing their contents all answer only success or
    // failure, through withoutData.
    const auto response = co_await m_api->createList(std::move(title), std::move(description));
    co_return withoutData(response);
}

QCoro::Task<DataState<>> UserRepository::editList(qint64 listId, QString title, QString description)
{
    const auto response = co_await m_api->editList(listId, std::move(title), std::move(description));
    co_return withoutData(response);
}

QCoro::Task<DataState<>> UserRepository::deleteList(qint64 listId)
{
    const auto response = co_await m_api->deleteList(listId);
    co_return withoutData(response);
}

QCoro::Task<DataState<>> UserRepository::addToList(qint64 listId, qint64 postId)
{
    const auto response = co_await m_api->addToList(listId, postId);
    co_return withoutData(response);
}

QCoro::Task<DataState<>> UserRepository::removeFromList(qint64 listId, qint64 postId)
{
    const auto response = co_await m_api->removeFromList(listId, postId);
    co_return withoutData(response);
}

QCoro::Task<DataState<QList<Request>>> UserRepository::getRequests()
{
    auto response = co_await m_api->getRequests();
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<>> UserRepository::sendRequest(QString title, QString release, QString type)
{
    const auto response = co_await m_api->sendRequest(std::move(title), std::move(release), std::move(type));
    co_return withoutData(response);
}

QCoro::Task<DataState<QList<Post>>> UserRepository::getWatchStatusPosts(QString shelf, int page)
{
    auto response = co_await m_api->getWatchStatusPosts(std::move(shelf), page);
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<>> UserRepository::deleteWatchStatusPost(QString shelf, qint64 postId)
{
    const auto response = co_await m_api->deleteWatchStatusPost(std::move(shelf), postId);
    co_return withoutData(response);
}

QCoro::Task<DataState<Dashboard>> UserRepository::getDashboard()
{
    auto response = co_await m_api->getDashboard();
    // A missing summary is told by the account page, in its own words.
    co_return toDataState(std::move(response));
}

QCoro::Task<DataState<QList<PlayStatus>>> UserRepository::getPlayStatus()
{
    auto response = co_await m_api->getPlayStatus();
    co_return toListDataState(std::move(response));
}
