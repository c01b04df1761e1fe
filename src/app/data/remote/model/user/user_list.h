#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QStringList>

// One of the user's personal lists. The server sends the thumbnails in several shapes; the
// reader takes whatever it finds and never fails on them.
struct UserList
{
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
