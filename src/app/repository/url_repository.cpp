/*
 * Fetches the text that sets the service addresses, applies it through UrlHelper and stores it
 * through a writer: the preferences' setUrlData, or one handed to the second constructor. attempt
 * makes one fetch and reports whether the text was both applied and stored. getBaseUrl chains
 * attempts recursively, five per round, and for type 1 runs a second round as type 2 before giving
 * up.
 */
#include "repository/url_repository.h"

#include "data/remote/api_service/base_api_service.h"
#include "data/remote/url_helper.h"

#include "data/local/shared_preference_helper.h"

#include <exception>
#include "utils/log.h"

UrlRepository::UrlRepository(std::shared_ptr<UrlApiService> urlApiService,
                             std::shared_ptr<SharedPreferenceHelper> sharedPreferenceHelper)
    : m_urlApiService(std::move(urlApiService))
{
    m_writeUrlData = [prefs = std::move(sharedPreferenceHelper)](QString text) {
        return prefs->setUrlData(std::move(text));
    };
}

UrlRepository::UrlRepository(std::shared_ptr<UrlApiService> urlApiService, UrlDataWriter writeUrlData)
    : m_urlApiService(std::move(urlApiService))
    , m_writeUrlData(std::move(writeUrlData))
{
}

QString UrlRepository::failureText()
{
    return QString::fromUtf8("خطایی رخ داده است");
}

QCoro::Task<bool> UrlRepository::attempt(int tryCount)
{
    // Any exception, from the fetch, the apply or the write, ends this attempt as false so the
    // retries go on.
    try {
        HttpResult result;
        // The first try of each round asks getBaseUrl; tries 1 to 4 ask getBaseUrl2.
        if (tryCount == 0)
            result = co_await m_urlApiService->getBaseUrl();
        else
            result = co_await m_urlApiService->getBaseUrl2();
        // Only an HTTP 200 whose body is text counts; a failed request or any other answer is a
        // failed attempt.
        if (!result.ok() || result.response->statusCode != 200 || !result.response->body.isText())
            co_return false;
        const QString text = result.response->body.text;
        // A text that does not give the three values is not a configuration: it must not replace
        // the stored one, and the next attempt may still find a good file.
        if (!UrlHelper::setData(text))
            co_return false;
        co_await m_writeUrlData(text);
        co_return true;
    } catch (const std::exception &e) {
        qCWarning(lcNetwork).noquote() << "storing the service addresses failed:" << QString::fromUtf8(e.what());
        co_return false;
    } catch (...) {
        qCWarning(lcNetwork) << "storing the service addresses failed with an exception of unknown type";
        co_return false;
    }
}

QCoro::Task<DataState<>> UrlRepository::getBaseUrl(int tryCount, int type)
{
    if (tryCount < 5) {
        // Awaited on its own line: GCC 12 miscompiles co_await inside conditions here.
        const bool applied = co_await attempt(tryCount);
        if (applied)
            co_return DataSuccess<>();
        DataState<> next = co_await getBaseUrl(tryCount + 1, type);
        co_return next;
    }
    // Example: getBaseUrl(0, 1) makes tries 0 to 4, then calls getBaseUrl(0, 2) for five more; at
    // tryCount 5 with type 2 it fails, so at most ten attempts are made.
    if (type == 1) {
        DataState<> second = co_await getBaseUrl(0, 2);
        co_return second;
    }
    co_return DataError<>(failureText());
}
