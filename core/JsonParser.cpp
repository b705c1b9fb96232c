// SPDX-License-Identifier: GPL-3.0-or-later
// parseJson: JSON text into a JSONValue document, one character at a time.
//
// Written by hand rather than over simdjson: building our document from simdjson's tape measured
// slower on the record files and server replies, which are mostly the building. tests/support holds a
// simdjson reader under the same rules; the tests, the fuzz target and bench/json.cpp compare the two.

#include "core/JsonCoding.h"

#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <iterator>
#include <locale.h>
#include <string>
#include <string_view>
#include <vector>

namespace veska {

namespace {

// Deeper documents than this are refused, so a hostile reply cannot exhaust the stack while it is
// read (and later destroyed) recursively.
constexpr size_t maxDepth = 256;

// Texts made once per document and shared by every place they occur, found by the text as it stands
// in the document. One block of slots, filled to half at most and then left as it is: a document of
// many distinct texts costs no more than one of a few, and nothing is allocated per text.
class SharedTexts {
public:
    const QString* find(std::string_view text) const
    {
        if (m_slots.empty()) {
            return nullptr;
        }
        for (std::size_t i = hash(text);; i = (i + 1) & (slotCount - 1)) {
            const Slot& slot = m_slots[i];
            if (slot.text.data() == nullptr) {
                return nullptr;
            }
            if (slot.text == text) {
                return &slot.made;
            }
        }
    }

    // After find() gave nothing for `text`.
    void add(std::string_view text, const QString& made)
    {
        if (m_used >= slotCount / 2) {
            return;
        }
        if (m_slots.empty()) {
            m_slots.resize(slotCount);
        }
        std::size_t i = hash(text);
        while (m_slots[i].text.data() != nullptr) {
            i = (i + 1) & (slotCount - 1);
        }
        m_slots[i] = Slot{text, made};
        ++m_used;
    }

private:
    static constexpr std::size_t slotCount = 2048; // a power of two
    struct Slot {
        std::string_view text; // a view into the document, which outlives the parser
        QString made;
    };

    static std::size_t hash(std::string_view text)
    {
        return std::hash<std::string_view>{}(text) & (slotCount - 1);
    }

    std::vector<Slot> m_slots;
    std::size_t m_used = 0;
};

// A strict JSON reader (RFC 8259) that builds the document directly: no token buffers, no
// intermediate tree. Strings must be valid UTF-8; escapes, surrogate pairs and numbers follow the
// grammar exactly; nothing may follow the value but white space.
class Parser {
public:
    // With `pooled`, the texts are cut from pages shared by many strings (see pooled()).
    Parser(const char* begin, const char* end, bool pooled = false) : m_p(begin), m_end(end), m_pooled(pooled)
    {
    }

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

    // A top-level array read one element at a time; false, having read nothing, when the text is not
    // an array. The elements are checked exactly as inside a document.
    bool elements(const JsonElementTaker& take)
    {
        skipSpace();
        if (m_p == m_end || *m_p != '[') {
            return false;
        }
        ++m_p;
        skipSpace();
        if (m_p != m_end && *m_p == ']') {
            ++m_p;
        } else {
            run(0, take, true);
        }
        skipSpace();
        if (m_p != m_end) {
            fail();
        }
        return true;
    }

    // Elements separated by commas up to the end of the text (or, inside an array, up to its closing
    // bracket, which is then passed).
    void run(long index, const JsonElementTaker& take, bool bracketed)
    {
        for (;;) {
            skipSpace();
            JSONValue element = value(1);
            JsonElement taken{element, index++};
            take(taken);
            skipSpace();
            if (m_p == m_end) {
                if (bracketed) {
                    fail();
                }
                return;
            }
            if (*m_p == ',') {
                ++m_p;
                continue;
            }
            if (bracketed && *m_p == ']') {
                ++m_p;
                return;
            }
            fail();
        }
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
        // The members gather on the end of the parser's one list, above those of the objects around
        // this one, and then move to a block of their own of the right size.
        const std::size_t first = m_members.size();
        skipSpace();
        if (m_p != m_end && *m_p == '}') {
            ++m_p;
            return JSONValue(JSONObject{});
        }
        for (;;) {
            skipSpace();
            if (m_p == m_end || *m_p != '"') {
                fail();
            }
            QString key = name();
            skipSpace();
            if (m_p == m_end || *m_p != ':') {
                fail();
            }
            ++m_p;
            skipSpace();
            JSONValue member = value(depth);
            m_members.emplace_back(std::move(key), std::move(member));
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
                std::vector<JSONObject::value_type> members(
                    std::make_move_iterator(m_members.begin() + std::ptrdiff_t(first)),
                    std::make_move_iterator(m_members.end()));
                m_members.erase(m_members.begin() + std::ptrdiff_t(first), m_members.end());
                // A name given twice keeps its last value.
                return JSONValue(JSONObject::fromMembers(std::move(members)));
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

    // A member name. Names repeat in every record: a plain one (ASCII, no escape) is made once per
    // document and shared, which saves an allocation per member and the memory of the copies. Any
    // other name is read as a string.
    QString name()
    {
        constexpr ptrdiff_t longest = 64;
        const char* start = m_p + 1;
        const char* q = start;
        while (q != m_end && q - start <= longest) {
            const auto c = static_cast<unsigned char>(*q);
            if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) {
                break;
            }
            ++q;
        }
        if (q == m_end || *q != '"' || q - start > longest) {
            return string();
        }
        m_p = q + 1;
        const std::string_view text(start, size_t(q - start));
        if (const QString* known = m_shared.find(text)) {
            return *known;
        }
        QString made = QString::fromLatin1(start, qsizetype(text.size()));
        m_shared.add(text, made);
        return made;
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
                if (!ascii) {
                    return QString::fromUtf8(start, n);
                }
                return m_pooled ? pooled(start, n) : QString::fromLatin1(start, n);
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

    // A plain text (ASCII, no escape) of a list whose elements are kept, such as the record file. A
    // short text many elements repeat is made once and shared, like a name; any other is cut from a
    // page of characters that many strings share, each followed by its terminating zero: a string then
    // costs its characters, not an allocation of its own with its header. A page lives as long as any
    // string cut from it; a string that is changed later gets characters of its own as any shared
    // string does (or, once the last one of its page, changes in place what no other string uses).
    QString pooled(const char* start, qsizetype n)
    {
        constexpr qsizetype shared = 32;
        constexpr qsizetype longest = 256;
        constexpr qsizetype pageChars = 4096;
        const std::string_view text(start, size_t(n));
        if (n <= shared) {
            if (const QString* known = m_shared.find(text)) {
                return *known;
            }
        }
        QString made;
        if (n > longest) {
            made = QString::fromLatin1(start, n);
        } else {
            if (m_page.isNull() || m_pageUsed + n + 1 > m_page.size()) {
                m_page = QString(pageChars, Qt::Uninitialized);
                m_pageUsed = 0;
            }
            QString::DataPointer part = m_page.data_ptr(); // one more reference to the page
            char16_t* at = part.data() + m_pageUsed;
            for (qsizetype i = 0; i < n; ++i) {
                at[i] = char16_t(static_cast<unsigned char>(start[i]));
            }
            at[n] = u'\0';
            m_pageUsed += n + 1;
            part.ptr = at;
            part.size = n;
            made = QString(std::move(part));
        }
        if (n <= shared) {
            m_shared.add(text, made);
        }
        return made;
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
    // The members of the objects being read, innermost last.
    std::vector<JSONObject::value_type> m_members;
    // Names, and the short texts of a pooled list.
    SharedTexts m_shared;
    const bool m_pooled;
    QString m_page;
    qsizetype m_pageUsed = 0;
};

} // namespace

JSONValue parseJson(const QByteArray& bytes)
{
    Parser parser(bytes.constData(), bytes.constData() + bytes.size());
    return parser.document();
}

bool parseJsonElements(const QByteArray& bytes, const JsonElementTaker& take)
{
    Parser parser(bytes.constData(), bytes.constData() + bytes.size(), true);
    return parser.elements(take);
}

void parseJsonElementRun(const QByteArray& bytes, qsizetype from, qsizetype to, long firstIndex,
                         const JsonElementTaker& take)
{
    Parser parser(bytes.constData() + from, bytes.constData() + to, true);
    parser.run(firstIndex, take, false);
}

} // namespace veska
