/*
 * Sends the remote configuration requests through the NetworkHelper's link client and hands back
 * the raw HttpResult. It does no envelope reading and does not turn failures into text.
 */
#include "data/remote/api_service/url_api_service.h"

#include "config/deployment.h"

UrlApiService::UrlApiService(std::shared_ptr<NetworkHelper> networkHelper)
    : m_networkHelper(std::move(networkHelper))
{
}

QCoro::Task<HttpResult> UrlApiService::fetch(HttpRequest request) const
{
    // The link client, not getClient's, so these requests go to the configuration file's host.
    const std::unique_ptr<HttpClient> client = m_networkHelper->getLinkClient();
    HttpResult result = co_await client->send(std::move(request));
    co_return result;
}

QCoro::Task<HttpResult> UrlApiService::getBaseUrl() const
{
    // A default-constructed HttpRequest, with no path or query.
    return fetch(HttpRequest{});
}

QCoro::Task<HttpResult> UrlApiService::getBaseUrl2() const
{
    HttpRequest request;
    request.path = QStringLiteral("/uc");
    request.query = {{QStringLiteral("export"), QStringLiteral("download")},
                     {QStringLiteral("id"), Deployment::configFileId()}};
    return fetch(std::move(request));
}
