#pragma once

#include <nlohmann/json.hpp>

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <stdexcept>
#include <string>

// Strict readers for the service's JSON records. A key that is absent or null takes the default
// of its kind; a value of the wrong JSON kind throws JsonReadError, whose what() is the text the
// API layer shows as the failure message. Nothing here converts a wrong kind silently unless the
// function's name says it is lenient.
class JsonReadError : public std::runtime_error
{
public:
    explicit JsonReadError(const std::string &message) : std::runtime_error(message) {}
};

namespace json_reader {

using Json = nlohmann::json;

// "string", "number", "object", ... as the error texts name them.
std::string kindName(const Json &value);

[[noreturn]] void fail(const char *key, const char *expected, const Json &actual);

// The record itself must be an object; `what` names it in the error.
void requireObject(const Json &value, const char *what);

// The value under key, or nullptr when the key is absent or its value is null.
const Json *find(const Json &object, const char *key);

// Texts from the service are kept to what a screen can lay out: a longer one keeps its first
// kMaxTextLength characters followed by kCutMark, so the reader sees that it was cut.
inline constexpr qsizetype kMaxTextLength = 10000;
inline constexpr QChar kCutMark = QChar(0x2026); // "…"
QString capped(QString text);

// UTF-8 to text, capped as above.
QString toQString(const std::string &utf8);

// --- strict kinds ---------------------------------------------------------------------------
QString text(const Json &object, const char *key);                        // string, else ""
std::optional<QString> optionalText(const Json &object, const char *key); // string, else none
int integer(const Json &object, const char *key);                         // JSON integer, else 0
bool boolean(const Json &object, const char *key);                        // true/false, else false
double real(const Json &object, const char *key);                         // any number, else 0.0
int numberToInt(const Json &object, const char *key); // any number cut toward zero, else 0
QList<int> integerList(const Json &object, const char *key);
QStringList textFormList(const Json &object, const char *key); // each element by text form

// A string holding a decimal integer; absent or null -> `whenAbsent`, or an error when empty.
int digitsStrict(const Json &object, const char *key, std::optional<int> whenAbsent);
// A string; its integer value, 0 when it is not one. Absent or null is an error.
int digitsLenient(const Json &object, const char *key);
// A string holding a decimal integer; absent or null -> 0.
int digitsOptional(const Json &object, const char *key);

// --- lenient kinds (never fail) -------------------------------------------------------------
// The text form: a string unchanged, an integer in decimal, a real always with a decimal point
// or exponent (7.0, 7.5, 1e+21), true/false, lists and maps written out element by element.
QString textForm(const Json &value);
QString textForm(const Json &object, const char *key);          // "" when absent or null
std::optional<QString> optionalTextForm(const Json &object, const char *key);
int anyToInt(const Json &object, const char *key);       // integer, cut number or parsed text
double anyToDouble(const Json &object, const char *key); // number or parsed text, else 0.0
int listAnyToInt(const Json &value);                     // integer, else parsed text form

// Decimal integer with optional sign and white space around it; none when not one or out of
// the range of int.
std::optional<int> parseDecimalInt(const QString &text);
std::optional<double> parseDecimal(const QString &text);

// --- nested records -------------------------------------------------------------------------
template <typename R>
R object(const Json &object, const char *key)
{
    // Absent or null reads as an empty object.
    const Json *value = find(object, key);
    if (!value)
        return R::fromJson(Json::object());
    if (!value->is_object())
        fail(key, "object", *value);
    return R::fromJson(*value);
}

template <typename R>
std::optional<R> optionalObject(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_object())
        fail(key, "object", *value);
    return R::fromJson(*value);
}

// A JSON array of objects, each read by R::fromJson, in order.
template <typename R>
QList<R> arrayOf(const Json &array, const char *what)
{
    if (!array.is_array())
        fail(what, "array", array);
    QList<R> out;
    out.reserve(static_cast<qsizetype>(array.size()));
    for (const Json &element : array) {
        if (!element.is_object())
            fail(what, "array of objects", element);
        out.append(R::fromJson(element));
    }
    return out;
}

template <typename R>
QList<R> objectList(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return {};
    return arrayOf<R>(*value, key);
}

template <typename R>
std::optional<QList<R>> optionalObjectList(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return std::nullopt;
    return arrayOf<R>(*value, key);
}

} // namespace json_reader
