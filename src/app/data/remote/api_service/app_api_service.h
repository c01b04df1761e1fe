#pragma once

#include "data/remote/api_service/base_api_service.h"
#include "data/remote/model/app/department.h"
#include "data/remote/model/app/startup_data.h"
#include "data/remote/model/app/subscription.h"
#include "data/remote/model/videos/taxonomy.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>
#include <variant>

// Endpoints that concern the application as a whole: start-up data, search lookups, reports,
// notifications and the subscription purchase.
class AppApiService : public BaseApiService
{
public:
    using BaseApiService::BaseApiService;

    QCoro::Task<ApiResponse<StartupData>> getStartupData() const;
    QCoro::Task<ApiResponse<SearchTaxonomies>> getSearchTaxonomies() const;
    QCoro::Task<ApiResponse<QList<Department>>> getDepartments() const;
    QCoro::Task<ApiResponse<std::monostate>> saveReport(int departmentId, QString content, qint64 postId) const;
    QCoro::Task<ApiResponse<QList<Notification>>> getAllNotifications(int page) const;
    QCoro::Task<ApiResponse<QList<Plan>>> getPlans() const;
    QCoro::Task<ApiResponse<QList<Gateway>>> getGateways() const;
    QCoro::Task<ApiResponse<QList<PlanDiscountPrice>>> verifyDiscountForAllPlans(QString code) const;
    // `gateway` is the chosen Gateway's slug; no discount code is sent as an empty field.
    // Answers the address of the payment page.
    QCoro::Task<ApiResponse<QString>> buy(int planId, QString gateway, std::optional<QString> discountCode) const;

    // The reader of the payment answer: the text under "url" of an object.
    static QString parsePaymentUrl(const nlohmann::json &result);
};
