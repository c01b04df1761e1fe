#pragma once

#include "data/remote/api_service/app_api_service.h"
#include "utils/data_state.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

class SharedPreferenceHelper;
class TempDb;

// What the screens call for the application-wide endpoints. Restores the signed-in account and
// fills the run's account values around the start-up call, and gives typed access to the
// playback settings. Holds nothing between calls.
class AppRepository
{
public:
    AppRepository(std::shared_ptr<AppApiService> appApiService,
                  std::shared_ptr<SharedPreferenceHelper> sharedPreferenceHelper, std::shared_ptr<TempDb> tempDb);

    // Needs a stored remote configuration: without one it fails at once, with no request.
    QCoro::Task<DataState<StartupData>> getStartupData();
    // On success fills TempDb's countries, languages and age ratings; the success carries no data.
    QCoro::Task<DataState<>> getSearchTaxonomies();
    // Each list here (categories, notifications, plans, gateways) is empty when the service answers
    // success without one.
    QCoro::Task<DataState<QList<Department>>> getDepartments();
    QCoro::Task<DataState<>> saveReport(int departmentId, QString content, qint64 postId);
    QCoro::Task<DataState<QList<Notification>>> getAllNotifications(int page);
    QCoro::Task<DataState<QList<Plan>>> getPlans();
    QCoro::Task<DataState<QList<Gateway>>> getGateways();
    // A success may carry no prices.
    QCoro::Task<DataState<QList<PlanDiscountPrice>>> verifyDiscountForAllPlans(QString code);
    // The payment page's address; a success may carry none.
    QCoro::Task<DataState<QString>> buy(int planId, QString gateway, std::optional<QString> discountCode);

    // Playback settings: the stored number or the key's default. An error of the preferences store
    // reaches the caller from the awaited task.
    QCoro::Task<int> getVideoSpeed();
    QCoro::Task<int> getSubMargin();
    QCoro::Task<int> getSubSize();
    QCoro::Task<int> getSubFont();
    QCoro::Task<int> getSubBgColor();
    QCoro::Task<int> getSubTextColor();
    QCoro::Task<int> getDefaultPlaybackQuality();
    QCoro::Task<void> setVideoSpeed(int value);
    QCoro::Task<void> setSubMargin(int value);
    QCoro::Task<void> setSubSize(int value);
    QCoro::Task<void> setSubFont(int value);
    QCoro::Task<void> setSubBgColor(int value);
    QCoro::Task<void> setSubTextColor(int value);
    QCoro::Task<void> setDefaultPlaybackQuality(int value);

    static QString failureText(); // "خطایی رخ داده است"
    // The running build: the application's version read as a whole number, 0 when it is not one.
    static int buildNumber();

private:
    std::shared_ptr<AppApiService> m_appApiService;
    std::shared_ptr<SharedPreferenceHelper> m_sharedPreferenceHelper;
    std::shared_ptr<TempDb> m_tempDb;
};
