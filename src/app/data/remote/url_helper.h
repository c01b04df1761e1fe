#pragma once

#include <QString>

#include <optional>

// The three values of the remote configuration, process-wide, absent until a configuration text
// is applied. Read and written on the UI thread only.
class UrlHelper
{
public:
    UrlHelper() = delete;

    static inline std::optional<QString> baseUrl;
    static inline std::optional<QString> certificatePin;
    static inline std::optional<QString> socketUrl;

    // Deciphers a configuration text and, when its plain text holds at least three ";"-separated
    // parts, takes the first three as they are. Anything else (a text that does not decipher,
    // fewer than three parts) changes nothing and answers false.
    static bool setData(const QString &text);

    // Forgets the three values (tests).
    static void reset();
};
