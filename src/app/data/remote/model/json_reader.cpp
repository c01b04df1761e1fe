/*
 * Reads typed values out of nlohmann JSON objects for the model types' fromJson readers. Every
 * keyed reader starts with find, so a missing key, a null value and a parent that is not an object
 * all count as absent. Each reader then returns a fixed default or throws a JsonReadError that
 * names the key, the expected kind and the kind found. Strings pass through toQString and capped,
 * so long texts are cut to kMaxTextLength UTF-16 units with kCutMark appended. The any* readers,
 * listAnyToInt and digitsLenient's unreadable digits give 0 instead of throwing.
 */
#include "data/remote/model/json_reader.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>

namespace json_reader {

// Names a value's JSON kind for error messages; signed and unsigned integers both read as
// "integer".
std::string kindName(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "object";
    case Json::value_t::array: return "array";
    case Json::value_t::string: return "string";
    case Json::value_t::boolean: return "boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "integer";
    case Json::value_t::number_float: return "decimal number";
    case Json::value_t::binary: return "binary";
    case Json::value_t::discarded: return "discarded";
    }
    return "unknown";
}

// Always throws. For example, key "id" holding 5 when a string was expected gives the message
// "id": expected string, got integer.
void fail(const char *key, const char *expected, const Json &actual)
{
    throw JsonReadError(std::string("\"") + key + "\": expected " + expected + ", got "
                        + kindName(actual));
}

// The `what` text stands where a key goes, so an array at the top gives "department": expected
// object, got array.
void requireObject(const Json &value, const char *what)
{
    if (!value.is_object())
        fail(what, "object", value);
}

// Null and absent mean the same to each reader that calls this: for key "a", both {"a": null} and
// {} yield nullptr, and so does a parent that is an array or a scalar.
const Json *find(const Json &object, const char *key)
{
    if (!object.is_object())
        return nullptr;
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return nullptr;
    return &*it;
}

QString toQString(const std::string &utf8)
{
    // Only as much as can be laid out is decoded: a longer text costs its size again per copy.
    const auto limit = static_cast<std::size_t>(4 * (kMaxTextLength + 1));
    // A string of at most kMaxTextLength bytes decodes to at most that many UTF-16 units, so it
    // needs no cap.
    if (utf8.size() <= static_cast<std::size_t>(kMaxTextLength))
        return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    // A code point takes at most four UTF-8 bytes, so the first 4 × (kMaxTextLength + 1) bytes
    // still decode to more than kMaxTextLength units, and capped still cuts and marks the text. A
    // sequence split at the byte limit lands past the cut.
    return capped(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(std::min(utf8.size(), limit))));
}

QString capped(QString text)
{
    if (text.size() <= kMaxTextLength)
        return text;
    qsizetype cut = kMaxTextLength;
    // A cut between a high and a low surrogate would leave half a character, so the cut moves back
    // one unit.
    if (text.at(cut - 1).isHighSurrogate())
        --cut;
    text.truncate(cut);
    text.append(kCutMark);
    // Truncation keeps the old capacity; squeeze releases it so the cut text holds only what it
    // shows.
    text.squeeze();
    return text;
}

namespace {

// A JSON integer as int; anything outside int is refused rather than wrapped.
std::optional<int> integerValue(const Json &value)
{
    // Precondition: the value is a JSON integer. Unsigned values are compared as uint64_t, so
    // 3000000000 is refused.
    if (value.is_number_unsigned()) {
        const auto v = value.get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<int>::max()))
            return std::nullopt;
        return static_cast<int>(v);
    }
    // Signed values such as -5 pass, while -3000000000 is refused.
    const auto v = value.get<std::int64_t>();
    if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

// Cut toward zero; none when the result does not fit an int.
std::optional<int> truncated(double v)
{
    // NaN and the infinities have no integer value.
    if (!std::isfinite(v))
        return std::nullopt;
    // For example, 2.9 gives 2 and -2.9 gives -2. 3e9 truncates to 3000000000 and then fails the
    // range check.
    const double t = std::trunc(v);
    if (t < static_cast<double>(std::numeric_limits<int>::min())
        || t > static_cast<double>(std::numeric_limits<int>::max()))
        return std::nullopt;
    return static_cast<int>(t);
}

// Integers keep their exact value, and decimals are cut toward zero, so 7.99 gives 7.
std::optional<int> numberAsInt(const Json &value)
{
    if (value.is_number_integer())
        return integerValue(value);
    return truncated(value.get<double>());
}

// Always writes a point or an exponent: 7 gives "7.0" and 1e21 gives "1e+21". Zero keeps its sign,
// and the non-finite values get names.
QString doubleText(double v)
{
    if (std::isnan(v))
        return QStringLiteral("NaN");
    if (std::isinf(v))
        return v > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (v == 0)
        return std::signbit(v) ? QStringLiteral("-0.0") : QStringLiteral("0.0");

    // Shortest digits that read back as the same double, then laid out as 7.0 / 7.5 / 1e+21.
    char buf[64];
    // For example, 0.00123 gives "1.23e-03", so the mantissa is "1.23", the exponent is -3 and the
    // digits are "123".
    const auto res = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    std::string sci(buf, res.ptr);
    const auto ePos = sci.find('e');
    std::string mantissa = sci.substr(0, ePos);
    const int exponent = std::stoi(sci.substr(ePos + 1));
    const bool negative = mantissa[0] == '-';
    if (negative)
        mantissa.erase(0, 1);
    std::string digits;
    for (char c : mantissa) {
        if (c != '.')
            digits += c;
    }

    std::string out;
    const double magnitude = std::fabs(v);
    // Outside [1e-6, 1e21) the value stays in exponent form. For example, 1.5e-7 gives "1.5e-7",
    // because std::to_string drops the exponent's leading zero.
    if (magnitude >= 1e21 || magnitude < 1e-6) {
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        out += exponent < 0 ? "e-" : "e+";
        out += std::to_string(std::abs(exponent));
    } else if (exponent < 0) {
        // After the point come -exponent-1 zeros, then the digits. For 0.00123, with exponent -3,
        // that is "0." + "00" + "123".
        out = "0." + std::string(static_cast<size_t>(-exponent - 1), '0') + digits;
    } else {
        // The first exponent+1 digits go before the point. For 1234.5 that puts "1234" before and
        // "5" after; 120 has digits "12", padded to "120" and then given ".0".
        const auto intDigits = static_cast<size_t>(exponent) + 1;
        if (digits.size() <= intDigits) {
            out = digits + std::string(intDigits - digits.size(), '0') + ".0";
        } else {
            out = digits.substr(0, intDigits) + "." + digits.substr(intDigits);
        }
    }
    if (negative)
        out.insert(0, "-");
    return QString::fromLatin1(out.data(), static_cast<qsizetype>(out.size()));
}

} // namespace

// Turns any JSON value into display text. Strings come out decoded and unquoted, so ["a", 1] gives
// "[a, 1]" and {"k": true} gives "{k: true}".
QString textForm(const Json &value)
{
    switch (value.type()) {
    case Json::value_t::null: return QStringLiteral("null");
    case Json::value_t::string: return toQString(value.get_ref<const std::string &>());
    case Json::value_t::boolean: return value.get<bool>() ? QStringLiteral("true") : QStringLiteral("false");
    case Json::value_t::number_integer: return QString::number(value.get<std::int64_t>());
    case Json::value_t::number_unsigned: return QString::number(value.get<std::uint64_t>());
    case Json::value_t::number_float: return doubleText(value.get<double>());
    case Json::value_t::array: {
        QStringList parts;
        for (const Json &element : value)
            parts.append(textForm(element));
        // Each nested array or object is capped as it is built, so an inner text over the limit
        // reaches its parent already cut.
        return capped(QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']'));
    }
    case Json::value_t::object: {
        QStringList parts;
        for (auto it = value.begin(); it != value.end(); ++it)
            parts.append(toQString(it.key()) + QStringLiteral(": ") + textForm(it.value()));
        return capped(QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}'));
    }
    case Json::value_t::binary:
    case Json::value_t::discarded: break;
    }
    // Binary and discarded values have no text form and give an empty string.
    return {};
}

// Absent or null gives "", the same as an empty string; optionalText keeps them apart. A number
// throws rather than being converted.
QString text(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return {};
    if (!value->is_string())
        fail(key, "string", *value);
    return toQString(value->get_ref<const std::string &>());
}

std::optional<QString> optionalText(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return std::nullopt;
    if (!value->is_string())
        fail(key, "string", *value);
    return toQString(value->get_ref<const std::string &>());
}

// Accepts only JSON integers, so 5 reads and 5.0 throws as a decimal number. A value beyond int
// throws instead of wrapping, and absent gives 0.
int integer(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return 0;
    if (!value->is_number_integer())
        fail(key, "integer", *value);
    const auto v = integerValue(*value);
    if (!v)
        throw JsonReadError(std::string("\"") + key + "\": integer out of range");
    return *v;
}

// Applies no coercion: "true" or 1 throw, and absent or null gives false.
bool boolean(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return false;
    if (!value->is_boolean())
        fail(key, "boolean", *value);
    return value->get<bool>();
}

// Integers and decimals are both accepted; absent gives 0.0.
double real(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return 0.0;
    if (!value->is_number())
        fail(key, "number", *value);
    return value->get<double>();
}

// Works like integer, but decimals are allowed and cut toward zero, so 12.8 gives 12.
int numberToInt(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return 0;
    if (!value->is_number())
        fail(key, "number", *value);
    const auto v = numberAsInt(*value);
    if (!v)
        throw JsonReadError(std::string("\"") + key + "\": number out of range");
    return *v;
}

// One bad element fails the whole list, and the message names the kind of that element.
QList<int> integerList(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return {};
    if (!value->is_array())
        fail(key, "array", *value);
    QList<int> out;
    out.reserve(static_cast<qsizetype>(value->size()));
    for (const Json &element : *value) {
        if (!element.is_number_integer())
            fail(key, "array of integers", element);
        const auto v = integerValue(element);
        if (!v)
            throw JsonReadError(std::string("\"") + key + "\": integer out of range");
        out.append(*v);
    }
    return out;
}

// The elements skip find, so a null element stays in the list as the text "null".
QStringList textFormList(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return {};
    if (!value->is_array())
        fail(key, "array", *value);
    QStringList out;
    for (const Json &element : *value)
        out.append(textForm(element));
    return out;
}

// Uses a strict decimal form after trimming: an optional sign, then ASCII digits only. " 42 "
// gives 42 and "+7" gives 7, while "4.0", "1e3", "-" and "" give none.
std::optional<int> parseDecimalInt(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-')))
        ++i;
    if (i == t.size())
        return std::nullopt;
    for (qsizetype k = i; k < t.size(); ++k) {
        if (t[k] < QLatin1Char('0') || t[k] > QLatin1Char('9'))
            return std::nullopt;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // A value beyond long long clears ok. One that fits long long but not int, such as 3000000000,
    // fails the range test.
    if (!ok || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
        return std::nullopt;
    return static_cast<int>(v);
}

std::optional<double> parseDecimal(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double v = t.toDouble(&ok);
    // "nan" and "inf" are no percentage or count a screen can show.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

// A nullopt whenAbsent makes the key required, so absent or null throws. A present value must be a
// digit string: {"ID": 7} throws as a bare number, and "7a" throws as not an integer.
int digitsStrict(const Json &object, const char *key, std::optional<int> whenAbsent)
{
    const Json *value = find(object, key);
    if (!value) {
        if (!whenAbsent)
            throw JsonReadError(std::string("\"") + key + "\": required, got nothing");
        return *whenAbsent;
    }
    if (!value->is_string())
        fail(key, "string of digits", *value);
    const auto v = parseDecimalInt(toQString(value->get_ref<const std::string &>()));
    if (!v)
        throw JsonReadError(std::string("\"") + key + "\": not an integer");
    return *v;
}

// A missing key and a non-string value still throw, but a string that is no integer, such as "abc"
// or "", gives 0.
int digitsLenient(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        throw JsonReadError(std::string("\"") + key + "\": required, got nothing");
    if (!value->is_string())
        fail(key, "string of digits", *value);
    return parseDecimalInt(toQString(value->get_ref<const std::string &>())).value_or(0);
}

// Absent or null gives 0; a present value is read as strictly as in digitsStrict.
int digitsOptional(const Json &object, const char *key)
{
    return digitsStrict(object, key, 0);
}

// Absent or null gives an empty string, not "null".
QString textForm(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    return value ? textForm(*value) : QString();
}

std::optional<QString> optionalTextForm(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return std::nullopt;
    return textForm(*value);
}

// Takes numbers or text: 1500, 1500.9 and "1500" all give 1500. "abc", true and a number beyond
// int give 0 instead of an error.
int anyToInt(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return 0;
    if (value->is_number())
        return numberAsInt(*value).value_or(0);
    return parseDecimalInt(textForm(*value)).value_or(0);
}

// Numbers come back unchanged. Other values go through their text form, so "2.5" gives 2.5, while
// true or "nan" give 0.0.
double anyToDouble(const Json &object, const char *key)
{
    const Json *value = find(object, key);
    if (!value)
        return 0.0;
    if (value->is_number())
        return value->get<double>();
    return parseDecimal(textForm(*value)).value_or(0.0);
}

// Takes a list element itself rather than a key, so null is checked here. An integer beyond int
// gives 0, and the string "12" gives 12.
int listAnyToInt(const Json &value)
{
    if (value.is_null())
        return 0;
    if (value.is_number_integer())
        return integerValue(value).value_or(0);
    return parseDecimalInt(textForm(value)).value_or(0);
}

} // namespace json_reader
