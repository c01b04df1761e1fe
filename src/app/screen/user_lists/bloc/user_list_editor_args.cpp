/*
 * Turns the editor route's navigation extra into UserListEditorArgs. It accepts the args
 * themselves, a bare mode given as an enum value or a string, or a map holding a mode and a list.
 * Anything it cannot read gives no args.
 */
#include "screen/user_lists/bloc/user_list_editor_args.h"

#include <QVariantMap>

namespace {

// Reads either the enum value itself or one of the exact strings "create" and "edit". Any other
// string or type gives none.
std::optional<UserListEditorMode> modeOf(const QVariant &value)
{
    if (value.metaType() == QMetaType::fromType<UserListEditorMode>())
        return value.value<UserListEditorMode>();
    if (value.metaType() == QMetaType::fromType<QString>()) {
        if (value.toString() == QLatin1String("create"))
            return UserListEditorMode::create;
        if (value.toString() == QLatin1String("edit"))
            return UserListEditorMode::edit;
    }
    return std::nullopt;
}

} // namespace

std::optional<UserListEditorArgs> UserListEditorArgs::fromExtra(const QVariant &extra)
{
    if (extra.metaType() == QMetaType::fromType<UserListEditorArgs>())
        return extra.value<UserListEditorArgs>();
    // A bare mode can only open the create page, because "edit" alone carries no list to edit and
    // so gives none.
    if (extra.metaType() == QMetaType::fromType<QString>() || extra.metaType() == QMetaType::fromType<UserListEditorMode>())
        return modeOf(extra) == UserListEditorMode::create ? std::optional(create()) : std::nullopt;
    if (extra.metaType() != QMetaType::fromType<QVariantMap>())
        return std::nullopt;
    const QVariantMap map = extra.toMap();
    const auto mode = modeOf(map.value(QStringLiteral("mode")));
    const QVariant list = map.value(QStringLiteral("list"));
    // An edit map whose "list" is missing or is not a UserList fails this test and the create test
    // below, so it gives none: {"mode": "edit"} with no list yields nothing.
    if (mode == UserListEditorMode::edit && list.metaType() == QMetaType::fromType<UserList>())
        return edit(list.value<UserList>());
    if (mode == UserListEditorMode::create)
        return create();
    return std::nullopt;
}
