/*
 * Cuts the first grapheme cluster off text with Qt's boundary finder, or keeps the whole text when
 * no boundary is found.
 */
#include "utils/grapheme.h"

#include <QTextBoundaryFinder>

QString firstGrapheme(const QString &text)
{
    if (text.isEmpty())
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    const qsizetype end = finder.toNextBoundary();
    return end > 0 ? text.left(end) : text;
}
