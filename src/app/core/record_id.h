#pragma once

#include "data/remote/model/user/play_status.h"
#include "data/remote/model/user/user_list.h"
#include "data/remote/model/videos/post.h"

#include <concepts>

// The id by which a list tells its entries apart: a title's id, a viewing-history entry's title id,
// a personal list's id.
inline qint64 recordId(const Post &post) { return post.id; }
inline qint64 recordId(const PlayStatus &status) { return status.post.id; }
inline qint64 recordId(const UserList &list) { return list.id; }

template <typename T>
concept HasRecordId = requires(const T &record) {
    { recordId(record) } -> std::convertible_to<qint64>;
};
