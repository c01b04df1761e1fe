#include "data/remote/url_helper.h"

#include "utils/aes_helper.h"

#include <QStringList>

namespace {

const AESHelper &aesHelper()
{
    static const AESHelper helper;
    return helper;
}

} // namespace

bool UrlHelper::setData(const QString &text)
{
    const QStringList parts = aesHelper().decrypt(text).split(QLatin1Char(';'));
    // Two parts would leave the socket address of an older configuration next to a new API
    // address; such a text is refused as a whole.
    if (parts.size() < 3)
        return false;
    baseUrl = parts.at(0);
    certificatePin = parts.at(1);
    socketUrl = parts.at(2);
    return true;
}

void UrlHelper::reset()
{
    baseUrl.reset();
    certificatePin.reset();
    socketUrl.reset();
}
