#pragma once

#include "data/remote/api_response.h"
#include "utils/data_state.h"

#include <QList>
#include <QString>

// The standard outcome of a repository operation: a true status gives DataSuccess with an empty
// message and the parsed result (none when the envelope had none); a false one gives DataError
// with the envelope's message.
template<typename T>
DataState<T> toDataState(ApiResponse<T> response)
{
    if (response.status)
        return DataSuccess<T>(std::move(response.result));
    return DataError<T>(std::move(response.message));
}

// What a caller is told when a successful answer lacks the record it asked for: "خطایی رخ داده است",
// as for the start-up data.
inline QString missingResultText() { return QStringLiteral("خطایی رخ داده است"); }

// The outcome of a reader of a list (a page of a collection, the comments, the plans…): a true
// status whose "result" is absent or null is a list with nothing in it, not a failure. It succeeds
// without data, which every caller reads as an empty list, so an empty collection shows its empty
// state and a page after the last one ends the paging.
template<typename T>
DataState<QList<T>> toListDataState(ApiResponse<QList<T>> response)
{
    return toDataState(std::move(response));
}

// The outcome of a reader whose screen cannot be drawn without the record (a title's details): a
// true status whose "result" is absent or null is a failure, so the screen shows its error and
// retry instead of a record of empty defaults.
template<typename T>
DataState<T> toRequiredDataState(ApiResponse<T> response)
{
    if (response.status && !response.result)
        return DataError<T>(missingResultText());
    return toDataState(std::move(response));
}
