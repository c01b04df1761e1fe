/*
 * A list model that turns TempDb's home sections into rows for QML. On construction and on each
 * change of the shared list, every section is matched by its dynamic type to a slider, single or
 * list row, its display record is precomputed, and the model is reset with the new rows. Each row
 * keeps its source section so viewAllArchive can rebuild a list row's archive argument later. The
 * listener added in the constructor is removed in the destructor, and m_tempDb keeps the store
 * alive until then.
 */
#include "screen/home/home_sections_model.h"

#include "data/local/temp_db.h"
#include "screen/home/home_layout.h"
#include "utils/locator.h"

namespace {

HomeSlide slideOf(const SliderPost &slide, const QList<Genre> &genres)
{
    const Post &post = slide.post;
    return {post,
            HomeLayout::singleImage(post),
            post.thumbnail,
            HomeLayout::genreNames(post, genres, 3),
            HomeLayout::slideMainTitle(post),
            HomeLayout::slideSecondTitle(post),
            HomeLayout::slideMeta(slide),
            slide.summary};
}

} // namespace

// This parent-only constructor takes the locator's shared TempDb.
HomeSectionsModel::HomeSectionsModel(QObject *parent) : HomeSectionsModel(locator().getShared<TempDb>(), parent) {}

HomeSectionsModel::HomeSectionsModel(std::shared_ptr<TempDb> tempDb, QObject *parent)
    : QAbstractListModel(parent), m_tempDb(std::move(tempDb))
{
    // The rows are built before listening, so the model is filled even if the list never changes.
    rebuild(m_tempDb->homeSections.value());
    // The lambda captures this; the destructor's unlisten stops it from running on a destroyed
    // model.
    m_listener = m_tempDb->homeSections.listen([this](const HomeSectionList &sections) { rebuild(sections); });
}

HomeSectionsModel::~HomeSectionsModel()
{
    m_tempDb->homeSections.unlisten(m_listener);
}

int HomeSectionsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant HomeSectionsModel::data(const QModelIndex &index, int role) const
{
    // Out-of-range rows and unknown roles give an invalid QVariant.
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row &row = m_rows.at(index.row());
    if (role == KindRole)
        return row.kind;
    if (role == SectionRole)
        return row.section;
    return {};
}

QHash<int, QByteArray> HomeSectionsModel::roleNames() const
{
    return {{KindRole, "kind"}, {SectionRole, "section"}};
}

QVariant HomeSectionsModel::viewAllArchive(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return {};
    // Only list rows have a view-all; slider rows, single rows and out-of-range rows give an
    // invalid QVariant.
    const auto *list = dynamic_cast<const ListSection *>(m_rows.at(row).source.get());
    if (!list)
        return {};
    return QVariant::fromValue(HomeLayout::viewAllArgs(*list));
}

void HomeSectionsModel::rebuild(const HomeSectionList &sections)
{
    QList<Row> rows;
    for (const HomeSectionPtr &section : sections) {
        // Null entries in the shared list are skipped.
        if (!section)
            continue;
        if (const auto *slider = dynamic_cast<const SliderSection *>(section.get())) {
            // Sliders and lists with no posts make no row, while a single section always makes
            // one.
            if (slider->posts.isEmpty())
                continue;
            HomeSliderRow row;
            // Genre names are resolved against m_tempDb->genres as it stands at rebuild; only a
            // change of homeSections runs rebuild again.
            for (const SliderPost &slide : slider->posts)
                row.slides.append(slideOf(slide, m_tempDb->genres));
            rows.append({QStringLiteral("slider"), QVariant::fromValue(row), section});
        } else if (const auto *single = dynamic_cast<const SingleSection *>(section.get())) {
            const SinglePost &one = single->post;
            // A single row shows up to four genre names, while a slide shows three.
            const HomeSingleRow row{one.post, HomeLayout::singleTitle(one), HomeLayout::singleSummary(one),
                                    HomeLayout::singleImage(one.post),
                                    HomeLayout::genreNames(one.post, m_tempDb->genres, 4)};
            rows.append({QStringLiteral("single"), QVariant::fromValue(row), section});
        } else if (const auto *list = dynamic_cast<const ListSection *>(section.get())) {
            if (list->posts.isEmpty())
                continue;
            rows.append({QStringLiteral("list"), QVariant::fromValue(HomeListRow{list->name, list->posts}), section});
        }
    }
    const int before = int(m_rows.size());
    // The whole list is replaced in one reset, so views reload every row.
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
    // countChanged fires only when the row count differs; replacing 3 rows with 3 others resets
    // the model but emits nothing.
    if (before != m_rows.size())
        Q_EMIT countChanged();
}
