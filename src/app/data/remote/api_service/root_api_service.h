#pragma once

// Registered by the start-up wiring as a singleton; it has no endpoints of its own.
class RootApiService
{
public:
    RootApiService() = default;
};
