/*
 * Gives tests a second, separate SQLite connection to the file under test, so they can read
 * tables, run raw statements, and read back whole WatchData rows by key. Each instance opens its
 * own uniquely named connection when built and removes it when destroyed, so each test creates one
 * after the code under test has written.
 */
#pragma once

#include "data/local/database/model/watch_data.h"

#include <QAtomicInt>
#include <QMap>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// Reads and pokes a database file through a separate Qt SQL connection, independent of the code
// under test. Its statements are fixed test text.
class SqlPeek
{
public:
    // The atomic counter gives each instance its own connection name, so several peeks can coexist
    // without replacing one another's connection.
    explicit SqlPeek(const QString &path)
        : m_name(QStringLiteral("peek-%1").arg(counter().fetchAndAddRelaxed(1)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        // A failed open is only recorded; callers check isOpen or see empty results.
        m_open = db.open();
    }
    ~SqlPeek()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    SqlPeek(const SqlPeek &) = delete;
    SqlPeek &operator=(const SqlPeek &) = delete;

    bool isOpen() const { return m_open; }

    QList<QVariantList> rows(const QString &sql) const
    {
        QList<QVariantList> result;
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        // A failed statement returns an empty list, which cannot be told apart from a query that
        // matched no rows.
        if (!query.exec(sql))
            return result;
        while (query.next()) {
            QVariantList row;
            for (int i = 0; i < query.record().count(); ++i)
                row.append(query.value(i));
            result.append(row);
        }
        return result;
    }

    QVariant value(const QString &sql) const
    {
        const QList<QVariantList> all = rows(sql);
        // Returns the first column of the first row, or an invalid QVariant when there is no row
        // or the query failed.
        return all.isEmpty() || all.first().isEmpty() ? QVariant() : all.first().first();
    }

    QString exec(const QString &sql) const
    {
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        // Returns an empty string on success and the driver's error text on failure.
        return query.exec(sql) ? QString() : query.lastError().text();
    }

    // Every WatchData row by key, read column by column.
    QMap<qint64, WatchData> watchRows() const
    {
        QMap<qint64, WatchData> result;
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        // The result of exec is not checked; a failed query simply yields an empty map. Column
        // order has to match the WatchData constructor's argument order.
        query.exec(QStringLiteral(
            "SELECT pk, id, type, quality, qualityCode, time, duration, season, episode, "
            "audioTrack, subtitleTrack, updatedAt, isSavedRemotely FROM WatchData"));
        while (query.next()) {
            WatchData row(query.value(0).toLongLong(), query.value(1).toLongLong(),
                          query.value(2).toString(), query.value(3).toString(),
                          query.value(4).toString(), query.value(5).toLongLong(),
                          query.value(6).toLongLong(), query.value(7).toLongLong(),
                          query.value(8).toLongLong(), query.value(9).toLongLong(),
                          query.value(10).toLongLong(), query.value(11).toLongLong());
            // The flag is stored as an integer, and any nonzero value counts as true.
            row.isSavedRemotely = query.value(12).toLongLong() != 0;
            result.insert(*row.pk, row);
        }
        return result;
    }

private:
    static QAtomicInt &counter()
    {
        // Only uniqueness matters here, so relaxed ordering of the increment is enough.
        static QAtomicInt value;
        return value;
    }

    QString m_name;
    bool m_open = false;
};
