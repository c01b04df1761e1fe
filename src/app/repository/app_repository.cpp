/*
 * Turns the API service's answers into typed DataState results for the screens, and keeps the
 * run's shared TempDb in step with them. getStartupData restores the stored configuration and
 * account from the preferences helper before the request, then copies the answer's genres,
 * subscription, notice flag and support link into TempDb. It also clears the sign-in when the
 * server rejects it and sets the update flags against buildNumber. The list calls pass through
 * toListDataState. The playback-setting methods return the preferences helper's own tasks
 * unchanged.
 */
#include "repository/app_repository.h"

#include "data/local/shared_preference_helper.h"
#include "data/local/temp_db.h"
#include "data/remote/model/json_reader.h"
#include "data/remote/url_helper.h"
#include "repository/repository_result.h"

#include <QCoreApplication>
#include <QDebug>
#include <QVariant>

#include <exception>

namespace {

// Out of line: GCC 12 warns of uninitialised members when a DataError of this large record is
// built inside the coroutine's return.
[[gnu::noinline]] DataState<StartupData> startupError(QString message)
{
    return DataError<StartupData>(std::move(message));
}

} // namespace

AppRepository::AppRepository(std::shared_ptr<AppApiService> appApiService,
                             std::shared_ptr<SharedPreferenceHelper> sharedPreferenceHelper,
                             std::shared_ptr<TempDb> tempDb)
    : m_appApiService(std::move(appApiService))
    , m_sharedPreferenceHelper(std::move(sharedPreferenceHelper))
    , m_tempDb(std::move(tempDb))
{
}

// Used for a failure with no message of its own: a missing stored configuration, or a success
// answer that carries no result.
QString AppRepository::failureText()
{
    return QString::fromUtf8("خطایی رخ داده است");
}

// Reads the text from the application object's zelmoraBuildNumber property when there is one.
// Otherwise it uses applicationVersion; text that parseDecimalInt rejects becomes 0 through
// value_or.
int AppRepository::buildNumber()
{
    // The host gives the build number apart from the version name; without a host (tests, tools)
    // the application version stands for it.
    const QVariant build = QCoreApplication::instance() ? QCoreApplication::instance()->property("zelmoraBuildNumber")
                                                        : QVariant();
    const QString text = build.isValid() ? build.toString() : QCoreApplication::applicationVersion();
    // A result of 0 makes build < version true for any positive server number, so both update
    // flags in getStartupData turn on.
    return json_reader::parseDecimalInt(text).value_or(0);
}

QCoro::Task<DataState<StartupData>> AppRepository::getStartupData()
{
    // The stored remote configuration goes to UrlHelper before any request is made; when it is
    // empty the call returns the generic failure and nothing is sent.
    const QString urlData = m_sharedPreferenceHelper->getUrlData();
    if (urlData.isEmpty())
        co_return startupError(failureText());
    UrlHelper::setData(urlData);

    // The account is restored before the request, so the request already carries the key.
    m_tempDb->apiKey = m_sharedPreferenceHelper->getApiKey();
    // Only a non-empty stored key marks the run signed in; with an empty key the username and
    // avatar in TempDb are left as they were.
    if (!m_tempDb->apiKey.isEmpty()) {
        m_tempDb->username.set(m_sharedPreferenceHelper->getUsername());
        m_tempDb->avatar.set(m_sharedPreferenceHelper->getAvatar());
        m_tempDb->isLoggedIn.set(true);
    }

    auto response = co_await m_appApiService->getStartupData();
    // A false status carries the server's message; a true status with no result falls back to
    // failureText.
    if (!response.status)
        co_return startupError(std::move(response.message));
    if (!response.result)
        co_return startupError(failureText());

    StartupData data = std::move(*response.result);
    // These TempDb values are overwritten on every successful start-up, whether or not the user is
    // signed in.
    m_tempDb->genres = data.genres;
    m_tempDb->vipInfo.set(data.vipInfo);
    m_tempDb->haveUnreadNotif.set(data.haveUnreadNotif);
    m_tempDb->supportLink = data.supportLink;

    // A rejected sign-in wipes both the stored credentials and the run's copy, so later requests
    // go out without the key restored above.
    if (!data.isAuth) {
        // The server no longer accepts the stored sign-in (or there was none).
        try {
            co_await m_sharedPreferenceHelper->clearAuthData();
        } catch (const std::exception &) {
            // The run still signs out; the server answers the same at the next launch.
        }
        m_tempDb->isLoggedIn.set(false);
        m_tempDb->apiKey.clear();
        m_tempDb->username.set(QString());
        m_tempDb->avatar.set(QString());
    }

    // For example, with build 120, version 125 and requiresVersion 118, an update is offered but
    // not required.
    const int build = buildNumber();
    data.version.updateAvailable = build < data.version.version;
    data.version.updateRequired = build < data.version.requiresVersion;
    co_return DataSuccess<StartupData>(std::move(data));
}

QCoro::Task<DataState<>> AppRepository::getSearchTaxonomies()
{
    // On failure TempDb keeps whatever taxonomies it held before.
    auto response = co_await m_appApiService->getSearchTaxonomies();
    if (!response.status)
        co_return DataError<>(std::move(response.message));
    if (!response.result)
        co_return DataError<>(failureText());
    m_tempDb->contries = response.result->countries;
    m_tempDb->languages = response.result->languages;
    m_tempDb->ageRates = response.result->ageRates;
    co_return DataSuccess<>();
}

QCoro::Task<DataState<QList<Department>>> AppRepository::getDepartments()
{
    auto response = co_await m_appApiService->getDepartments();
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<>> AppRepository::saveReport(int departmentId, QString content, qint64 postId)
{
    // Only the status is read, so a failure with no message gives an error with that empty message
    // rather than failureText.
    auto response = co_await m_appApiService->saveReport(departmentId, std::move(content), postId);
    // No data on success, whatever "result" held.
    if (response.status)
        co_return DataSuccess<>();
    co_return DataError<>(std::move(response.message));
}

QCoro::Task<DataState<QList<Notification>>> AppRepository::getAllNotifications(int page)
{
    auto response = co_await m_appApiService->getAllNotifications(page);
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<QList<Plan>>> AppRepository::getPlans()
{
    auto response = co_await m_appApiService->getPlans();
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<QList<Gateway>>> AppRepository::getGateways()
{
    auto response = co_await m_appApiService->getGateways();
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<QList<PlanDiscountPrice>>> AppRepository::verifyDiscountForAllPlans(QString code)
{
    auto response = co_await m_appApiService->verifyDiscountForAllPlans(std::move(code));
    // No prices is an answer too: the subscription page reads it as a code that is not valid.
    co_return toListDataState(std::move(response));
}

QCoro::Task<DataState<QString>> AppRepository::buy(int planId, QString gateway, std::optional<QString> discountCode)
{
    auto response = co_await m_appApiService->buy(planId, std::move(gateway), std::move(discountCode));
    // The subscription page tells a missing address in its own words.
    co_return toDataState(std::move(response));
}

// These are plain functions rather than coroutines: each returns the preferences helper's task as
// it is, so its value or exception appears where the caller awaits it.
QCoro::Task<int> AppRepository::getVideoSpeed() { return m_sharedPreferenceHelper->getVideoSpeed(); }
QCoro::Task<int> AppRepository::getSubMargin() { return m_sharedPreferenceHelper->getSubMargin(); }
QCoro::Task<int> AppRepository::getSubSize() { return m_sharedPreferenceHelper->getSubSize(); }
QCoro::Task<int> AppRepository::getSubFont() { return m_sharedPreferenceHelper->getSubFont(); }
QCoro::Task<int> AppRepository::getSubBgColor() { return m_sharedPreferenceHelper->getSubBgColor(); }
QCoro::Task<int> AppRepository::getSubTextColor() { return m_sharedPreferenceHelper->getSubTextColor(); }
QCoro::Task<int> AppRepository::getDefaultPlaybackQuality()
{
    return m_sharedPreferenceHelper->getDefaultPlaybackQuality();
}

// The setters forward the value unchanged; any range check is left to the preferences helper.
QCoro::Task<void> AppRepository::setVideoSpeed(int value) { return m_sharedPreferenceHelper->setVideoSpeed(value); }
QCoro::Task<void> AppRepository::setSubMargin(int value) { return m_sharedPreferenceHelper->setSubMargin(value); }
QCoro::Task<void> AppRepository::setSubSize(int value) { return m_sharedPreferenceHelper->setSubSize(value); }
QCoro::Task<void> AppRepository::setSubFont(int value) { return m_sharedPreferenceHelper->setSubFont(value); }
QCoro::Task<void> AppRepository::setSubBgColor(int value) { return m_sharedPreferenceHelper->setSubBgColor(value); }
QCoro::Task<void> AppRepository::setSubTextColor(int value)
{
    return m_sharedPreferenceHelper->setSubTextColor(value);
}
QCoro::Task<void> AppRepository::setDefaultPlaybackQuality(int value)
{
    return m_sharedPreferenceHelper->setDefaultPlaybackQuality(value);
}
