#pragma once

#include "data/remote/network_helper.h"
#include "data/remote/http_client.h"

#include <QCoro/QCoroTask>

#include <memory>

// The two request forms of the remote configuration file. Answers are raw, not envelopes.
class UrlApiService
{
public:
    explicit UrlApiService(std::shared_ptr<NetworkHelper> networkHelper);

    // GET on the file's address itself.
    QCoro::Task<HttpResult> getBaseUrl() const;
    // GET on the file's address + "/uc" with "export" = "download" and "id" = the file id.
    QCoro::Task<HttpResult> getBaseUrl2() const;

private:
    QCoro::Task<HttpResult> fetch(HttpRequest request) const;

    std::shared_ptr<NetworkHelper> m_networkHelper;
};
