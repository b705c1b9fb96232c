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

#include <forward_list>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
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
    JSONObject& m_object;
    // Member names after the conversion from snake_case, values pointing into the document; made only
    // when a name has an underscore, otherwise the object's own names are read as they stand.
    std::vector<std::pair<QString, JSONValue*>> m_members;
    bool m_converted = false;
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

// Value writers: each appends the compact JSON text of its value to `out`.
void appendJson(QByteArray& out, const QString& s);
void appendJson(QByteArray& out, bool b);
void appendJson(QByteArray& out, qint64 i);
void appendJson(QByteArray& out, int i);
void appendJson(QByteArray& out, double d); // throws EncodeError when not finite
void appendJson(QByteArray& out, const JSONValue& v);
void appendJson(QByteArray& out, const JSONObject& o);
template <class T> void appendJson(QByteArray& out, const std::vector<T>& list);
template <class T> void appendJson(QByteArray& out, const std::optional<T>& value);
class JsonWriter;
// A record type T writes itself with `void writeJson(JsonWriter&, const T&)`.
template <class T>
auto appendJson(QByteArray& out, const T& value) -> decltype(writeJson(std::declval<JsonWriter&>(), value));

/// Writes the members of one record object; field names are converted to snake_case and the
/// members come out in ascending order of those names.
///
/// Members go straight into the output as they are put. Record types put their fields in that order
/// already, so nothing is moved; a writer whose fields come in another order has its members
/// reordered once at the end. Each field name is converted once per thread, not once per record.
class JsonWriter {
public:
    /// Writes into a buffer of its own; take() gives the object.
    JsonWriter() : m_out(&m_own) { begin(); }
    /// Appends the object to `out`; finish() closes it.
    explicit JsonWriter(QByteArray& out) : m_out(&out) { begin(); }
    JsonWriter(const JsonWriter&) = delete;
    JsonWriter& operator=(const JsonWriter&) = delete;

    template <class T> void put(const char* field, const T& value)
    {
        member(field);
        appendJson(*m_out, value);
    }
    template <class T> void put(const char* field, const std::optional<T>& value)
    {
        if (value) {
            member(field);
            appendJson(*m_out, *value);
        }
    }
    /// A member written under `name` exactly as given.
    void putRaw(const std::string& name, const QByteArray& json);
    /// Closes the object (in the output given to the constructor).
    void finish();
    /// Closes the object and gives it (for a writer with a buffer of its own).
    QByteArray take();

private:
    struct Member {
        std::string_view name;
        qsizetype start; // of the member's name in the output
    };

    void begin();
    void member(const char* field);
    void memberNamed(std::string_view name);
    void reorder();

    QByteArray m_own;
    QByteArray* m_out;
    qsizetype m_start = 0;
    // The first members live inline: a record's writer allocates nothing of its own.
    static constexpr size_t inlineMembers = 12;
    Member m_inline[inlineMembers];
    std::vector<Member> m_more;
    size_t m_count = 0;
    bool m_sorted = true;
    std::forward_list<std::string> m_names; // names that are not in the per-thread cache
};

template <class T>
auto appendJson(QByteArray& out, const T& value) -> decltype(writeJson(std::declval<JsonWriter&>(), value))
{
    JsonWriter w(out);
    writeJson(w, value);
    w.finish();
}

template <class T> void appendJson(QByteArray& out, const std::vector<T>& list)
{
    out.append('[');
    bool first = true;
    for (const auto& e : list) {
        if (!first) {
            out.append(',');
        }
        first = false;
        appendJson(out, e);
    }
    out.append(']');
}

template <class T> void appendJson(QByteArray& out, const std::optional<T>& value)
{
    if (value) {
        appendJson(out, *value);
    } else {
        out.append("null", 4);
    }
}

/// The compact JSON text of one value.
template <class T> QByteArray encodeValue(const T& value)
{
    QByteArray out;
    appendJson(out, value);
    return out;
}

/// Parses bytes as JSON into a document; a failure is a DecodeError with a readable sentence.
JSONValue parseJson(const QByteArray& bytes);

/// One element of a JSON array as it is read: its value (which the taker may move from) and its index.
struct JsonElement {
    JSONValue& value;
    long index;
};
using JsonElementTaker = std::function<void(JsonElement&)>;

/// Parses bytes holding a JSON array element by element, handing each to `take` as soon as it is read,
/// so a long list never stands whole in memory. False, with nothing taken, when the text is not an
/// array; a failure is the DecodeError of parseJson, thrown after the elements before it were taken.
/// Meant for lists whose elements are kept (the record file): their texts share pages of characters,
/// which stay allocated while any text cut from them is kept.
bool parseJsonElements(const QByteArray& bytes, const JsonElementTaker& take);

/// As parseJsonElements for the bytes [from, to) alone, read as elements of an array separated by
/// commas, without the brackets; the first element gets the index `firstIndex`. A part of an array's
/// text that does not begin and end on the boundaries of its elements fails.
void parseJsonElementRun(const QByteArray& bytes, qsizetype from, qsizetype to, long firstIndex,
                         const JsonElementTaker& take);

/// Appends `s` as a JSON string (quotes and escapes included) to `out`.
void appendJsonString(QByteArray& out, const QString& s);

} // namespace veska
