#pragma once

#include "data/remote/model/videos/post.h"
#include "support/keys.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

// A title as a list holds it in a test: its id and the name "T<id>".
inline Post titleRecord(int id)
{
    Post post;
    post.id = id;
    post.title = QStringLiteral("T%1").arg(id);
    return post;
}

// One such title per key, in the keys' order.
inline QList<Post> titleRecords(const Keys &keys)
{
    QList<Post> out;
    for (const int key : keys)
        out.append(titleRecord(key));
    return out;
}

// A page of titles as the service sends them: each key's id, the name "T<id>" and the Persian name
// "عنوان <id>".
inline QJsonArray titlePage(const Keys &keys)
{
    QJsonArray out;
    for (const int key : keys)
        out.append(QJsonObject{{QStringLiteral("id"), key},
                               {QStringLiteral("title"), QStringLiteral("T%1").arg(key)},
                               {QStringLiteral("fa_title"), QString::fromUtf8("عنوان %1").arg(key)}});
    return out;
}
