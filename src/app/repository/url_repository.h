#pragma once

#include "data/remote/api_service/url_api_service.h"
#include "utils/data_state.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <memory>

class BaseApiService;
class SharedPreferenceHelper;

// Downloads the remote configuration, applies it and stores the text under `urlData`.
class UrlRepository
{
public:
    // Stores the downloaded text; a failing write throws from the awaited task. The preferences
    // helper's setUrlData in the application; tests may put a store of their own in its place.
    using UrlDataWriter = std::function<QCoro::Task<void>(QString)>;

    UrlRepository(std::shared_ptr<UrlApiService> urlApiService,
                  std::shared_ptr<SharedPreferenceHelper> sharedPreferenceHelper);
    UrlRepository(std::shared_ptr<UrlApiService> urlApiService, UrlDataWriter writeUrlData);

    // At most ten requests, one after another without delay: the file's address, then the "/uc"
    // form four times, and that series once more. The first 200 answer whose text deciphers into
    // the three values is applied and stored; anything else moves on to the next attempt.
    QCoro::Task<DataState<>> getBaseUrl(int tryCount = 0, int type = 1);

    static QString failureText(); // "خطایی رخ داده است"

private:
    QCoro::Task<bool> attempt(int tryCount);

    std::shared_ptr<UrlApiService> m_urlApiService;
    UrlDataWriter m_writeUrlData;
};

