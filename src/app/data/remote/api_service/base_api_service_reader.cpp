#include "data/remote/api_service/base_api_service.h"
#include "data/remote/model/json_reader.h"
#include "utils/log.h"

// The readers of answers and failures, apart from the request code so that they build on their own
// (the network parsers' fuzz target links them without a network stack).

QString BaseApiService::serverErrorText() { return QString::fromUtf8("در سرور خطایی رخ داده است"); }
QString BaseApiService::invalidResponseText() { return QString::fromUtf8("پاسخ سرور نامعتبر است"); }
QString BaseApiService::connectionErrorText() { return QString::fromUtf8("مشکلی در اتصال به سرور رخ داده است"); }

std::optional<QString> BaseApiService::messageFromData(const ResponseBody &body)
{
    // Only the service's own JSON messages are passed on: a text body may be anyone's page (a proxy's
    // error, a captive portal's sign-in form) and is never shown.
    if (!body.isJson() || !body.json.is_object())
        return std::nullopt;
    const auto it = body.json.find("message");
    if (it == body.json.end() || it->is_null())
        return std::nullopt;
    if (it->is_string()) {
        const QString text = json_reader::toQString(it->get_ref<const std::string &>());
        // A blank text is returned as it is.
        return text.trimmed().isEmpty() ? text : text.trimmed();
    }
    return json_reader::capped(QString::fromStdString(it->dump()));
}

QString BaseApiService::errorMessage(const HttpError &error)
{
    if (error.forUser && !error.message.trimmed().isEmpty())
        return error.message.trimmed();
    if (error.response) {
        const std::optional<QString> fromBody = messageFromData(error.response->body);
        if (fromBody && !fromBody->isEmpty())
            return *fromBody;
        qCWarning(lcNetwork).noquote() << "request failed with status" << error.response->statusCode.value_or(0)
                                       << "and no message of the service:" << error.message.trimmed();
        return serverErrorText();
    }
    qCWarning(lcNetwork).noquote() << "request failed:" << error.message.trimmed();
    return connectionErrorText();
}

QString BaseApiService::errorMessage(const std::exception &error)
{
    qCWarning(lcNetwork).noquote() << "request failed:" << QString::fromUtf8(error.what()).trimmed();
    return connectionErrorText();
}
