#pragma once

#include "core/record_id.h"

#include <QAbstractListModel>
#include <QList>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The rows of a list that QML shows, one record per row: a delegate reads `model.item` (the record,
// a gadget) and `model.itemId` (its id, for records that have one). A list that loads more on
// demand answers canFetchMore() and fetchMore() through the hooks its owner sets; as Qt's views
// expect, fetchMore() does nothing while canFetchMore() is false.
class ListModelBase : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { ItemRole = Qt::UserRole + 1, ItemIdRole };

    explicit ListModelBase(QObject *parent = nullptr);

    int count() const { return rowCount(); }
    QHash<int, QByteArray> roleNames() const override;

    // Whether more may load now; false without hooks.
    bool canFetchMore(const QModelIndex &parent = {}) const override;
    // Asks the owner for more when canFetchMore() says it may.
    void fetchMore(const QModelIndex &parent = {}) override;
    // Asks the owner for more whatever canFetchMore() says; the owner refuses what is not due (the
    // on-scroll trigger).
    Q_INVOKABLE void requestMore();
    void setFetchHooks(std::function<bool()> canFetch, std::function<void()> fetch);

Q_SIGNALS:
    void countChanged();

private:
    std::function<bool()> m_canFetch;
    std::function<void()> m_fetch;
};

// A ListModelBase over a list of records. Changes touch only the rows they change: appending a page
// inserts its rows, removing an entry removes its row, and an empty change signals nothing.
template <typename Item>
class ItemListModel : public ListModelBase
{
public:
    using ListModelBase::ListModelBase;

    const QList<Item> &items() const { return m_items; }

    int rowCount(const QModelIndex &parent = {}) const override
    {
        return parent.isValid() ? 0 : int(m_items.size());
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        if (!index.isValid() || index.parent().isValid() || index.row() >= m_items.size())
            return {};
        const Item &item = m_items.at(index.row());
        if (role == ItemRole)
            return QVariant::fromValue(item);
        if constexpr (HasRecordId<Item>) {
            if (role == ItemIdRole)
                return QVariant::fromValue(recordId(item));
        }
        return {};
    }

    // Replaces every row.
    void replace(QList<Item> items)
    {
        if (m_items.isEmpty() && items.isEmpty())
            return;
        if (m_items.isEmpty()) {
            beginInsertRows({}, 0, int(items.size()) - 1);
            m_items = std::move(items);
            endInsertRows();
        } else if (items.isEmpty()) {
            beginRemoveRows({}, 0, int(m_items.size()) - 1);
            m_items.clear();
            endRemoveRows();
        } else {
            beginResetModel();
            m_items = std::move(items);
            endResetModel();
        }
    }

    void clear() { replace({}); }

    void append(const QList<Item> &more)
    {
        if (more.isEmpty())
            return;
        const int first = int(m_items.size());
        beginInsertRows({}, first, first + int(more.size()) - 1);
        m_items.append(more);
        endInsertRows();
    }

    // Removes every row whose record matches, one run of neighbouring rows at a time; returns how
    // many went.
    template <typename Predicate>
    int removeIf(Predicate matches)
    {
        int removed = 0;
        int end = int(m_items.size());
        while (end > 0) {
            int last = end - 1;
            while (last >= 0 && !matches(std::as_const(m_items)[last]))
                --last;
            if (last < 0)
                break;
            int first = last;
            while (first > 0 && matches(std::as_const(m_items)[first - 1]))
                --first;
            beginRemoveRows({}, first, last);
            m_items.remove(first, last - first + 1);
            endRemoveRows();
            removed += last - first + 1;
            end = first;
        }
        return removed;
    }

    // Replaces one row's record.
    void set(int row, Item item)
    {
        if (row < 0 || row >= m_items.size())
            return;
        m_items[row] = std::move(item);
        const QModelIndex changed = index(row);
        Q_EMIT dataChanged(changed, changed);
    }

private:
    QList<Item> m_items;
};
