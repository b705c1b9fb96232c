#pragma once

// The machinery under Codec: strict reading of record fields from a parsed document (keys converted
// from snake_case) and writing them back as compact text (keys converted to snake_case, members sorted).
// Model types describe themselves with readJson/writeJson over these two classes.
//
// The parsed document is a tree of JSONValue that the reader consumes: strings and objects are moved
// out of it into the records, so a large record list is built without copying its payloads.

#include "core/JSONValue.h"
#include "core/VeskaError.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace veska {

namespace Codec {
/// "reminderDays" -> "reminder_days"; leading and trailing underscores stay.
std::string snakeCase(const std::string& name);
/// "reminder_days" -> "reminderDays"; a name without an inner underscore is returned unchanged.
std::string camelCase(const std::string& name);
} // namespace Codec

/// Where in a document a value sits, for the sentence of a failed read. Built on the stack.
struct JsonPath {
    const JsonPath* parent = nullptr;
    const char* key = nullptr;
    long index = -1;
    std::string render() const;
};

[[noreturn]] void throwMissing(const JsonPath& path);
[[noreturn]] void throwWrongKind(const JsonPath& path, const char* expected);

// Value readers: each checks the JSON kind strictly and fails the whole read otherwise. They may move
// content out of `j`.
void decodeValue(JSONValue& j, QString& out, const JsonPath& path);
void decodeValue(JSONValue& j, bool& out, const JsonPath& path);
void decodeValue(JSONValue& j, qint64& out, const JsonPath& path); // whole numbers only
void decodeValue(JSONValue& j, int& out, const JsonPath& path);    // whole numbers only
void decodeValue(JSONValue& j, double& out, const JsonPath& path);
void decodeValue(JSONValue& j, JSONValue& out, const JsonPath& path);
void decodeValue(JSONValue& j, JSONObject& out, const JsonPath& path);

template <class T> void decodeValue(JSONValue& j, std::vector<T>& out, const JsonPath& path);
template <class T> void decodeValue(JSONValue& j, std::optional<T>& out, const JsonPath& path);

/// Reads the members of one JSON object of a record type.
class JsonReader {
public:
    JsonReader(JSONObject& object, const JsonPath& path);

    template <class T> void required(const char* field, T& out) const
    {
        JSONValue* j = find(field);
        const JsonPath p{&m_path, field};
        if (!j || j->isNull()) {
            throwMissing(p);
        }
        decodeValue(*j, out, p);
    }

    template <class T> void optional(const char* field, std::optional<T>& out) const
    {
        JSONValue* j = find(field);
        if (!j || j->isNull()) {
            out.reset();
            return;
        }
        T value{};
        decodeValue(*j, value, JsonPath{&m_path, field});
        out = std::move(value);
    }

    /// The member for `field` (written in camel case), or null.
    JSONValue* find(const char* field) const;
    const JsonPath& path() const { return m_path; }

private:
    // Member names after the conversion from snake_case; values point into the document.
    std::vector<std::pair<QString, JSONValue*>> m_members;
    const JsonPath& m_path;
};

// A record type T reads itself with `void readJson(const JsonReader&, T&)`.
template <class T>
auto decodeValue(JSONValue& j, T& out, const JsonPath& path)
    -> decltype(readJson(std::declval<const JsonReader&>(), out))
{
    JSONObject* object = j.objectIf();
    if (!object) {
        throwWrongKind(path, "an object");
    }
    JsonReader r(*object, path);
    readJson(r, out);
}

template <class T> void decodeValue(JSONValue& j, std::vector<T>& out, const JsonPath& path)
{
    JSONArray* array = j.arrayIf();
    if (!array) {
        throwWrongKind(path, "a list");
    }
    out.clear();
    out.reserve(array->size());
    long i = 0;
    for (auto& e : *array) {
        T v{};
        decodeValue(e, v, JsonPath{&path, nullptr, i++});
        out.push_back(std::move(v));
    }
}

template <class T> void decodeValue(JSONValue& j, std::optional<T>& out, const JsonPath& path)
{
    if (j.isNull()) {
        out.reset();
        return;
    }
    T v{};
    decodeValue(j, v, path);
    out = std::move(v);
}

// Value writers: each gives the compact JSON text of its value.
QByteArray encodeValue(const QString& s);
QByteArray encodeValue(bool b);
QByteArray encodeValue(qint64 i);
QByteArray encodeValue(int i);
QByteArray encodeValue(double d); // throws EncodeError when not finite
QByteArray encodeValue(const JSONValue& v);
QByteArray encodeValue(const JSONObject& o);
template <class T> QByteArray encodeValue(const std::vector<T>& list);
template <class T> QByteArray encodeValue(const std::optional<T>& value);

/// Collects the members of one record object; field names are converted to snake_case and the
/// members come out in ascending order of those names.
class JsonWriter {
public:
    template <class T> void put(const char* field, const T& value)
    {
        m_members.emplace_back(Codec::snakeCase(field), encodeValue(value));
    }
    template <class T> void put(const char* field, const std::optional<T>& value)
    {
        if (value) {
            m_members.emplace_back(Codec::snakeCase(field), encodeValue(*value));
        }
    }
    /// A member written under `name` exactly as given.
    void putRaw(const std::string& name, QByteArray json) { m_members.emplace_back(name, std::move(json)); }
    QByteArray take();

private:
    std::vector<std::pair<std::string, QByteArray>> m_members;
};

template <class T>
auto encodeValue(const T& value) -> decltype(writeJson(std::declval<JsonWriter&>(), value), QByteArray())
{
    JsonWriter w;
    writeJson(w, value);
    return w.take();
}

template <class T> QByteArray encodeValue(const std::vector<T>& list)
{
    QByteArray out;
    out.append('[');
    bool first = true;
    for (const auto& e : list) {
        if (!first) {
            out.append(',');
        }
        first = false;
        out.append(encodeValue(e));
    }
    out.append(']');
    return out;
}

template <class T> QByteArray encodeValue(const std::optional<T>& value)
{
    return value ? encodeValue(*value) : QByteArray("null");
}

/// Parses bytes as JSON into a document; a failure is a DecodeError with a readable sentence.
JSONValue parseJson(const QByteArray& bytes);

/// Appends `s` as a JSON string (quotes and escapes included) to `out`.
void appendJsonString(QByteArray& out, const QString& s);

} // namespace veska
