#pragma once

#include "screen/player/engine/media_engine.h"

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The audio or the subtitle tracks the player offers, for its menus: one row per track with its id,
// title, language, default flag, and whether it is the one playing. A new list from the engine
// changes only what differs: the same tracks signal nothing, changed titles change their rows.
class TrackListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the player")
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int currentRow READ currentRow NOTIFY currentRowChanged)

public:
    enum Role { TrackIdRole = Qt::UserRole + 1, TitleRole, LanguageRole, IsDefaultRole, IsCurrentRole };

    explicit TrackListModel(QObject *parent = nullptr);

    const QList<MediaTrack> &tracks() const { return m_tracks; }
    int count() const { return int(m_tracks.size()); }
    // The playing track's row, -1 for none.
    int currentRow() const { return m_currentRow; }

    void setTracks(const QList<MediaTrack> &tracks);
    void setCurrentRow(int row);
    // The menu's label of each track, in row order.
    Q_INVOKABLE QStringList labels() const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
    void currentRowChanged();

private:
    QList<MediaTrack> m_tracks;
    int m_currentRow = -1;
};
