#pragma once

#include "data/remote/api_service/user_api_service.h"
#include "utils/data_state.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class SharedPreferenceHelper;
class TempDb;
class WatchDao;
class WatchedEpisodeDao;
class WatchedMovieDao;
class WatchingEpisodeDao;

// What the screens call for the account and the user's own data. Writes the account (stored
// preferences and TempDb) in fixed orders; never raises, every failure is a DataError. The lists
// (personal lists, requests, shelves, titles being watched, devices) are empty when the service
// answers success without one.
class UserRepository
{
public:
    UserRepository(std::shared_ptr<UserApiService> api, std::shared_ptr<SharedPreferenceHelper> preferences,
                   std::shared_ptr<WatchDao> watchDao, std::shared_ptr<WatchedEpisodeDao> watchedEpisodeDao,
                   std::shared_ptr<WatchedMovieDao> watchedMovieDao,
                   std::shared_ptr<WatchingEpisodeDao> watchingEpisodeDao, std::shared_ptr<TempDb> tempDb);

    // What a failure of our own (the keyring, the preferences file) tells the user: "خطایی رخ داده است".
    static QString generalErrorText();

    // --- sign-in and account ---------------------------------------------------------------
    // A refusal for too many devices is DataError "device_limit"; the new key is then only in
    // TempDb::apiKey, for the device list and removal that follow.
    QCoro::Task<DataState<AuthResponse>> loginWithUsername(QString username, QString password);
    QCoro::Task<DataState<AuthResponse>> verifyOtp(QString phone, QString code);
    QCoro::Task<DataState<AuthResponse>> loginWithGoogle(QString token);
    QCoro::Task<DataState<AuthResponse>> loginWithToken(QString token);
    // The data of a success is the new key. Named so because "register" is a C++ keyword.
    QCoro::Task<DataState<QString>> registerUser(QString email, QString username, QString password,
                                                 QString rePassword, QString phone);
    QCoro::Task<DataState<>> sendOtp(QString phone);
    // A success carries the server's message.
    QCoro::Task<DataState<>> sendResetPasswordEmail(QString email);
    // Stores nothing.
    QCoro::Task<DataState<AuthResponse>> tvRemoteLogin(QString code);
    QCoro::Task<bool> refreshUserData();
    // Ends signed out locally whatever the server answers, also offline.
    QCoro::Task<void> logout();
    QCoro::Task<DataState<QList<Device>>> getDevices();
    // index: position in the getDevices() list; -1 removes every device, this one included.
    QCoro::Task<DataState<>> deleteDevice(int index);
    QCoro::Task<DataState<>> editProfile(QString firstName, QString lastName, QString nickname, QString email,
                                         QString city, QString phone, QString description);
    QCoro::Task<DataState<>> updatePassword(QString currentPassword, QString password, QString rePassword);
    QCoro::Task<DataState<QString>> updateAvatar(QString filePath);

    QString getUsername() const;
    QString getEmail() const;
    QString getPhone() const;
    QString getNickname() const;
    QString getFirstName() const;
    QString getLastName() const;
    QString getCity() const;
    QString getDescription() const;
    QString getAvatar() const;

    // --- lists, requests, shelves ----------------------------------------------------------
    QCoro::Task<DataState<QList<UserList>>> getUserLists(int page);
    QCoro::Task<DataState<>> createList(QString title, QString description);
    QCoro::Task<DataState<>> editList(qint64 listId, QString title, QString description);
    QCoro::Task<DataState<>> deleteList(qint64 listId);
    QCoro::Task<DataState<>> addToList(qint64 listId, qint64 postId);
    QCoro::Task<DataState<>> removeFromList(qint64 listId, qint64 postId);
    QCoro::Task<DataState<QList<Request>>> getRequests();
    // type: the API value of a RequestType.
    QCoro::Task<DataState<>> sendRequest(QString title, QString release, QString type);
    // shelf: the API value of a WatchStatusFilter.
    QCoro::Task<DataState<QList<Post>>> getWatchStatusPosts(QString shelf, int page);
    QCoro::Task<DataState<>> deleteWatchStatusPost(QString shelf, qint64 postId);
    QCoro::Task<DataState<Dashboard>> getDashboard();
    QCoro::Task<DataState<QList<PlayStatus>>> getPlayStatus();

    static UserApiService::DeviceInfo _getDeviceInfo();

    // Fixed messages.
    static QString emptyLoginText();    // "پاسخ ورود خالی است"
    static QString emptyUserDataText(); // "پاسخ اطلاعات کاربر خالی است"
    static QString invalidImageText();  // "فایل تصویر معتبر نیست"
    static QString avatarErrorText();   // the upload's general error, code 41
    static QString deviceLimitCode();   // "device_limit"

private:
    QCoro::Task<DataState<AuthResponse>> signIn(QCoro::Task<ApiResponse<AuthResponse>> request);
    QCoro::Task<DataState<AuthResponse>> _completeLogin(std::optional<AuthResponse> response);
    QCoro::Task<DataState<>> _getUserData();
    QCoro::Task<void> _clearLocalSession();

    std::shared_ptr<UserApiService> m_api;
    std::shared_ptr<SharedPreferenceHelper> m_preferences;
    std::shared_ptr<WatchDao> m_watchDao;
    std::shared_ptr<WatchedEpisodeDao> m_watchedEpisodeDao;
    std::shared_ptr<WatchedMovieDao> m_watchedMovieDao;
    std::shared_ptr<WatchingEpisodeDao> m_watchingEpisodeDao;
    std::shared_ptr<TempDb> m_tempDb;
};
