#include "utils/url_launcher.h"

#include <QDesktopServices>

namespace {

UrlLauncher::Opener desktopOpener()
{
    return [](const QUrl &url) { return QDesktopServices::openUrl(url); };
}

UrlLauncher::Opener &opener()
{
    static UrlLauncher::Opener current = desktopOpener();
    return current;
}

} // namespace

bool UrlLauncher::openExternal(const QUrl &url)
{
    return opener()(url);
}

void UrlLauncher::setOpener(Opener replacement)
{
    opener() = replacement ? std::move(replacement) : desktopOpener();
}

bool UrlLauncher::isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}
