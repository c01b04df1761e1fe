/*
 * Turns a captured exception back into text by rethrowing it and catching it by type.
 */
#include "utils/error_text.h"

#include <stdexcept>

QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}
