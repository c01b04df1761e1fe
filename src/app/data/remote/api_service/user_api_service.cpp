/*
 * Builds the account, list, request and shelf requests on BaseApiService's get, post, put and del.
 * Sign-in forms end with the two device fields from addDevice. The readers here delegate to a
 * model's fromJson, read a list through json_reader::arrayOf, or require one string key of the
 * result object. Ids and shelf names enter paths through pathSegment. Readers passed by name decay
 * to the same function pointer as taking their address.
 */
#include "data/remote/api_service/user_api_service.h"

#include "data/remote/api_service/path_segment.h"
#include "data/remote/model/json_reader.h"

namespace {

// Field names are ASCII literals, so the Latin-1 conversion reads them exactly.
FormField field(const char *name, QString value)
{
    return FormField{QString::fromLatin1(name), std::move(value)};
}

// Appended after the caller's fields, so the login form reads username, password, device_model,
// android_version. The system version is sent under the name "android_version".
void addDevice(FormData &form, const UserApiService::DeviceInfo &device)
{
    form.append(field("device_model", device.deviceModel));
    form.append(field("android_version", device.systemVersion));
}

AuthResponse readAuth(const nlohmann::json &result)
{
    return AuthResponse::fromJson(result);
}

UserData readUserData(const nlohmann::json &result)
{
    return UserData::fromJson(result);
}

Dashboard readDashboard(const nlohmann::json &result)
{
    return Dashboard::fromJson(result);
}

// json_reader::arrayOf reads the list, with "result" as the name given.
template<typename R>
QList<R> readList(const nlohmann::json &result)
{
    return json_reader::arrayOf<R>(result, "result");
}

// A text that must be present under `key` of the result object.
QString requiredText(const nlohmann::json &result, const char *key)
{
    // A result that is not an object is rejected before any key is looked up.
    json_reader::requireObject(result, "result");
    const nlohmann::json *value = json_reader::find(result, key);
    // A missing key goes to the same fail call as a wrong kind, with a null JSON as the value
    // reported.
    if (!value)
        json_reader::fail(key, "string", nlohmann::json());
    if (!value->is_string())
        json_reader::fail(key, "string", *value);
    // The string is read as UTF-8 into the returned QString.
    return json_reader::toQString(value->get<std::string>());
}

QueryParameters pageQuery(int page)
{
    // Page 3 becomes the query "page=3".
    return {{QStringLiteral("page"), QString::number(page)}};
}

nlohmann::json postBody(qint64 postId)
{
    // The id is a JSON number, as in {"post_id": 3405}, not text.
    return nlohmann::json{{"post_id", postId}};
}

QString listPath(qint64 listId, const char *action)
{
    // listId 7 and "update" give "/lists/7/update".
    return QStringLiteral("/lists/") + pathSegment(listId) + QLatin1Char('/') + QLatin1String(action);
}

} // namespace

// Reads the registration answer, which must be an object with a string "api_key".
QString UserApiService::readApiKey(const nlohmann::json &result) { return requiredText(result, "api_key"); }

// Reads the avatar upload answer, which must be an object with a string "url".
QString UserApiService::readAvatarUrl(const nlohmann::json &result) { return requiredText(result, "url"); }

// --- sign-in and account -------------------------------------------------------------------

QCoro::Task<ApiResponse<AuthResponse>> UserApiService::login(QString username, QString password,
                                                             DeviceInfo device) const
{
    FormData form{field("username", std::move(username)), field("password", std::move(password))};
    addDevice(form, device);
    return post(QStringLiteral("/login"), readAuth, std::move(form));
}

QCoro::Task<ApiResponse<AuthResponse>> UserApiService::verifyOtp(QString phone, QString code,
                                                                 DeviceInfo device) const
{
    FormData form{field("phone", std::move(phone)), field("code", std::move(code))};
    addDevice(form, device);
    // Same form shape as login: the two credentials, then the device fields.
    return post(QStringLiteral("/verify-otp"), readAuth, std::move(form));
}

QCoro::Task<ApiResponse<AuthResponse>> UserApiService::loginWithGoogle(QString token, DeviceInfo device) const
{
    FormData form{field("token", std::move(token))};
    addDevice(form, device);
    // Only the token and the device fields are sent. The answer is read as for the other sign-ins.
    return post(QStringLiteral("/login-google"), readAuth, std::move(form));
}

QCoro::Task<ApiResponse<AuthResponse>> UserApiService::easyLogin(QString token, DeviceInfo device) const
{
    FormData form{field("token", std::move(token))};
    addDevice(form, device);
    return post(QStringLiteral("/easy-login"), readAuth, std::move(form));
}

QCoro::Task<ApiResponse<QString>> UserApiService::registerUser(QString email, QString username, QString password,
                                                               QString rePassword, QString phone,
                                                               DeviceInfo device) const
{
    FormData form{field("email", std::move(email)), field("username", std::move(username)),
                  field("password", std::move(password)), field("re_password", std::move(rePassword))};
    addDevice(form, device);
    // An empty phone leaves the field out, so it is not sent blank. It comes after the device
    // fields.
    if (!phone.isEmpty())
        form.append(field("phone", std::move(phone)));
    return post(QStringLiteral("/register"), &UserApiService::readApiKey, std::move(form));
}

QCoro::Task<ApiResponse<std::monostate>> UserApiService::sendOtp(QString phone) const
{
    return post(QStringLiteral("/send-otp"), ignoreResult, FormData{field("phone", std::move(phone))});
}

QCoro::Task<ApiResponse<std::monostate>> UserApiService::forgotPassword(QString email) const
{
    return post(QStringLiteral("/forget"), ignoreResult, FormData{field("email", std::move(email))});
}

QCoro::Task<ApiResponse<AuthResponse>> UserApiService::tvRemoteLogin(QString code) const
{
    // The code is sent under the field name "token", and no device fields are added.
    return post(QStringLiteral("/tv-remote-login"), readAuth, FormData{field("token", std::move(code))});
}

QCoro::Task<ApiResponse<UserData>> UserApiService::getUserData() const
{
    return get(QStringLiteral("/user/data"), readUserData);
}

QCoro::Task<ApiResponse<std::monostate>> UserApiService::logout() const
{
    // A GET whose "result" is ignored: only status and message matter.
    return get(QStringLiteral("/logout"), ignoreResult);
}

QCoro::Task<ApiResponse<QList<Device>>> UserApiService::getDevices() const
{
    return get(QStringLiteral("/devices"), readList<Device>);
}

QCoro::Task<ApiResponse<std::monostate>> UserApiService::deleteDevice(int index) const
{
    // del already puts "method" = "delete" in the query, so "_method" goes in the JSON body. The
    // index becomes a decimal path segment, so 2 gives "/devices/2".
    return del(QStringLiteral("/devices/") + pathSegment(qint64(index)), ignoreResult,
               nlohmann::json{{"_method", "delete"}});
}

QCoro::Task<ApiResponse<std::monostate>> UserApiService::editProfile(QString firstName, QString lastName,
                                                                     QString nickname, QString email, QString city,
                                                                     QString phone, QString description) const
{
    // All seven fields are always sent, and an empty one is sent as empty text.
    FormData form{field("first_name", std::move(firstName)), field("last_name", std::move(lastName)),
                  field("nickname", std::move(nickname)),    field("email", std::move(email)),
                  field("city", std::move(city)),            field("phone", std::move(phone)),
                  field("description", std::move(description))};
    return post(QStringLiteral("/user/update_profile"), ignoreResult, std::move(form));
}

QCoro::Task<ApiResponse<std::monostate>> UserApiService::updatePassword(QString currentPassword, QString password,
                                                                        QString rePassword) const
{
    FormData form{field("current_password", std::move(currentPassword)), field("password", std::move(password)),
                  field("re_password", std::move(rePassword))};
    return post(QStringLiteral("/user/update_password"), ignoreResult, std::move(form));
}

QCoro::Task<ApiResponse<QString>> UserApiService::updateAvatar(QString filePath, QString fileName,
                                                               QString contentType) const
{
    // The single part is a file under "avatar", carrying the caller's path, name and content type.
    FormData form{FormField{QStringLiteral("avatar"),
                            FilePart{std::move(filePath), std::move(fileName), std::move(contentType)}}};
    return post(QStringLiteral("/user/update_avatar"), &UserApiService::readAvatarUrl, std::move(form));
}

// --- lists, requests, shelves --------------------------------------------------------------

QCoro::Task<ApiResponse<QList<UserList>>> UserApiService::getUserLists(int page) const
{
    return get(QStringLiteral("/lists"), readList<UserList>, pageQuery(page));
}

QCoro::Task<ApiResponse<std::monostate>> UserApiService::createList(QString title, QString description) const
{
    // The description goes under the field name "content".
    FormData form{field("title", std::move(title)), field("content", std::move(description))};
    return post(QStringLiteral("/lists/create"), ignoreResult, std::move(form));
}

QCoro::Task<ApiResponse<std::monostate>> UserApiService::editList(qint64 listId, QString title,
                                                                  QString description) const
{
    // put sends JSON, so the texts are turned into UTF-8 std::strings for nlohmann.
    const nlohmann::json body{{"title", title.toStdString()}, {"content", description.toStdString()}};
    return put(listPath(listId, "update"), ignoreResult, body);
}

QCoro::Task<ApiResponse<std::monostate>> UserApiService::deleteList(qint64 listId) const
{
    // No body is given, so only the query "method" = "delete" marks it.
    return del(listPath(listId, "delete"), ignoreResult);
}

QCoro::Task<ApiResponse<std::monostate>> UserApiService::addToList(qint64 listId, qint64 postId) const
{
    // Adding and removing share the body {"post_id": id} and differ only in the last path segment.
    return put(listPath(listId, "add_post"), ignoreResult, postBody(postId));
}

QCoro::Task<ApiResponse<std::monostate>> UserApiService::removeFromList(qint64 listId, qint64 postId) const
{
    return put(listPath(listId, "remove_post"), ignoreResult, postBody(postId));
}

QCoro::Task<ApiResponse<QList<Request>>> UserApiService::getRequests() const
{
    return get(QStringLiteral("/request"), readList<Request>);
}

QCoro::Task<ApiResponse<std::monostate>> UserApiService::sendRequest(QString title, QString release,
                                                                     QString type) const
{
    FormData form{field("title", std::move(title)), field("release", std::move(release)),
                  field("type", std::move(type))};
    // Same path as getRequests, told apart by POST and the three form fields.
    return post(QStringLiteral("/request"), ignoreResult, std::move(form));
}

QCoro::Task<ApiResponse<QList<Post>>> UserApiService::getWatchStatusPosts(QString shelf, int page) const
{
    // The shelf name is percent-encoded into one segment: shelf "watched" and page 2 give
    // "/watch_status_posts/watched" with "page=2".
    return get(QStringLiteral("/watch_status_posts/") + pathSegment(shelf), readList<Post>, pageQuery(page));
}

QCoro::Task<ApiResponse<std::monostate>> UserApiService::deleteWatchStatusPost(QString shelf, qint64 postId) const
{
    // Shelf "watched" and id 9 give "/watch_status_posts/watched/9/delete", with "_method" in the
    // body as for deleteDevice.
    return del(QStringLiteral("/watch_status_posts/") + pathSegment(shelf) + QLatin1Char('/') + pathSegment(postId)
                   + QStringLiteral("/delete"),
               ignoreResult, nlohmann::json{{"_method", "delete"}});
}

QCoro::Task<ApiResponse<Dashboard>> UserApiService::getDashboard() const
{
    return get(QStringLiteral("/dashboard"), readDashboard);
}

QCoro::Task<ApiResponse<QList<PlayStatus>>> UserApiService::getPlayStatus() const
{
    // Always asks for the first page, since the operation takes no page argument.
    return get(QStringLiteral("/play_status"), readList<PlayStatus>, pageQuery(1));
}
