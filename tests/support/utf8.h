#pragma once

#include <QString>

// A QString from UTF-8 source text, for the Persian texts the tests compare with.
inline QString u(const char *text)
{
    return QString::fromUtf8(text);
}
