/*
 * Turns a ticket status name into the pill's label and colours by keyword matching. The raw name
 * is searched for the Persian words and its lower-cased copy for the English ones.
 */
#include "screen/tickets/bloc/ticket_status_style.h"

namespace {

QColor withAlpha(QColor colour, int alpha)
{
    colour.setAlpha(alpha);
    return colour;
}

bool containsAny(const QString &text, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (text.contains(QString::fromUtf8(word)))
            return true;
    }
    return false;
}

} // namespace

TicketStatusStyle TicketStatusStyle::fromName(const QString &statusName, QColor other)
{
    const QString s = statusName.trimmed();
    const QString l = s.toLower();
    // First match wins: an answer named together with a closing is an answer.
    if (s.contains(QString::fromUtf8("پاسخ")) || containsAny(l, {"answer", "replied", "resolved"}))
        return {QString::fromUtf8("پاسخ داده شده"), QColor(0xFF4ADE80), QColor::fromRgba(0x1A22C55E),
                QColor::fromRgba(0x404ADE80)};
    // Closed uses white at 60% for text, 6% for fill and 12% for border; for example, qRound(0.60
    // * 255) gives an alpha of 153.
    if (s.contains(QString::fromUtf8("بسته")) || containsAny(l, {"close", "done"}))
        return {QString::fromUtf8("بسته شده"), withAlpha(Qt::white, qRound(0.60 * 255)),
                withAlpha(Qt::white, qRound(0.06 * 255)), withAlpha(Qt::white, qRound(0.12 * 255))};
    // An empty name gets the waiting label. Any other unmatched name is shown as given, in
    // `other`, with 12% fill and 25% border.
    return {s.isEmpty() ? QString::fromUtf8("در انتظار بررسی") : s, other, withAlpha(other, qRound(0.12 * 255)),
            withAlpha(other, qRound(0.25 * 255))};
}
