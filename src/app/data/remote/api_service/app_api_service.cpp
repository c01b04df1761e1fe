/*
 * Builds each application-wide request on BaseApiService's get and post, pairing an endpoint path
 * with the reader that turns the JSON under "result" into the payload. The base class calls a
 * reader only when "result" is present and non-null, and turns any throw into the invalid-answer
 * message.
 */
#include "data/remote/api_service/app_api_service.h"

#include "data/remote/model/json_reader.h"

namespace {

// R::fromJson receives the "result" value itself, so R decides which shapes it accepts.
template<typename R>
R readObject(const nlohmann::json &json)
{
    return R::fromJson(json);
}

// List payloads go through json_reader::arrayOf, with "result" as the name it is given.
template<typename R>
QList<R> readList(const nlohmann::json &json)
{
    return json_reader::arrayOf<R>(json, "result");
}

} // namespace

QCoro::Task<ApiResponse<StartupData>> AppApiService::getStartupData() const
{
    return get(QStringLiteral("/startup"), &readObject<StartupData>);
}

QCoro::Task<ApiResponse<SearchTaxonomies>> AppApiService::getSearchTaxonomies() const
{
    return get(QStringLiteral("/search_taxonomies"), &readObject<SearchTaxonomies>);
}

QCoro::Task<ApiResponse<QList<Department>>> AppApiService::getDepartments() const
{
    return get(QStringLiteral("/report/departments"), &readList<Department>);
}

QCoro::Task<ApiResponse<std::monostate>> AppApiService::saveReport(int departmentId, QString content,
                                                                   qint64 postId) const
{
    // Numbers are sent as decimal text: department 12 and post 3405 become "12" and "3405", and
    // the post id goes under "title".
    FormData form{
        {QStringLiteral("department"), QString::number(departmentId)},
        {QStringLiteral("content"), std::move(content)},
        {QStringLiteral("title"), QString::number(postId)},
    };
    return post(QStringLiteral("/report/create"), &ignoreResult, std::move(form));
}

QCoro::Task<ApiResponse<QList<Notification>>> AppApiService::getAllNotifications(int page) const
{
    return get(QStringLiteral("/notification"), &readList<Notification>,
               QueryParameters{{QStringLiteral("page"), QString::number(page)}});
}

QCoro::Task<ApiResponse<QList<Plan>>> AppApiService::getPlans() const
{
    return get(QStringLiteral("/subscription/plans"), &readList<Plan>);
}

QCoro::Task<ApiResponse<QList<Gateway>>> AppApiService::getGateways() const
{
    return get(QStringLiteral("/subscription/gateways"), &readList<Gateway>);
}

QCoro::Task<ApiResponse<QList<PlanDiscountPrice>>> AppApiService::verifyDiscountForAllPlans(QString code) const
{
    return get(QStringLiteral("/subscription/discount_for_all_plans"), &readList<PlanDiscountPrice>,
               QueryParameters{{QStringLiteral("discount_code"), std::move(code)}});
}

QCoro::Task<ApiResponse<QString>> AppApiService::buy(int planId, QString gateway,
                                                     std::optional<QString> discountCode) const
{
    // When there is no discount code, an empty "discount_code" field is still sent, so the form
    // always has three fields.
    FormData form{
        {QStringLiteral("plan_id"), QString::number(planId)},
        {QStringLiteral("discount_code"), discountCode.value_or(QString())},
        {QStringLiteral("gateway"), std::move(gateway)},
    };
    return post(QStringLiteral("/subscription/create_payment"), &AppApiService::parsePaymentUrl, std::move(form));
}

QString AppApiService::parsePaymentUrl(const nlohmann::json &result)
{
    // A result that is not an object is rejected before "url" is looked up, with "payment" as the
    // name given.
    json_reader::requireObject(result, "payment");
    const nlohmann::json *url = json_reader::find(result, "url");
    if (!url)
        throw JsonReadError("payment: \"url\" is missing");
    if (!url->is_string())
        json_reader::fail("url", "string", *url);
    return json_reader::toQString(url->get<std::string>());
}
