/*
 * Static helpers that the title page calls from QML: number and role texts, cast archive
 * arguments, poster file naming and save folders, clipboard copying, and a poster download that
 * writes the file and then shows a snackbar. All but create work on their arguments alone.
 */
#include "screen/post_details/post_details_format.h"

#include "core/route_extras.h"
#include "core/widgets/card_art.h"
#include "core/widgets/zelmora_snackbar.h"
#include "utils/bidi_text.h"

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

#include <QCoro/QCoroNetworkReply>

#include <cmath>
#include <memory>

PostDetailsFormat *PostDetailsFormat::create(QQmlEngine *engine, QJSEngine *)
{
    // create is QML's singleton factory, so the provider is installed on this engine before any
    // roundFrame address is loaded.
    CardArtProvider::ensureInstalled(engine);
    return new PostDetailsFormat;
}

QUrl PostDetailsFormat::roundFrame(qreal width, qreal height, qreal radius, const QColor &corner)
{
    // A zero or negative size gets an empty address, so no frame is requested for it.
    if (width <= 0 || height <= 0)
        return {};
    return CardArtProvider::frameUrl(QSizeF(width, height), radius, corner);
}

QString PostDetailsFormat::formatVoteCount(qint64 count)
{
    if (count < 1000)
        return QString::number(count);
    // Below 10k one decimal is kept (2048 -> 2.048 -> "2.0k"); from 10k on the value is rounded to
    // a whole number.
    const double thousands = double(count) / 1000.0;
    if (thousands >= 10)
        return QString::number(qint64(std::round(thousands))) + QLatin1Char('k');
    return QString::number(thousands, 'f', 1) + QLatin1Char('k');
}

QString PostDetailsFormat::imdbSuffix(qint64 votes)
{
    if (votes <= 0)
        return QStringLiteral("/10");
    return QStringLiteral("/10  (") + formatVoteCount(votes) + QLatin1Char(')');
}

QString PostDetailsFormat::likePercentText(double percent)
{
    // std::round rounds halves away from zero: 66.5 -> "67".
    return QString::number(qint64(std::round(percent))) + QString::fromUtf8("% پسند");
}

QString PostDetailsFormat::localizedRole(const QString &role)
{
    // Roles are matched case-insensitively; any other role is returned unchanged, not lower-cased.
    const QString lower = role.toLower();
    if (lower == QLatin1String("actor"))
        return QString::fromUtf8("بازیگر");
    if (lower == QLatin1String("director"))
        return QString::fromUtf8("کارگردان");
    return role;
}

QVariant PostDetailsFormat::agentArchive(int id, const QString &role, const QString &name)
{
    const QString taxonomy = role.trimmed().toLower();
    // An invalid QVariant lets QML tell that the member has no archive to open.
    if (id <= 0 || taxonomy.isEmpty())
        return {};
    RouteExtras::TaxonomyPostsArgs archive;
    archive.taxonomy = taxonomy;
    archive.id = id;
    archive.title = name;
    return QVariant::fromValue(archive);
}

QString PostDetailsFormat::posterFileExtension(const QString &address)
{
    const QUrl url(address);
    // The URL's path drops any query or fragment: "a.PNG?x=1" gives "a.PNG" and then "png". An
    // address that yields no valid path is used as it is.
    const QString path = url.isValid() && !url.path().isEmpty() ? url.path() : address;
    const int dot = path.lastIndexOf(QLatin1Char('.'));
    // No dot gives an empty extension, and a dot only in a folder name gives a text containing
    // "/"; both fall back to jpg.
    const QString ext = dot < 0 ? QString() : path.mid(dot + 1).toLower();
    if (ext == QLatin1String("jpeg"))
        return QStringLiteral("jpg");
    static const QStringList allowed{QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("webp"),
                                     QStringLiteral("gif")};
    return allowed.contains(ext) ? ext : QStringLiteral("jpg");
}

QString PostDetailsFormat::sanitizePosterFileName(const QString &title)
{
    static const QRegularExpression forbidden(QStringLiteral("[<>:\"/\\\\|?*]"));
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    QString name = title;
    // Forbidden characters are replaced first, then runs of blanks: "A: B  C" -> "A_ B  C" -> "A_
    // B C".
    name.replace(forbidden, QStringLiteral("_"));
    name.replace(blanks, QStringLiteral(" "));
    name = name.trimmed();
    return name.isEmpty() ? QStringLiteral("poster") : name;
}

QString PostDetailsFormat::posterFileName(const QString &title, const QString &address)
{
    return sanitizePosterFileName(title.isEmpty() ? QStringLiteral("poster") : title) + QLatin1Char('.')
        + posterFileExtension(address);
}

QUrl PostDetailsFormat::posterSaveFolder()
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    // mkpath also succeeds when the folder already exists, so an existing pictures folder is used
    // as it is.
    if (!pictures.isEmpty() && QDir().mkpath(pictures))
        return QUrl::fromLocalFile(pictures);
    return QUrl::fromLocalFile(QDir::homePath());
}

QUrl PostDetailsFormat::posterSaveTarget(const QString &fileName)
{
    return QUrl::fromLocalFile(QDir(posterSaveFolder().toLocalFile()).filePath(fileName));
}

QString PostDetailsFormat::isolateLatinRuns(const QString &text)
{
    return BidiText::isolateLatinRuns(text);
}

bool PostDetailsFormat::copyLink(const QString &link)
{
    const QString trimmed = link.trimmed();
    if (trimmed.isEmpty())
        return false;
    QGuiApplication::clipboard()->setText(trimmed);
    return true;
}

QCoro::Task<bool> PostDetailsFormat::downloadTo(QString address, QString path)
{
    const QUrl url(address);
    if (!url.isValid() || path.isEmpty())
        co_return false;
    // The manager is held in the coroutine frame, so it stays alive across the await until the
    // reply has been read.
    auto manager = std::make_unique<QNetworkAccessManager>();
    QNetworkRequest request(url);
    // Redirects are followed unless they lead from HTTPS to HTTP.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply *reply = manager->get(request);
    co_await reply;
    const bool failed = reply->error() != QNetworkReply::NoError;
    const QByteArray bytes = reply->readAll();
    reply->deleteLater();
    if (failed || bytes.isEmpty())
        co_return false;
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves any existing file untouched.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        co_return false;
    co_return file.commit();
}

void PostDetailsFormat::savePoster(QObject *context, const QString &address, const QUrl &localFile)
{
    const QString path = localFile.isLocalFile() ? localFile.toLocalFile() : localFile.toString();
    QPointer<QObject> where(context);
    // A capture-less lambda with by-value parameters, so the coroutine frame owns its own copies
    // of the pointer and strings while it waits.
    [](QPointer<QObject> where, QString address, QString path) -> QCoro::Task<void> {
        const bool saved = co_await downloadTo(address, path);
        const QString message = saved ? QString::fromUtf8("تصویر ذخیره شد") : QString::fromUtf8("ذخیره تصویر ناموفق بود");
        // Through the page while it is there, else through the application's messenger.
        if (where)
            showZelmoraSnackbar(where.data(), message, saved ? SnackbarKinds::Success : SnackbarKinds::Error);
        else
            showZelmoraSnackbarMessage(message, saved ? SnackbarKinds::Success : SnackbarKinds::Error);
    }(where, address, path);
}

QVariant PostDetailsFormat::dubbedSearch()
{
    return QVariant::fromValue(RouteExtras::SearchLaunchArgs::dubbed());
}

QVariant PostDetailsFormat::subtitledSearch()
{
    return QVariant::fromValue(RouteExtras::SearchLaunchArgs::subtitled());
}
