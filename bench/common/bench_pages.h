#pragma once

// What the benchmarks that drive the program's pages share: finding a shown item, and giving the home
// page its sections as the start-up would.
#include "data/local/temp_db.h"
#include "data/remote/model/videos/home_section.h"
#include "data/remote/model/videos/post.h"

#include <QQuickItem>
#include <QString>

#include <nlohmann/json.hpp>

// The first shown item of that name at or below `root`; null when there is none.
inline QQuickItem *byName(QQuickItem *root, const QString &name)
{
    if (root->objectName() == name && root->isVisible())
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = byName(child, name))
            return found;
    }
    return nullptr;
}

// Keeps `sections` as the home page's and returns the first title of its first non-empty row.
inline Post seedHomeSections(TempDb &tempDb, const nlohmann::json &sections)
{
    tempDb.homeSections.set(HomeSection::createFromJson(sections));
    for (const nlohmann::json &section : sections) {
        if (section.value("type", "") == "list" && !section["posts"].empty())
            return Post::fromJson(section["posts"][0]);
    }
    return {};
}
