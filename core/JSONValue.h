#pragma once

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace veska {

class JSONValue;

/// A JSON object of free-form values; keys are never converted.
using JSONObject = std::map<QString, JSONValue>;
using JSONArray = std::vector<JSONValue>;
/// A record payload, the comfort switches and the account object are plain maps of this kind.
using Payload = JSONObject;

/// A JSON value with six cases, in this order: string, number, bool, object, array, null. Objects and
/// arrays are held on the heap, so a value takes 32 bytes (a payload member as much again as before).
class JSONValue {
public:
    enum class Kind { String, Number, Bool, Object, Array, Null };

    JSONValue() : m_value(nullptr) {}
    JSONValue(std::nullptr_t) : m_value(nullptr) {}
    JSONValue(const QString& s) : m_value(s) {}
    JSONValue(const char* s) : m_value(QString::fromUtf8(s)) {}
    JSONValue(double d) : m_value(d) {}
    JSONValue(int i) : m_value(double(i)) {}
    JSONValue(qint64 i) : m_value(double(i)) {}
    JSONValue(bool b) : m_value(b) {}
    JSONValue(JSONObject o) : m_value(std::make_unique<JSONObject>(std::move(o))) {}
    JSONValue(JSONArray a) : m_value(std::make_unique<JSONArray>(std::move(a))) {}
    JSONValue(const JSONValue& other) : m_value(nullptr) { *this = other; }
    JSONValue(JSONValue&& other) noexcept = default;
    JSONValue& operator=(const JSONValue& other);
    JSONValue& operator=(JSONValue&& other) noexcept = default;
    ~JSONValue();

    Kind kind() const { return Kind(m_value.index()); }
    bool isString() const { return kind() == Kind::String; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isNull() const { return kind() == Kind::Null; }

    /// A string as it stands, a number as its number text, everything else empty.
    QString text() const;
    /// A number, a string that reads as one, otherwise 0.
    double number() const;
    /// The elements of an array, otherwise an empty list.
    JSONArray arrayValue() const;
    /// The members of an object, otherwise an empty map.
    JSONObject objectValue() const;

    bool boolValue() const { return isBool() && std::get<bool>(m_value); }
    const QString* stringIf() const { return std::get_if<QString>(&m_value); }
    const double* numberIf() const { return std::get_if<double>(&m_value); }
    const JSONObject* objectIf() const
    {
        const auto* o = std::get_if<std::unique_ptr<JSONObject>>(&m_value);
        return o ? o->get() : nullptr;
    }
    const JSONArray* arrayIf() const
    {
        const auto* a = std::get_if<std::unique_ptr<JSONArray>>(&m_value);
        return a ? a->get() : nullptr;
    }
    QString* stringIf() { return std::get_if<QString>(&m_value); }
    JSONObject* objectIf() { return const_cast<JSONObject*>(std::as_const(*this).objectIf()); }
    JSONArray* arrayIf() { return const_cast<JSONArray*>(std::as_const(*this).arrayIf()); }

    /// Same case and equal content; numbers compare as doubles, object member order plays no part.
    friend bool operator==(const JSONValue& a, const JSONValue& b);
    friend bool operator!=(const JSONValue& a, const JSONValue& b) { return !(a == b); }

    /// The entry's text, or `fallback` only when the key is missing.
    static QString payloadText(const QString& key, const QString& fallback, const Payload& payload);
    /// The entry's number (a string that reads as one counts), 0 for anything else or a missing key.
    static double payloadNumber(const QString& key, const Payload& payload);

private:
    std::variant<QString, double, bool, std::unique_ptr<JSONObject>, std::unique_ptr<JSONArray>,
                 std::nullptr_t>
        m_value;
};

/// A number as text: whole values like printf "%.0f", others in their shortest exact decimal form.
/// Independent of the process locale.
QString numberText(double value);

/// The whole text as one number in the POSIX notation (hex floats, inf and nan too);
/// empty text, leading white space or anything after the number gives nothing.
std::optional<double> parseNumber(const QString& text);

} // namespace veska
