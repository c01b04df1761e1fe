#pragma once

#include "data/remote/api_response.h"
#include "utils/data_state.h"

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
