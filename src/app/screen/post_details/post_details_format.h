#pragma once

#include <QColor>
#include <QObject>
#include <QUrl>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <QCoro/QCoroTask>

class QQmlEngine;
class QJSEngine;

// Texts and names the title page works out: vote counts, the like line, cast roles, and the file
// the poster is saved to.
class PostDetailsFormat : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // Installs the card pictures' provider that roundFrame's addresses need.
    static PostDetailsFormat *create(QQmlEngine *engine, QJSEngine *);

    // Rounded corners in `corner` and the thin border, drawn over a square picture to round it.
    Q_INVOKABLE static QUrl roundFrame(qreal width, qreal height, qreal radius, const QColor &corner);

    // 999 -> "999", 1540 -> "1.5k", 15500 -> "16k".
    Q_INVOKABLE static QString formatVoteCount(qint64 count);
    // "/10", or "/10  (" + count + ")" when there are votes.
    Q_INVOKABLE static QString imdbSuffix(qint64 votes);
    // The like percentage to the nearest whole number, then "% پسند".
    Q_INVOKABLE static QString likePercentText(double percent);
    // "بازیگر", "کارگردان", or the role as given.
    Q_INVOKABLE static QString localizedRole(const QString &role);
    // The archive argument of a cast member (taxonomy = the trimmed lower-case role), or an invalid
    // value when the member leads nowhere (id 0 or less, or no role).
    Q_INVOKABLE static QVariant agentArchive(int id, const QString &role, const QString &name);

    // One of jpg, png, webp, gif from the address's path ("jpeg" reads jpg); jpg otherwise.
    // The search presets of the "دوبله فارسی" and "زیرنویس فارسی" tags, as the "/search" route takes them.
    Q_INVOKABLE static QVariant dubbedSearch();
    Q_INVOKABLE static QVariant subtitledSearch();
    Q_INVOKABLE static QString posterFileExtension(const QString &address);
    // The title with < > : " / \ | ? * made "_", blanks joined and trimmed; "poster" when empty.
    Q_INVOKABLE static QString sanitizePosterFileName(const QString &title);
    // The suggested file name: the sanitised title (or "poster"), ".", the extension.
    Q_INVOKABLE static QString posterFileName(const QString &title, const QString &address);

    // Where the save dialog starts: the user's pictures folder (made when missing), else the home
    // folder.
    Q_INVOKABLE static QUrl posterSaveFolder();
    // The file the save dialog suggests: `fileName` in that folder, as a file address built from the
    // local path (a "#" or "?" in the name stays part of the name).
    Q_INVOKABLE static QUrl posterSaveTarget(const QString &fileName);

    // Latin runs with digits (sizes, quality codes) isolated left to right inside a Persian line.
    Q_INVOKABLE static QString isolateLatinRuns(const QString &text);

    // The title's link, trimmed, to the clipboard; false (nothing written) when it is empty.
    Q_INVOKABLE static bool copyLink(const QString &link);

    // Downloads the poster with a plain client and writes it to `localFile` (a path or a file URL),
    // replacing a file there; then tells the user through the messenger nearest `context`.
    Q_INVOKABLE void savePoster(QObject *context, const QString &address, const QUrl &localFile);
    // The download and write alone; false on any failure (an empty answer included).
    static QCoro::Task<bool> downloadTo(QString address, QString path);
};
