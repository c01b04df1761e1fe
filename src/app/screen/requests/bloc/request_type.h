#pragma once

#include <QString>

// The kind of title a content request asks for.
enum class RequestType { film, series };

// The value sent as the request's "type".
inline QString apiValue(RequestType type)
{
    return type == RequestType::series ? QStringLiteral("series") : QStringLiteral("film");
}

// The label of the requests screen's type choice.
inline QString label(RequestType type)
{
    return type == RequestType::series ? QString::fromUtf8("\u0633\u0631\u06cc\u0627\u0644")
                                       : QString::fromUtf8("\u0641\u06cc\u0644\u0645");
}
