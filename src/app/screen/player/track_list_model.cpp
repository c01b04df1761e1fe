/*
 * Holds the track list behind a player menu as a Qt list model. setTracks sends the smallest model
 * signal for each new list: per-row changes when the ids are unchanged, row inserts or removals
 * going from or to empty, a reset otherwise. The current row is kept apart, and moving it changes
 * only the IsCurrent role of the two rows involved. count follows the structural signals.
 */
#include "screen/player/track_list_model.h"

#include "screen/player/player_choice.h"

TrackListModel::TrackListModel(QObject *parent) : QAbstractListModel(parent)
{
    // countChanged follows every insert, removal and reset, so setTracks never emits it itself.
    connect(this, &QAbstractItemModel::rowsInserted, this, &TrackListModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &TrackListModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &TrackListModel::countChanged);
}

void TrackListModel::setTracks(const QList<MediaTrack> &tracks)
{
    if (tracks == m_tracks)
        return;
    // Same size and the same ids in the same order: ids 1,2 to 1,2 with a new title patches rows,
    // while 1,2 to 2,1 resets.
    const bool sameIds = tracks.size() == m_tracks.size()
                         && std::equal(tracks.cbegin(), tracks.cend(), m_tracks.cbegin(),
                                       [](const MediaTrack &a, const MediaTrack &b) { return a.id == b.id; });
    if (sameIds) {
        // The engine learnt more about the same tracks: only the rows that differ change.
        for (int row = 0; row < tracks.size(); ++row) {
            if (tracks[row] == m_tracks[row])
                continue;
            m_tracks[row] = tracks[row];
            const QModelIndex changed = index(row);
            // Only these roles are signalled, since the ids match and the current row is
            // untouched.
            Q_EMIT dataChanged(changed, changed, {TitleRole, LanguageRole, IsDefaultRole});
        }
        return;
    }
    if (m_tracks.isEmpty()) {
        beginInsertRows({}, 0, int(tracks.size()) - 1);
        m_tracks = tracks;
        endInsertRows();
    } else if (tracks.isEmpty()) {
        beginRemoveRows({}, 0, int(m_tracks.size()) - 1);
        m_tracks.clear();
        endRemoveRows();
    } else {
        beginResetModel();
        m_tracks = tracks;
        endResetModel();
    }
    // A current row past the new list is cleared; one still in range is kept, even if it now
    // points at another track.
    if (m_currentRow >= m_tracks.size()) {
        m_currentRow = -1;
        Q_EMIT currentRowChanged();
    }
}

void TrackListModel::setCurrentRow(int row)
{
    // Anything outside -1 to count-1 becomes -1, no current track.
    if (row < -1 || row >= m_tracks.size())
        row = -1;
    if (row == m_currentRow)
        return;
    const int previous = m_currentRow;
    m_currentRow = row;
    // The old and new rows are both refreshed, skipping -1.
    for (const int changedRow : {previous, row}) {
        if (changedRow >= 0) {
            const QModelIndex changed = index(changedRow);
            Q_EMIT dataChanged(changed, changed, {IsCurrentRole});
        }
    }
    Q_EMIT currentRowChanged();
}

int TrackListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_tracks.size());
}

QVariant TrackListModel::data(const QModelIndex &index, int role) const
{
    // Invalid, child or out-of-range indexes answer an empty value.
    if (!index.isValid() || index.parent().isValid() || index.row() >= m_tracks.size())
        return {};
    const MediaTrack &track = m_tracks.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case TitleRole:
        return track.title;
    case TrackIdRole:
        return track.id;
    case LanguageRole:
        return track.language;
    case IsDefaultRole:
        return track.isDefault;
    case IsCurrentRole:
        return index.row() == m_currentRow;
    default:
        return {};
    }
}

QHash<int, QByteArray> TrackListModel::roleNames() const
{
    return {{TrackIdRole, "trackId"},
            {TitleRole, "title"},
            {LanguageRole, "language"},
            {IsDefaultRole, "isDefault"},
            {IsCurrentRole, "isCurrent"}};
}

QStringList TrackListModel::labels() const
{
    QStringList out;
    for (const MediaTrack &track : m_tracks)
        out.append(PlayerChoice::trackDisplayName(track.title, track.language, track.id));
    return out;
}
