#include "data/remote/api_service/base_api_service.h"

// The readers of answers and failures, apart from the request code so that they build on their own
// (the network parsers' fuzz target links them without a network stack).

QString BaseApiService::serverErrorText() { return QString::fromUtf8("در سرور خطایی رخ داده است"); }
QString BaseApiService::invalidResponseText() { return QString::fromUtf8("پاسخ سرور نامعتبر است"); }
QString BaseApiService::connectionErrorText() { return QString::fromUtf8("مشکلی در اتصال به سرور رخ داده است"); }

std::optional<QString> BaseApiService::messageFromData(const ResponseBody &body)
{
    if (body.isText()) {
        const QString trimmed = body.text.trimmed();
        return trimmed.isEmpty() ? std::nullopt : std::optional<QString>(trimmed);
    }
    if (!body.isJson() || !body.json.is_object())
        return std::nullopt;
    const auto it = body.json.find("message");
    if (it == body.json.end() || it->is_null())
        return std::nullopt;
    if (it->is_string()) {
        const QString text = QString::fromStdString(it->get<std::string>());
        // A blank text is returned as it is.
        return text.trimmed().isEmpty() ? text : text.trimmed();
    }
    return QString::fromStdString(it->dump());
}

QString BaseApiService::errorMessage(const HttpError &error)
{
    if (error.response) {
        const std::optional<QString> fromBody = messageFromData(error.response->body);
        if (fromBody && !fromBody->isEmpty())
            return *fromBody;
    }
    const QString own = error.message.trimmed();
    return own.isEmpty() ? connectionErrorText() : own;
}

QString BaseApiService::errorMessage(const std::exception &error)
{
    const QString text = QString::fromUtf8(error.what()).trimmed();
    return text.isEmpty() ? connectionErrorText() : text;
}
