#include "core/JsonCoding.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>
#include <string>

namespace veska {

namespace {

// Deeper documents than this are refused, so a hostile reply cannot exhaust the stack while it is
// read (and later destroyed) recursively.
constexpr size_t maxDepth = 256;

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

// A strict JSON reader (RFC 8259) that builds the document directly: no token buffers, no
// intermediate tree. Strings must be valid UTF-8; escapes, surrogate pairs and numbers follow the
// grammar exactly; nothing may follow the value but white space.
class Parser {
public:
    Parser(const char* begin, const char* end) : m_p(begin), m_end(end) {}

    JSONValue document()
    {
        skipSpace();
        JSONValue v = value(0);
        skipSpace();
        if (m_p != m_end) {
            fail();
        }
        return v;
    }

private:
    [[noreturn]] static void fail()
    {
        throw DecodeError("The data could not be read: it is not valid JSON.");
    }

    void skipSpace()
    {
        while (m_p != m_end && (*m_p == ' ' || *m_p == '\n' || *m_p == '\r' || *m_p == '\t')) {
            ++m_p;
        }
    }

    void expect(const char* word, size_t length)
    {
        if (size_t(m_end - m_p) < length || std::memcmp(m_p, word, length) != 0) {
            fail();
        }
        m_p += length;
    }

    JSONValue value(size_t depth)
    {
        if (m_p == m_end) {
            fail();
        }
        switch (*m_p) {
        case '{':
            return object(depth + 1);
        case '[':
            return array(depth + 1);
        case '"':
            return JSONValue(string());
        case 't':
            expect("true", 4);
            return JSONValue(true);
        case 'f':
            expect("false", 5);
            return JSONValue(false);
        case 'n':
            expect("null", 4);
            return JSONValue(nullptr);
        default:
            return JSONValue(number());
        }
    }

    static void checkDepth(size_t depth)
    {
        if (depth > maxDepth) {
            throw DecodeError("The data could not be read: it is nested too deeply.");
        }
    }

    JSONValue object(size_t depth)
    {
        checkDepth(depth);
        ++m_p; // '{'
        JSONValue result{JSONObject{}};
        JSONObject& members = *result.objectIf();
        skipSpace();
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            return result;
        }
        for (;;) {
            skipSpace();
            if (m_p == m_end || *m_p != '"') {
                fail();
            }
            QString key = string();
            skipSpace();
            if (m_p == m_end || *m_p != ':') {
                fail();
            }
            ++m_p;
            skipSpace();
            // A name given twice keeps its last value.
            members.insert_or_assign(std::move(key), value(depth));
            skipSpace();
            if (m_p == m_end) {
                fail();
            }
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == '}') {
                ++m_p;
                return result;
            }
            fail();
        }
    }

    JSONValue array(size_t depth)
    {
        checkDepth(depth);
        ++m_p; // '['
        JSONValue result{JSONArray{}};
        JSONArray& elements = *result.arrayIf();
        skipSpace();
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
            return result;
        }
        for (;;) {
            skipSpace();
            elements.push_back(value(depth));
            skipSpace();
            if (m_p == m_end) {
                fail();
            }
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (*m_p == ']') {
                ++m_p;
                return result;
            }
            fail();
        }
    }

    // Length of the valid UTF-8 sequence starting at p (a lead byte of 0x80 or more), or 0.
    size_t utf8Sequence(const unsigned char* p) const
    {
        const auto* end = reinterpret_cast<const unsigned char*>(m_end);
        const unsigned char c = p[0];
        auto cont = [&](size_t i) { return p + i < end && (p[i] & 0xC0) == 0x80; };
        if (c >= 0xC2 && c <= 0xDF) {
            return cont(1) ? 2 : 0;
        }
        if (c >= 0xE0 && c <= 0xEF) {
            if (!cont(1) || !cont(2)) {
                return 0;
            }
            if ((c == 0xE0 && p[1] < 0xA0) || (c == 0xED && p[1] >= 0xA0)) {
                return 0; // overlong, or a surrogate
            }
            return 3;
        }
        if (c >= 0xF0 && c <= 0xF4) {
            if (!cont(1) || !cont(2) || !cont(3)) {
                return 0;
            }
            if ((c == 0xF0 && p[1] < 0x90) || (c == 0xF4 && p[1] >= 0x90)) {
                return 0; // overlong, or beyond U+10FFFF
            }
            return 4;
        }
        return 0;
    }

    unsigned hex4()
    {
        if (m_end - m_p < 4) {
            fail();
        }
        unsigned v = 0;
        for (int i = 0; i < 4; ++i) {
            const char c = *m_p++;
            v <<= 4;
            if (c >= '0' && c <= '9') {
                v |= unsigned(c - '0');
            } else if (c >= 'a' && c <= 'f') {
                v |= unsigned(c - 'a' + 10);
            } else if (c >= 'A' && c <= 'F') {
                v |= unsigned(c - 'A' + 10);
            } else {
                fail();
            }
        }
        return v;
    }

    static void appendUtf8(QByteArray& out, unsigned cp)
    {
        if (cp < 0x80) {
            out.append(char(cp));
        } else if (cp < 0x800) {
            out.append(char(0xC0 | (cp >> 6)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.append(char(0xE0 | (cp >> 12)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else {
            out.append(char(0xF0 | (cp >> 18)));
            out.append(char(0x80 | ((cp >> 12) & 0x3F)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        }
    }

    QString string()
    {
        ++m_p; // opening quote
        const char* start = m_p;
        bool ascii = true;
        // Fast path: no escapes.
        while (m_p != m_end) {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                const qsizetype n = qsizetype(m_p - start);
                ++m_p;
                return ascii ? QString::fromLatin1(start, n) : QString::fromUtf8(start, n);
            }
            if (c == '\\') {
                break;
            }
            if (c < 0x20) {
                fail();
            }
            if (c >= 0x80) {
                const size_t n = utf8Sequence(reinterpret_cast<const unsigned char*>(m_p));
                if (n == 0) {
                    fail();
                }
                ascii = false;
                m_p += n;
                continue;
            }
            ++m_p;
        }
        if (m_p == m_end) {
            fail();
        }
        // Slow path: the text so far, then escapes and the rest.
        QByteArray buffer(start, qsizetype(m_p - start));
        while (m_p != m_end) {
            const unsigned char c = static_cast<unsigned char>(*m_p);
            if (c == '"') {
                ++m_p;
                return QString::fromUtf8(buffer);
            }
            if (c < 0x20) {
                fail();
            }
            if (c >= 0x80) {
                const size_t n = utf8Sequence(reinterpret_cast<const unsigned char*>(m_p));
                if (n == 0) {
                    fail();
                }
                buffer.append(m_p, qsizetype(n));
                m_p += n;
                continue;
            }
            if (c != '\\') {
                buffer.append(char(c));
                ++m_p;
                continue;
            }
            ++m_p;
            if (m_p == m_end) {
                fail();
            }
            const char e = *m_p++;
            switch (e) {
            case '"':
                buffer.append('"');
                break;
            case '\\':
                buffer.append('\\');
                break;
            case '/':
                buffer.append('/');
                break;
            case 'b':
                buffer.append('\b');
                break;
            case 'f':
                buffer.append('\f');
                break;
            case 'n':
                buffer.append('\n');
                break;
            case 'r':
                buffer.append('\r');
                break;
            case 't':
                buffer.append('\t');
                break;
            case 'u': {
                unsigned cp = hex4();
                if (cp >= 0xD800 && cp <= 0xDBFF) {
                    // A high surrogate must be followed by an escaped low one.
                    if (m_end - m_p < 2 || m_p[0] != '\\' || m_p[1] != 'u') {
                        fail();
                    }
                    m_p += 2;
                    const unsigned low = hex4();
                    if (low < 0xDC00 || low > 0xDFFF) {
                        fail();
                    }
                    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
                } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
                    fail();
                }
                appendUtf8(buffer, cp);
                break;
            }
            default:
                fail();
            }
        }
        fail();
    }

    double number()
    {
        const char* start = m_p;
        auto digit = [this] { return m_p != m_end && *m_p >= '0' && *m_p <= '9'; };
        if (m_p != m_end && *m_p == '-') {
            ++m_p;
        }
        if (!digit()) {
            fail();
        }
        if (*m_p == '0') {
            ++m_p;
        } else {
            while (digit()) {
                ++m_p;
            }
        }
        if (m_p != m_end && *m_p == '.') {
            ++m_p;
            if (!digit()) {
                fail();
            }
            while (digit()) {
                ++m_p;
            }
        }
        if (m_p != m_end && (*m_p == 'e' || *m_p == 'E')) {
            ++m_p;
            if (m_p != m_end && (*m_p == '+' || *m_p == '-')) {
                ++m_p;
            }
            if (!digit()) {
                fail();
            }
            while (digit()) {
                ++m_p;
            }
        }
        double d = 0;
        const auto r = std::from_chars(start, m_p, d);
        if (r.ec == std::errc::result_out_of_range) {
            // Beyond the range of a double. The C library tells an overflow (infinite, refused: it
            // could never be written back) from an underflow (read as zero or the nearest tiny value),
            // whatever the exponent's sign says: "0.000…1e300" is tiny and "1000…0e-300" huge.
            const std::string digits(start, m_p);
            static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
            const double near = strtod_l(digits.c_str(), nullptr, cLocale);
            if (!std::isfinite(near)) {
                throw DecodeError("The data could not be read: a number is too large.");
            }
            return near;
        }
        if (r.ec != std::errc() || r.ptr != m_p) {
            fail();
        }
        return d;
    }

    const char* m_p;
    const char* m_end;
};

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

JsonReader::JsonReader(JSONObject& object, const JsonPath& path) : m_path(path)
{
    m_members.reserve(object.size());
    for (auto& [name, value] : object) {
        m_members.emplace_back(camelKey(name), &value);
    }
}

JSONValue* JsonReader::find(const char* field) const
{
    const QLatin1String wanted(field);
    // Later members win, as when a name appears both in snake and in camel case.
    for (auto it = m_members.rbegin(); it != m_members.rend(); ++it) {
        if (it->first == wanted) {
            return it->second;
        }
    }
    return nullptr;
}

void appendJsonString(QByteArray& out, const QString& s)
{
    static const char hex[] = "0123456789abcdef";
    const QByteArray utf8 = s.toUtf8();
    out.reserve(out.size() + utf8.size() + 2);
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

QByteArray encodeValue(const QString& s)
{
    QByteArray out;
    appendJsonString(out, s);
    return out;
}

QByteArray encodeValue(bool b)
{
    return b ? QByteArray("true") : QByteArray("false");
}

QByteArray encodeValue(qint64 i)
{
    return QByteArray::number(i);
}

QByteArray encodeValue(int i)
{
    return QByteArray::number(i);
}

QByteArray encodeValue(double d)
{
    QByteArray out;
    appendNumber(out, d);
    return out;
}

namespace {

void appendValue(QByteArray& out, const JSONValue& v);

void appendObject(QByteArray& out, const JSONObject& o)
{
    // Members are written in ascending order of their UTF-8 bytes. The map's own order (UTF-16 units)
    // is the same unless a key holds a character beyond the Basic Multilingual Plane.
    std::vector<std::pair<QByteArray, const JSONValue*>> resorted;
    bool needsResort = false;
    for (const auto& [k, v] : o) {
        for (QChar c : k) {
            if (c.unicode() >= 0xD800) {
                needsResort = true;
                break;
            }
        }
        if (needsResort) {
            break;
        }
    }
    out.append('{');
    if (needsResort) {
        for (const auto& [k, v] : o) {
            resorted.emplace_back(k.toUtf8(), &v);
        }
        std::sort(resorted.begin(), resorted.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        bool first = true;
        for (const auto& [k, v] : resorted) {
            if (!first) {
                out.append(',');
            }
            first = false;
            appendJsonString(out, QString::fromUtf8(k));
            out.append(':');
            appendValue(out, *v);
        }
    } else {
        bool first = true;
        for (const auto& [k, v] : o) {
            if (!first) {
                out.append(',');
            }
            first = false;
            appendJsonString(out, k);
            out.append(':');
            appendValue(out, v);
        }
    }
    out.append('}');
}

void appendValue(QByteArray& out, const JSONValue& v)
{
    switch (v.kind()) {
    case JSONValue::Kind::String:
        appendJsonString(out, *v.stringIf());
        return;
    case JSONValue::Kind::Number:
        appendNumber(out, *v.numberIf());
        return;
    case JSONValue::Kind::Bool:
        out.append(v.boolValue() ? "true" : "false");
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
            appendValue(out, e);
        }
        out.append(']');
        return;
    }
    case JSONValue::Kind::Null:
        out.append("null");
        return;
    }
}

} // namespace

QByteArray encodeValue(const JSONValue& v)
{
    QByteArray out;
    appendValue(out, v);
    return out;
}

QByteArray encodeValue(const JSONObject& o)
{
    QByteArray out;
    appendObject(out, o);
    return out;
}

QByteArray JsonWriter::take()
{
    std::sort(m_members.begin(), m_members.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    qsizetype size = 2;
    for (const auto& [k, v] : m_members) {
        size += qsizetype(k.size()) + v.size() + 4;
    }
    QByteArray out;
    out.reserve(size);
    out.append('{');
    bool first = true;
    for (const auto& [k, v] : m_members) {
        if (!first) {
            out.append(',');
        }
        first = false;
        out.append('"');
        out.append(k.data(), qsizetype(k.size()));
        out.append("\":", 2);
        out.append(v);
    }
    out.append('}');
    m_members.clear();
    return out;
}

JSONValue parseJson(const QByteArray& bytes)
{
    Parser parser(bytes.constData(), bytes.constData() + bytes.size());
    return parser.document();
}

} // namespace veska
