#pragma once

#include "data/remote/api_service/base_api_service.h"
#include "data/remote/model/user/dashboard.h"
#include "data/remote/model/user/play_status.h"
#include "data/remote/model/user/request.h"
#include "data/remote/model/user/user_list.h"
#include "data/remote/model/user/vip_info.h"
#include "data/remote/model/videos/post.h"

#include <QList>
#include <QString>

#include <variant>

// The user's endpoints: sign-in and account, personal lists, requests, shelves and overview.
class UserApiService : public BaseApiService
{
public:
    using BaseApiService::BaseApiService;

    // The device description every sign-in and the registration carry.
    struct DeviceInfo
    {
        QString deviceModel;
        QString systemVersion;
    };

    // --- sign-in and account ---------------------------------------------------------------
    QCoro::Task<ApiResponse<AuthResponse>> login(QString username, QString password, DeviceInfo device) const;
    QCoro::Task<ApiResponse<AuthResponse>> verifyOtp(QString phone, QString code, DeviceInfo device) const;
    QCoro::Task<ApiResponse<AuthResponse>> loginWithGoogle(QString token, DeviceInfo device) const;
    QCoro::Task<ApiResponse<AuthResponse>> easyLogin(QString token, DeviceInfo device) const;
    // The API's "register" operation (a C++ keyword, hence the name); the result is the new key.
    QCoro::Task<ApiResponse<QString>> registerUser(QString email, QString username, QString password,
                                                   QString rePassword, QString phone, DeviceInfo device) const;
    QCoro::Task<ApiResponse<std::monostate>> sendOtp(QString phone) const;
    QCoro::Task<ApiResponse<std::monostate>> forgotPassword(QString email) const;
    QCoro::Task<ApiResponse<AuthResponse>> tvRemoteLogin(QString code) const;
    QCoro::Task<ApiResponse<UserData>> getUserData() const;
    QCoro::Task<ApiResponse<std::monostate>> logout() const;
    QCoro::Task<ApiResponse<QList<Device>>> getDevices() const;
    // index: position in the getDevices() list, -1 for every device of the account.
    QCoro::Task<ApiResponse<std::monostate>> deleteDevice(int index) const;
    QCoro::Task<ApiResponse<std::monostate>> editProfile(QString firstName, QString lastName, QString nickname,
                                                         QString email, QString city, QString phone,
                                                         QString description) const;
    QCoro::Task<ApiResponse<std::monostate>> updatePassword(QString currentPassword, QString password,
                                                            QString rePassword) const;
    // The result is the new avatar's address.
    QCoro::Task<ApiResponse<QString>> updateAvatar(QString filePath, QString fileName, QString contentType) const;

    // --- lists, requests, shelves ----------------------------------------------------------
    QCoro::Task<ApiResponse<QList<UserList>>> getUserLists(int page) const;
    QCoro::Task<ApiResponse<std::monostate>> createList(QString title, QString description) const;
    QCoro::Task<ApiResponse<std::monostate>> editList(qint64 listId, QString title, QString description) const;
    QCoro::Task<ApiResponse<std::monostate>> deleteList(qint64 listId) const;
    QCoro::Task<ApiResponse<std::monostate>> addToList(qint64 listId, qint64 postId) const;
    QCoro::Task<ApiResponse<std::monostate>> removeFromList(qint64 listId, qint64 postId) const;
    QCoro::Task<ApiResponse<QList<Request>>> getRequests() const;
    QCoro::Task<ApiResponse<std::monostate>> sendRequest(QString title, QString release, QString type) const;
    // shelf: "not_watched", "watching" or "watched".
    QCoro::Task<ApiResponse<QList<Post>>> getWatchStatusPosts(QString shelf, int page) const;
    QCoro::Task<ApiResponse<std::monostate>> deleteWatchStatusPost(QString shelf, qint64 postId) const;
    QCoro::Task<ApiResponse<Dashboard>> getDashboard() const;
    QCoro::Task<ApiResponse<QList<PlayStatus>>> getPlayStatus() const;

    // Readers of the two results that are a single text of an object.
    static QString readApiKey(const nlohmann::json &result);
    static QString readAvatarUrl(const nlohmann::json &result);
};
