#pragma once

#include <QString>

#include <exception>

// The text of a caught error: what() of a std::exception, else a fixed phrase.
QString errorText(std::exception_ptr error);
