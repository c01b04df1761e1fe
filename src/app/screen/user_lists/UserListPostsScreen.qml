import QtQuick
import Zelmora.core
import Zelmora.core.widgets

// The titles of one personal list under its name, page by page.
CollectionPage {
    objectName: "userListPostsScreen"

    name: "userListPosts"
    title: routePage ? routePage.title : ""
    hasBack: true
    emptyText: "هنوز موردی به این لیست اضافه نشده است."
}
