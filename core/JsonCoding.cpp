#include "core/JsonCoding.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <string_view>
#include <unordered_map>

namespace veska {

namespace {

bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
char toLower(char c)
{
    return isUpper(c) ? char(c - 'A' + 'a') : c;
}
char toUpper(char c)
{
    return isLower(c) ? char(c - 'a' + 'A') : c;
}

QString camelKey(const QString& name)
{
    // Most member names have no inner underscore and are taken as they stand.
    const qsizetype inner = name.indexOf(QLatin1Char('_'), 1);
    if (inner < 0 || inner == name.size() - 1) {
        if (inner < 0 || name.front() != QLatin1Char('_')) {
            bool plain = true;
            for (QChar c : name) {
                if (c == QLatin1Char('_')) {
                    plain = false;
                    break;
                }
            }
            if (plain) {
                return name;
            }
        }
    }
    return QString::fromStdString(Codec::camelCase(name.toStdString()));
}

void appendNumber(QByteArray& out, double d)
{
    if (!std::isfinite(d)) {
        throw EncodeError("The data could not be written: it holds a number that is not finite.");
    }
    char buf[64];
    std::to_chars_result r;
    // Whole values are written without a fraction ("5", not "5.0").
    if (d == std::trunc(d) && std::fabs(d) <= 9007199254740992.0) {
        r = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(d));
    } else {
        r = std::to_chars(buf, buf + sizeof buf, d);
    }
    out.append(buf, qsizetype(r.ptr - buf));
}

} // namespace

namespace Codec {

std::string snakeCase(const std::string& name)
{
    std::string out;
    out.reserve(name.size() + 4);
    for (size_t i = 0; i < name.size(); ++i) {
        const char c = name[i];
        if (isUpper(c) && i > 0 && (isLower(name[i - 1]) || isDigit(name[i - 1]))) {
            out.push_back('_');
        }
        out.push_back(toLower(c));
    }
    return out;
}

std::string camelCase(const std::string& name)
{
    size_t first = 0;
    while (first < name.size() && name[first] == '_') {
        ++first;
    }
    if (first == name.size()) {
        return name;
    }
    size_t last = name.size();
    while (last > first && name[last - 1] == '_') {
        --last;
    }
    const std::string core = name.substr(first, last - first);
    if (core.find('_') == std::string::npos) {
        return name;
    }
    std::string out = name.substr(0, first);
    bool firstWord = true;
    size_t start = 0;
    while (start <= core.size()) {
        size_t end = core.find('_', start);
        if (end == std::string::npos) {
            end = core.size();
        }
        if (end > start) {
            for (size_t k = start; k < end; ++k) {
                const char c = core[k];
                out.push_back(!firstWord && k == start ? toUpper(c) : toLower(c));
            }
            firstWord = false;
        }
        start = end + 1;
    }
    out += name.substr(last);
    return out;
}

} // namespace Codec

std::string JsonPath::render() const
{
    std::string s;
    if (parent) {
        s = parent->render();
    }
    if (key) {
        if (!s.empty()) {
            s += '.';
        }
        s += Codec::snakeCase(key);
    } else if (index >= 0) {
        s += '[' + std::to_string(index) + ']';
    }
    return s;
}

void throwMissing(const JsonPath& path)
{
    throw DecodeError("The data could not be read: the value \"" + path.render() + "\" is missing.");
}

void throwWrongKind(const JsonPath& path, const char* expected)
{
    const std::string where = path.render();
    if (where.empty()) {
        throw DecodeError(std::string("The data could not be read: it is not ") + expected + ".");
    }
    throw DecodeError("The data could not be read: the value \"" + where + "\" is not " + expected + ".");
}

void decodeValue(JSONValue& j, QString& out, const JsonPath& path)
{
    QString* s = j.stringIf();
    if (!s) {
        throwWrongKind(path, "a text");
    }
    out = std::move(*s);
}

void decodeValue(JSONValue& j, bool& out, const JsonPath& path)
{
    if (!j.isBool()) {
        throwWrongKind(path, "true or false");
    }
    out = j.boolValue();
}

void decodeValue(JSONValue& j, qint64& out, const JsonPath& path)
{
    // A fraction fails the read; it is never cut to a whole number without a word.
    const double* d = j.numberIf();
    if (!d || !std::isfinite(*d) || *d != std::trunc(*d) || *d < -9.2e18 || *d > 9.2e18) {
        throwWrongKind(path, "a whole number");
    }
    out = qint64(*d);
}

void decodeValue(JSONValue& j, int& out, const JsonPath& path)
{
    qint64 v = 0;
    decodeValue(j, v, path);
    if (v < INT32_MIN || v > INT32_MAX) {
        throwWrongKind(path, "a whole number in range");
    }
    out = int(v);
}

void decodeValue(JSONValue& j, double& out, const JsonPath& path)
{
    const double* d = j.numberIf();
    if (!d) {
        throwWrongKind(path, "a number");
    }
    out = *d;
}

void decodeValue(JSONValue& j, JSONValue& out, const JsonPath&)
{
    out = std::move(j);
}

void decodeValue(JSONValue& j, JSONObject& out, const JsonPath& path)
{
    JSONObject* o = j.objectIf();
    if (!o) {
        throwWrongKind(path, "an object");
    }
    out = std::move(*o);
}

JsonReader::JsonReader(JSONObject& object, const JsonPath& path) : m_object(object), m_path(path)
{
    // Only a name with an underscore reads otherwise in camel case.
    m_converted = std::any_of(object.begin(), object.end(), [](const JSONObject::value_type& member) {
        return member.first.contains(u'_');
    });
    if (!m_converted) {
        return;
    }
    m_members.reserve(object.size());
    for (auto& [name, value] : object) {
        m_members.emplace_back(camelKey(name), &value);
    }
}

JSONValue* JsonReader::find(const char* field) const
{
    const QLatin1String wanted(field);
    // Later members win, as when a name appears both in snake and in camel case.
    if (!m_converted) {
        for (auto it = m_object.end(); it != m_object.begin();) {
            --it;
            if (it->first == wanted) {
                return &it->second;
            }
        }
        return nullptr;
    }
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) {
        if (it->first == wanted) {
            return it->second;
        }
    }
    return nullptr;
}

namespace {

// The text as UTF-8 with the escapes JSON requires, the way Qt converts it: used for a text holding a
// lone surrogate, whose replacement Qt decides.
void appendConvertedString(QByteArray& out, const QString& s)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = s.toUtf8();
    out.append('"');
    const char* p = utf8.constData();
    const char* end = p + utf8.size();
    const char* run = p;
    for (; p != end; ++p) {
        const unsigned char c = static_cast<unsigned char>(*p);
        if (c >= 0x20 && c != '"' && c != '\\') {
            continue;
        }
        out.append(run, qsizetype(p - run));
        run = p + 1;
        switch (c) {
        case '"':
            out.append("\\\"", 2);
            break;
        case '\\':
            out.append("\\\\", 2);
            break;
        case '\b':
            out.append("\\b", 2);
            break;
        case '\f':
            out.append("\\f", 2);
            break;
        case '\n':
            out.append("\\n", 2);
            break;
        case '\r':
            out.append("\\r", 2);
            break;
        case '\t':
            out.append("\\t", 2);
            break;
        default: {
            const char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
            out.append(esc, 6);
        }
        }
    }
    out.append(run, qsizetype(end - run));
    out.append('"');
}

} // namespace

namespace {

// Writes `in` as a JSON string (quotes and escapes included) from `o`, which has room for 2 + 6 * n
// bytes (every unit as "\u00XX"); gives the end, or null for a text holding a lone surrogate.
char* writeJsonString(char* o, const char16_t* in, qsizetype n)
{
    static const char hex[] = "0123456789abcdef";
    *o++ = '"';
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = in[i];
        if (c < 0x80) {
            if (c >= 0x20 && c != u'"' && c != u'\\') {
                *o++ = char(c);
                continue;
            }
            *o++ = '\\';
            switch (c) {
            case u'"':
                *o++ = '"';
                break;
            case u'\\':
                *o++ = '\\';
                break;
            case u'\b':
                *o++ = 'b';
                break;
            case u'\f':
                *o++ = 'f';
                break;
            case u'\n':
                *o++ = 'n';
                break;
            case u'\r':
                *o++ = 'r';
                break;
            case u'\t':
                *o++ = 't';
                break;
            default:
                *o++ = 'u';
                *o++ = '0';
                *o++ = '0';
                *o++ = hex[c >> 4];
                *o++ = hex[c & 15];
            }
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (c < 0xD800 || c >= 0xE000) {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (c < 0xDC00 && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] < 0xE000) {
            const char32_t cp = 0x10000 + ((char32_t(c) - 0xD800) << 10) + (char32_t(in[i + 1]) - 0xDC00);
            ++i;
            *o++ = char(0xF0 | (cp >> 18));
            *o++ = char(0x80 | ((cp >> 12) & 0x3F));
            *o++ = char(0x80 | ((cp >> 6) & 0x3F));
            *o++ = char(0x80 | (cp & 0x3F));
        } else {
            return nullptr;
        }
    }
    *o++ = '"';
    return o;
}

} // namespace

void appendJsonString(QByteArray& out, const QString& s)
{
    const auto* in = reinterpret_cast<const char16_t*>(s.constData());
    const qsizetype n = s.size();
    // Short texts (most of a record's) go through a buffer on the stack and one append.
    constexpr qsizetype shortText = 64;
    if (n <= shortText) {
        char buffer[2 + 6 * shortText];
        if (const char* end = writeJsonString(buffer, in, n)) {
            out.append(buffer, qsizetype(end - buffer));
        } else {
            appendConvertedString(out, s);
        }
        return;
    }
    // Room for the longest form, given back below; QByteArray grows geometrically, so a long list of
    // strings costs no repeated copies.
    const qsizetype at = out.size();
    out.resize(at + 2 + 6 * n);
    char* const base = out.data();
    if (const char* end = writeJsonString(base + at, in, n)) {
        out.resize(qsizetype(end - base));
    } else {
        out.resize(at);
        appendConvertedString(out, s);
    }
}

void appendJson(QByteArray& out, const QString& s)
{
    appendJsonString(out, s);
}

void appendJson(QByteArray& out, bool b)
{
    if (b) {
        out.append("true", 4);
    } else {
        out.append("false", 5);
    }
}

void appendJson(QByteArray& out, qint64 i)
{
    char buf[24];
    const auto r = std::to_chars(buf, buf + sizeof buf, i);
    out.append(buf, qsizetype(r.ptr - buf));
}

void appendJson(QByteArray& out, int i)
{
    appendJson(out, qint64(i));
}

void appendJson(QByteArray& out, double d)
{
    appendNumber(out, d);
}

namespace {

bool beyondBasicPlane(const QString& key)
{
    for (QChar c : key) {
        if (c.unicode() >= 0xD800) {
            return true;
        }
    }
    return false;
}

void appendResortedObject(QByteArray& out, const JSONObject& o)
{
    std::vector<std::pair<QByteArray, const JSONValue*>> resorted;
    for (const auto& [k, v] : o) {
        resorted.emplace_back(k.toUtf8(), &v);
    }
    std::sort(resorted.begin(), resorted.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    out.append('{');
    bool first = true;
    for (const auto& [k, v] : resorted) {
        if (!first) {
            out.append(',');
        }
        first = false;
        appendJsonString(out, QString::fromUtf8(k));
        out.append(':');
        appendJson(out, *v);
    }
    out.append('}');
}

void appendObject(QByteArray& out, const JSONObject& o)
{
    // Members are written in ascending order of their UTF-8 bytes. The map's own order (UTF-16 units)
    // is the same unless a key holds a character at U+D800 or above (a surrogate, or one that sorts
    // after them in UTF-16 and before them in UTF-8): then what was written is taken back and the
    // members sorted. One walk through the map in the common case.
    const qsizetype start = out.size();
    out.append('{');
    bool first = true;
    for (const auto& [k, v] : o) {
        if (beyondBasicPlane(k)) {
            out.truncate(start);
            appendResortedObject(out, o);
            return;
        }
        if (!first) {
            out.append(',');
        }
        first = false;
        appendJsonString(out, k);
        out.append(':');
        appendJson(out, v);
    }
    out.append('}');
}

} // namespace

void appendJson(QByteArray& out, const JSONValue& v)
{
    switch (v.kind()) {
    case JSONValue::Kind::String:
        appendJsonString(out, *v.stringIf());
        return;
    case JSONValue::Kind::Number:
        appendNumber(out, *v.numberIf());
        return;
    case JSONValue::Kind::Bool:
        appendJson(out, v.boolValue());
        return;
    case JSONValue::Kind::Object:
        appendObject(out, *v.objectIf());
        return;
    case JSONValue::Kind::Array: {
        out.append('[');
        bool first = true;
        for (const auto& e : *v.arrayIf()) {
            if (!first) {
                out.append(',');
            }
            first = false;
            appendJson(out, e);
        }
        out.append(']');
        return;
    }
    case JSONValue::Kind::Null:
        out.append("null", 4);
        return;
    }
}

void appendJson(QByteArray& out, const JSONObject& o)
{
    appendObject(out, o);
}

namespace {

// The snake_case form of a field name, made once per thread. Field names are string literals, so the
// address finds the entry; the text is compared too, so a name at a reused address is never mistaken.
// Entries are never removed: writers keep views into them. Null when the cache is full.
const std::string* cachedSnakeCase(const char* field)
{
    struct Entry {
        std::string name;
        std::string snake;
    };
    constexpr size_t most = 1024;
    thread_local std::unordered_map<const char*, Entry> cache;
    const auto it = cache.find(field);
    if (it != cache.end()) {
        return it->second.name == field ? &it->second.snake : nullptr;
    }
    if (cache.size() >= most) {
        return nullptr;
    }
    const auto added = cache.emplace(field, Entry{field, Codec::snakeCase(field)}).first;
    return &added->second.snake;
}

} // namespace

void JsonWriter::begin()
{
    // A record's text takes a few hundred bytes: a fresh buffer starts with room for one, instead of
    // growing through the small sizes. A buffer in use grows as it does.
    if (m_out->capacity() == 0) {
        m_out->reserve(256);
    }
    m_start = m_out->size();
    m_out->append('{');
}

void JsonWriter::member(const char* field)
{
    if (const std::string* snake = cachedSnakeCase(field)) {
        memberNamed(*snake);
    } else {
        m_names.push_front(Codec::snakeCase(field));
        memberNamed(m_names.front());
    }
}

void JsonWriter::memberNamed(std::string_view name)
{
    if (m_count > 0) {
        const std::string_view previous =
            (m_count <= inlineMembers ? m_inline[m_count - 1] : m_more[m_count - 1 - inlineMembers]).name;
        if (name < previous) {
            m_sorted = false;
        }
    }
    // The member's text starts after the comma that comes before it.
    const Member m{name, m_out->size() + (m_count > 0 ? 1 : 0)};
    if (m_count < inlineMembers) {
        m_inline[m_count] = m;
    } else {
        m_more.push_back(m);
    }
    // The comma, the quoted name and the colon in one append (names are short).
    char buffer[80];
    const bool comma = m_count > 0;
    ++m_count;
    if (name.size() + 4 > sizeof buffer) {
        if (comma) {
            m_out->append(',');
        }
        m_out->append('"');
        m_out->append(name.data(), qsizetype(name.size()));
        m_out->append("\":", 2);
        return;
    }
    char* o = buffer;
    if (comma) {
        *o++ = ',';
    }
    *o++ = '"';
    std::memcpy(o, name.data(), name.size());
    o += name.size();
    *o++ = '"';
    *o++ = ':';
    m_out->append(buffer, qsizetype(o - buffer));
}

void JsonWriter::putRaw(const std::string& name, const QByteArray& json)
{
    m_names.push_front(name);
    memberNamed(m_names.front());
    m_out->append(json);
}

void JsonWriter::reorder()
{
    // Each member's text runs from its name to the comma before the next one.
    std::vector<Member> members(m_inline, m_inline + std::min(m_count, inlineMembers));
    members.insert(members.end(), m_more.begin(), m_more.end());
    const qsizetype first = members.front().start;
    const QByteArray written = m_out->mid(first);
    std::vector<std::pair<qsizetype, qsizetype>> spans; // offset and length in `written`
    for (size_t i = 0; i < members.size(); ++i) {
        const qsizetype from = members[i].start - first;
        const qsizetype to = i + 1 < members.size() ? members[i + 1].start - first - 1 : written.size();
        spans.emplace_back(from, to - from);
    }
    std::vector<size_t> order(members.size());
    for (size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return members[a].name < members[b].name; });
    m_out->truncate(first);
    for (size_t i = 0; i < order.size(); ++i) {
        if (i > 0) {
            m_out->append(',');
        }
        m_out->append(written.constData() + spans[order[i]].first, spans[order[i]].second);
    }
}

void JsonWriter::finish()
{
    if (!m_sorted) {
        reorder();
    }
    m_out->append('}');
}

QByteArray JsonWriter::take()
{
    finish();
    return std::move(m_own);
}

} // namespace veska
