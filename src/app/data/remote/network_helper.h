#pragma once

#include "data/remote/http_client.h"

#include <chrono>
#include <memory>

class TempDb;

// Builds the HTTP clients. Each call gives a new client with its own connection manager, so no
// connection, and no pin decision, is shared between two requests (only the platform's verdict on a
// chain is remembered: see ChainValidation).
class NetworkHelper
{
public:
    explicit NetworkHelper(std::shared_ptr<TempDb> tempDb, std::chrono::milliseconds timeout = std::chrono::seconds(60));

    // The API client: base address (the configured site address plus "/api"), the connectivity
    // gate, the API headers (the key read from TempDb as each request goes out), and the pin check;
    // the API host and pin are captured now.
    std::unique_ptr<HttpClient> getClient() const;

    // The plain client of the remote configuration file: no gate, no API headers, no pin.
    std::unique_ptr<HttpClient> getLinkClient() const;

    // "<site address without one trailing slash>/api".
    static QString apiBaseUrl();

private:
    std::shared_ptr<TempDb> m_tempDb;
    std::chrono::milliseconds m_timeout;
};
