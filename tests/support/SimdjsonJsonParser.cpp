// SPDX-License-Identifier: GPL-3.0-or-later
// A second JSON reader, over simdjson's validating DOM parser, held to the application's reading rules:
// the tests, the fuzz target and the benchmark compare the application's hand-written reader with it.
//
// simdjson checks the whole grammar (RFC 8259), UTF-8, escapes and surrogate pairs, unescaped control
// characters and anything after the value, and reads floating-point numbers exactly. Three things it
// does differently from our reading rules are mended here:
// - a whole number beyond 64 bits is a parse error there; we read it as the nearest double;
// - "-0" is the integer 0 there; we keep the sign, as for "-0.0";
// - an infinite number is a plain parse error there; we say "a number is too large."
// Documents that need any of this go through patchNumbers and are parsed again.

#include "tests/support/SimdjsonJsonParser.h"

#include "core/VeskaError.h"

#include <simdjson.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

namespace veska::test {

namespace {

// Deeper documents than this are refused, so a hostile reply cannot exhaust the stack while it is
// read (and later destroyed) recursively.
constexpr size_t maxDepth = 256;

const char* const notJson = "The data could not be read: it is not valid JSON.";
const char* const tooDeep = "The data could not be read: it is nested too deeply.";
const char* const tooLarge = "The data could not be read: a number is too large.";

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The one place that makes our document types from the parser's values. Member names repeat in every record:
// each distinct name is made once per document and shared (QString is implicitly shared).
class DocumentBuilder {
public:
    JSONValue value(simdjson::dom::element e)
    {
        using Type = simdjson::dom::element_type;
        switch (e.type()) {
        case Type::OBJECT: {
            const simdjson::dom::object object = e.get_object().value_unsafe();
            JSONObject members;
            members.reserve(object.size());
            for (const simdjson::dom::key_value_pair member : object) {
                // A name given twice keeps its last value. Our own files are written in key order,
                // so the hint at the end is nearly always right.
                members.insert_or_assign(members.end(), key(member.key), value(member.value));
            }
            return JSONValue(std::move(members));
        }
        case Type::ARRAY: {
            const simdjson::dom::array array = e.get_array().value_unsafe();
            JSONArray elements;
            elements.reserve(array.size());
            for (const simdjson::dom::element element : array) {
                elements.push_back(value(element));
            }
            return JSONValue(std::move(elements));
        }
        case Type::STRING:
            return JSONValue(text(e.get_string().value_unsafe()));
        case Type::INT64:
            return JSONValue(double(e.get_int64().value_unsafe()));
        case Type::UINT64:
            return JSONValue(double(e.get_uint64().value_unsafe()));
        case Type::DOUBLE:
            return JSONValue(e.get_double().value_unsafe());
        case Type::BOOL:
            return JSONValue(e.get_bool().value_unsafe());
        case Type::NULL_VALUE:
            break;
        }
        return JSONValue(nullptr);
    }

private:
    // simdjson has checked the UTF-8 already; most texts are ASCII, which Latin-1 reads faster.
    static QString text(std::string_view s)
    {
        unsigned char high = 0;
        for (const char c : s) {
            high |= static_cast<unsigned char>(c);
        }
        return high < 0x80 ? QString::fromLatin1(s.data(), qsizetype(s.size()))
                           : QString::fromUtf8(s.data(), qsizetype(s.size()));
    }

    // Member names are short: FNV-1a over their bytes is quicker than the library's hash.
    struct NameHash {
        size_t operator()(std::string_view name) const
        {
            size_t h = 14695981039346656037ull;
            for (const char c : name) {
                h = (h ^ static_cast<unsigned char>(c)) * 1099511628211ull;
            }
            return h;
        }
    };

    QString key(std::string_view name)
    {
        // Bounded, so a reply of a million distinct names costs no more than before.
        constexpr size_t longest = 64;
        constexpr size_t most = 4096;
        if (name.size() > longest) {
            return text(name);
        }
        // The views point into the parser's string buffer, which outlives the builder.
        const auto it = m_names.find(name);
        if (it != m_names.end()) {
            return it->second;
        }
        QString made = text(name);
        if (m_names.size() < most) {
            m_names.emplace(name, made);
        }
        return made;
    }

    std::unordered_map<std::string_view, QString, NameHash> m_names;
};

// Whether the number text [begin, end) breaks our rules: the JSON grammar, then the range of a double.
// Beyond the range, the C library tells an overflow (infinite, refused: it could never be written
// back) from an underflow (read as zero or the nearest tiny value), whatever the exponent's sign says:
// "0.000…1e300" is tiny and "1000…0e-300" huge.
const char* numberFault(const char* begin, const char* end)
{
    const char* p = begin;
    auto digit = [&] { return p != end && isDigit(*p); };
    if (p != end && *p == '-') {
        ++p;
    }
    if (!digit()) {
        return notJson;
    }
    if (*p == '0') {
        ++p;
    } else {
        while (digit()) {
            ++p;
        }
    }
    if (p != end && *p == '.') {
        ++p;
        if (!digit()) {
            return notJson;
        }
        while (digit()) {
            ++p;
        }
    }
    if (p != end && (*p == 'e' || *p == 'E')) {
        ++p;
        if (p != end && (*p == '+' || *p == '-')) {
            ++p;
        }
        if (!digit()) {
            return notJson;
        }
        while (digit()) {
            ++p;
        }
    }
    if (p != end) {
        return notJson;
    }
    double d = 0;
    const auto r = std::from_chars(begin, end, d);
    if (r.ec == std::errc::result_out_of_range) {
        const std::string digits(begin, end);
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
        if (!std::isfinite(strtod_l(digits.c_str(), nullptr, cLocale))) {
            return tooLarge;
        }
    }
    return nullptr;
}

bool endsToken(char c)
{
    switch (c) {
    case ' ':
    case '\t':
    case '\n':
    case '\r':
    case ',':
    case ':':
    case '[':
    case ']':
    case '{':
    case '}':
    case '"':
        return true;
    default:
        return false;
    }
}

// Whether the text may hold the number "-0" (a quick test: a hit inside a string is checked later).
bool mayHoldMinusZero(const char* p, const char* end)
{
    while (p != end) {
        const auto* dash = static_cast<const char*>(std::memchr(p, '-', size_t(end - p)));
        if (!dash) {
            return false;
        }
        p = dash + 1;
        if (end - p >= 1 && p[0] == '0' && (end - p == 1 || endsToken(p[1]))) {
            return true;
        }
    }
    return false;
}

struct PatchedNumbers {
    QByteArray text;        // empty when no number needed a change
    const char* fault = {}; // the sentence for the first number that breaks the rules, if any
};

// Every number outside strings, in document order: whole numbers of 19 digits or more and "-0" get
// ".0" appended, so simdjson reads them as the doubles we want (beyond 64 bits it would refuse them;
// "-0" would lose its sign). Also notes the first number that breaks the rules, in the order simdjson
// meets it, for the sentence of a refusal.
PatchedNumbers patchNumbers(const char* begin, const char* end)
{
    PatchedNumbers patched;
    const char* copied = begin;
    const char* p = begin;
    while (p != end) {
        if (*p == '"') {
            for (++p; p != end && *p != '"'; ++p) {
                if (*p == '\\' && end - p > 1) {
                    ++p;
                }
            }
            if (p != end) {
                ++p;
            }
            continue;
        }
        if (*p != '-' && !isDigit(*p)) {
            ++p;
            continue;
        }
        const char* token = p;
        while (p != end && !endsToken(*p)) {
            ++p;
        }
        const char* fault = numberFault(token, p);
        if (fault && !patched.fault) {
            patched.fault = fault;
        }
        if (fault) {
            continue;
        }
        const bool negative = *token == '-';
        const char* digits = token + (negative ? 1 : 0);
        bool whole = true;
        for (const char* d = digits; d != p; ++d) {
            whole = whole && isDigit(*d);
        }
        if (whole && (p - digits >= 19 || (negative && p - digits == 1 && *digits == '0'))) {
            patched.text.append(copied, qsizetype(p - copied));
            patched.text.append(".0", 2);
            copied = p;
        }
    }
    if (copied != begin) {
        patched.text.append(copied, qsizetype(end - copied));
    }
    return patched;
}

[[noreturn]] void refuse(simdjson::error_code error)
{
    switch (error) {
    case simdjson::DEPTH_ERROR:
        throw DecodeError(tooDeep);
    case simdjson::MEMALLOC:
        throw std::bad_alloc();
    default:
        throw DecodeError(notJson);
    }
}

simdjson::error_code parse(simdjson::dom::parser& parser, const char* text, size_t size,
                           simdjson::dom::element& root)
{
    // The parser is sized for this document (at least a block) and for our depth limit; it copies
    // the text into a padded buffer of its own.
    if (const auto error = parser.allocate(std::max<size_t>(size, 64), maxDepth)) {
        return error;
    }
    return parser.parse(text, size, true).get(root);
}

} // namespace

JSONValue simdjsonParseJson(const QByteArray& bytes)
{
    const char* begin = bytes.constData();
    const char* end = begin + bytes.size();
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    simdjson::error_code error = parse(parser, begin, size_t(bytes.size()), root);
    if (!error && !mayHoldMinusZero(begin, end)) {
        return DocumentBuilder().value(root);
    }
    if (error && error != simdjson::NUMBER_ERROR) {
        refuse(error);
    }
    const PatchedNumbers patched = patchNumbers(begin, end);
    if (patched.text.isEmpty()) {
        if (!error) {
            return DocumentBuilder().value(root);
        }
        throw DecodeError(patched.fault ? patched.fault : notJson);
    }
    error = parse(parser, patched.text.constData(), size_t(patched.text.size()), root);
    if (!error) {
        return DocumentBuilder().value(root);
    }
    if (error == simdjson::NUMBER_ERROR) {
        throw DecodeError(patched.fault ? patched.fault : notJson);
    }
    refuse(error);
}

bool sameDocument(const JSONValue& a, const JSONValue& b)
{
    if (a.kind() != b.kind()) {
        return false;
    }
    switch (a.kind()) {
    case JSONValue::Kind::Number:
        return *a.numberIf() == *b.numberIf() && std::signbit(*a.numberIf()) == std::signbit(*b.numberIf());
    case JSONValue::Kind::Object: {
        const JSONObject& x = *a.objectIf();
        const JSONObject& y = *b.objectIf();
        if (x.size() != y.size()) {
            return false;
        }
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j) {
            if (i->first != j->first || !sameDocument(i->second, j->second)) {
                return false;
            }
        }
        return true;
    }
    case JSONValue::Kind::Array: {
        const JSONArray& x = *a.arrayIf();
        const JSONArray& y = *b.arrayIf();
        if (x.size() != y.size()) {
            return false;
        }
        for (size_t i = 0; i < x.size(); ++i) {
            if (!sameDocument(x[i], y[i])) {
                return false;
            }
        }
        return true;
    }
    default:
        return a == b;
    }
}

} // namespace veska::test
