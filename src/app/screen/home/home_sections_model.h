#pragma once

#include "data/remote/model/videos/home_section.h"
#include "screen/home/home_rows.h"

#include <QAbstractListModel>
#include <QtQml/qqmlregistration.h>

#include <memory>

class TempDb;

// The home page's rows, one per section it shows, in TempDb::homeSections' order: a slider with
// slides, a single title, a list with titles. Other sections (genres, notices, empty ones, unknown
// kinds) make no row. Follows the shared list for as long as it lives.
//
// A row gives `kind` ("slider", "single", "list") and `section`, what its view draws: a
// HomeSliderRow, a HomeSingleRow or a HomeListRow (screen/home/home_rows.h) by the kind.
class HomeSectionsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KindRole = Qt::UserRole + 1, SectionRole };

    // QML's: over the locator's TempDb.
    explicit HomeSectionsModel(QObject *parent = nullptr);
    explicit HomeSectionsModel(std::shared_ptr<TempDb> tempDb, QObject *parent = nullptr);
    ~HomeSectionsModel() override;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    int count() const { return int(m_rows.size()); }

    // The route argument a list row's view-all opens the archive with; none for other rows.
    Q_INVOKABLE QVariant viewAllArchive(int row) const;

Q_SIGNALS:
    void countChanged();

private:
    struct Row
    {
        QString kind;
        QVariant section; // one of the row records, by the kind
        HomeSectionPtr source;
    };
    void rebuild(const HomeSectionList &sections);

    std::shared_ptr<TempDb> m_tempDb;
    QList<Row> m_rows;
    int m_listener = 0;
};
