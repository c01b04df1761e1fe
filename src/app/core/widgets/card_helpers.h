#pragma once

#include <QObject>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

struct Post;
struct PlayStatus;

// Texts and flags of the title card, the continue-watching card, the filter bar and the device-limit
// dialog, for QML (ZelmoraCards). A post travels in QML as a map with the record's field names.
class ZelmoraCards : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;

    static QVariantMap postToMap(const Post &post);
    static Post postFromMap(const QVariantMap &map);
    // WatchingCard's item: {post, remainingTime, watchPercentage}.
    static QVariantMap playStatusToMap(const PlayStatus &status);
    // The argument of "/post-details": the record itself, which is the only argument that route takes.
    Q_INVOKABLE QVariant routePost(const QVariantMap &post) const;

    Q_INVOKABLE QString cardTitle(const QVariantMap &post) const;
    // Everything the title card derives from its post, read in one pass: "title", "genre" (when
    // withGenres), "year", "yearShown", "hasHoverLayer".
    Q_INVOKABLE QVariantMap cardInfo(const QVariantMap &post, bool withGenres) const;
    // Uses TempDb's genres.
    Q_INVOKABLE QString genreLine(const QVariantMap &post) const;
    Q_INVOKABLE QString releaseYear(const QVariantMap &post) const;
    Q_INVOKABLE bool releaseYearShown(const QVariantMap &post) const;
    Q_INVOKABLE bool hasHoverLayer(const QVariantMap &post) const;
    Q_INVOKABLE double watchProgress(double percentage) const;
    Q_INVOKABLE QString remainingText(const QString &remainingTime) const;
    // Backdrop of the continue-watching card: bgThumbnail, else thumbnail.
    Q_INVOKABLE QString backdrop(const QVariantMap &post) const;

    // Filter bar: lists of {label, key, value}; chips carry "type" (-1 for all kinds).
    Q_INVOKABLE QVariantList typeChips() const;
    Q_INVOKABLE QVariantList orderEntries() const;
    Q_INVOKABLE QVariantList imdbEntries() const;
    Q_INVOKABLE QVariantList genreEntries() const;
    Q_INVOKABLE QString orderLabel(const QString &orderBy) const;
    Q_INVOKABLE QString imdbLabel(int imdb) const;
    Q_INVOKABLE QString genreValueLabel(int genreId) const;

    // Device-limit dialog: a device is a map {name, type}.
    Q_INVOKABLE QString deviceName(const QVariantMap &device) const;
    // "tv", "globe" or "laptop".
    Q_INVOKABLE QString deviceIcon(const QVariantMap &device) const;
};
