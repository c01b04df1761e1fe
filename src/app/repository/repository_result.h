#pragma once

#include "data/remote/api_response.h"
#include "utils/data_state.h"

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

// The outcome of a reader whose caller needs the record (a title, a page of a list): a true status
// whose "result" is absent or null is a failure, so the screen shows its error and retry instead of
// drawing an empty record or list as if the service had sent one.
template<typename T>
DataState<T> toRequiredDataState(ApiResponse<T> response)
{
    if (response.status && !response.result)
        return DataError<T>(missingResultText());
    return toDataState(std::move(response));
}
