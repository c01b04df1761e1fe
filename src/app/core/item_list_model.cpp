/*
 * Keeps a count property in step with row insertions, removals and resets, and routes Qt's
 * incremental fetching to the two hooks the owner sets. Until setFetchHooks() is called, nothing
 * fetches.
 */
#include "core/item_list_model.h"

ListModelBase::ListModelBase(QObject *parent) : QAbstractListModel(parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &ListModelBase::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ListModelBase::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ListModelBase::countChanged);
}

QHash<int, QByteArray> ListModelBase::roleNames() const
{
    return {{ItemRole, "item"}, {ItemIdRole, "itemId"}};
}

bool ListModelBase::canFetchMore(const QModelIndex &parent) const
{
    // An empty canFetch hook counts as false. Only the top level (an invalid parent) can fetch,
    // since the list has no child rows.
    return !parent.isValid() && m_canFetch && m_canFetch();
}

void ListModelBase::fetchMore(const QModelIndex &parent)
{
    if (canFetchMore(parent) && m_fetch)
        m_fetch();
}

void ListModelBase::requestMore()
{
    if (m_fetch)
        m_fetch();
}

void ListModelBase::setFetchHooks(std::function<bool()> canFetch, std::function<void()> fetch)
{
    m_canFetch = std::move(canFetch);
    m_fetch = std::move(fetch);
}
