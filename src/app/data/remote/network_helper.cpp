/*
 * Makes each HTTP client from fresh options. The API client reads the site address and pin from
 * UrlHelper at the moment of the call, so a configuration applied later reaches only clients built
 * after it.
 */
#include "data/remote/network_helper.h"

#include "config/deployment.h"
#include "data/remote/url_helper.h"

#include <QUrl>

NetworkHelper::NetworkHelper(std::shared_ptr<TempDb> tempDb, std::chrono::milliseconds timeout)
    : m_tempDb(std::move(tempDb)), m_timeout(timeout)
{
}

QString NetworkHelper::apiBaseUrl()
{
    // With no address set, the result is just "/api", and the API host taken from it is empty.
    QString site = UrlHelper::baseUrl.value_or(QString());
    // Only one trailing slash is removed: "site/" gives "site/api", but "site//" gives
    // "site//api".
    if (site.endsWith(QLatin1Char('/')))
        site.chop(1);
    return site + QStringLiteral("/api");
}

std::unique_ptr<HttpClient> NetworkHelper::getClient() const
{
    HttpClientOptions options;
    options.baseUrl = apiBaseUrl();
    options.apiClient = true;
    options.apiHost = QUrl(options.baseUrl).host();
    options.pin = UrlHelper::certificatePin.value_or(QString());
    options.timeout = m_timeout;
    options.tempDb = m_tempDb;
    return std::make_unique<HttpClient>(std::move(options));
}

std::unique_ptr<HttpClient> NetworkHelper::getLinkClient() const
{
    HttpClientOptions options;
    options.baseUrl = Deployment::configUrl();
    options.timeout = m_timeout;
    return std::make_unique<HttpClient>(std::move(options));
}
