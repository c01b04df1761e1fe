/*
 * Runs one request through a fresh client from the NetworkHelper and reduces each outcome to the
 * raw response or the text to show, so no exception leaves perform.
 */
#include "data/remote/api_service/base_api_service.h"
#include "utils/log.h"

BaseApiService::BaseApiService(std::shared_ptr<NetworkHelper> networkHelper)
    : m_networkHelper(std::move(networkHelper))
{
}

QCoro::Task<BaseApiService::Outcome> BaseApiService::perform(HttpRequest request) const
{
    try {
        // Held until the coroutine ends, so the client outlives the awaited send.
        const std::unique_ptr<HttpClient> client = m_networkHelper->getClient();
        HttpResult result = co_await client->send(std::move(request));
        if (result.error)
            co_return Outcome(errorMessage(*result.error));
        co_return Outcome(std::move(*result.response));
    } catch (const std::exception &e) {
        qCDebug(lcNetwork).noquote() << "request failed:" << QString::fromUtf8(e.what());
        co_return Outcome(errorMessage(e));
    } catch (...) {
        qCWarning(lcNetwork) << "request failed with an exception of unknown type";
        co_return Outcome(connectionErrorText());
    }
}
