#pragma once

#include <QDir>
#include <QString>
#include <QStringList>
#include <QTest>

// A _data function's rows for replaying a fuzz corpus: one row per file of the folder, named by the
// file, with its `path`. Answers how many files there are.
inline qsizetype addCorpusRows(const QString &folder)
{
    QTest::addColumn<QString>("path");
    const QDir corpus(folder);
    const QStringList files = corpus.entryList(QDir::Files, QDir::Name);
    for (const QString &name : files)
        QTest::newRow(qPrintable(name)) << corpus.filePath(name);
    return files.size();
}
