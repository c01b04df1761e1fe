#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

// One of the user's personal lists. The server sends the thumbnails in several shapes; the
// reader takes whatever it finds and never fails on them.
struct UserList
{
    Q_GADGET
    Q_PROPERTY(int id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString content MEMBER content)
    Q_PROPERTY(QString createdAt MEMBER createdAt)
    Q_PROPERTY(QList<int> itemIds MEMBER itemIds)
    Q_PROPERTY(QStringList thumbnails MEMBER thumbnails)
    Q_PROPERTY(QString backgroundThumbnail MEMBER backgroundThumbnail)
    Q_PROPERTY(int postsCount MEMBER postsCount)
    Q_PROPERTY(bool needsThumbnailFetch READ needsThumbnailFetch)
public:
    int id = 0;
    QString title;
    QString content;
    QString createdAt;
    QList<int> itemIds;
    QStringList thumbnails;
    QString backgroundThumbnail;
    int postsCount = 0;

    static UserList fromJson(const nlohmann::json &json);

    UserList copyWith(const QStringList &thumbnails, const QString &backgroundThumbnail) const;
    bool needsThumbnailFetch() const;

    bool operator==(const UserList &) const = default;
};
