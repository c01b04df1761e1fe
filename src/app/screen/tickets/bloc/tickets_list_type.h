#pragma once

#include <QString>

// The support page's two lists. A value's name is also the first path word of the list, details
// and reply requests, and the kind handed to the conversation page.
enum class TicketsListType { ticket, report };

inline QString name(TicketsListType type)
{
    return type == TicketsListType::report ? QStringLiteral("report") : QStringLiteral("ticket");
}
