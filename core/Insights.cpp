#include "core/Insights.h"

#include "core/Codec.h"
#include "core/RecordKinds.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>

namespace veska::Insights {

namespace {

// printf's "%.1f" without its dependence on the process locale (a decimal comma under de_DE).
QString oneDecimal(double value)
{
    char buf[400];
    const auto r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 1);
    if (r.ec != std::errc()) {
        return {};
    }
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

// QString's own order compares UTF-16 units, which puts U+E000..U+FFFF after the supplementary
// planes. The report orders by code points: surrogates are moved above the rest of the BMP.
char16_t codePointRank(char16_t u)
{
    if (u >= 0xE000) {
        return char16_t(u - 0x800);
    }
    if (u >= 0xD800) {
        return char16_t(u + 0x2000);
    }
    return u;
}

bool codePointLess(QStringView a, QStringView b)
{
    const qsizetype n = std::min(a.size(), b.size());
    const char16_t* pa = a.utf16();
    const char16_t* pb = b.utf16();
    for (qsizetype i = 0; i < n; ++i) {
        if (pa[i] != pb[i]) {
            return codePointRank(pa[i]) < codePointRank(pb[i]);
        }
    }
    return a.size() < b.size();
}

// The report's text while it is written. Plain appends to a standard string, whose growth is a copy
// and whose append is a bounds check and a copy: a long report makes millions of them.
class Text {
public:
    void append(QStringView s) { m_units.append(s.utf16(), std::size_t(s.size())); }
    void append(QLatin1StringView s)
    {
        const std::size_t at = m_units.size();
        m_units.resize(at + std::size_t(s.size()));
        std::copy(s.begin(), s.end(), m_units.begin() + std::ptrdiff_t(at));
    }
    void append(char16_t c) { m_units.push_back(c); }
    void reserve(std::size_t units) { m_units.reserve(units); }
    qsizetype size() const { return qsizetype(m_units.size()); }
    QStringView view(qsizetype start, qsizetype size) const
    {
        return QStringView(m_units.data() + start, size);
    }
    /// Changes every `from` at or after `start` into `to`.
    void replaceFrom(qsizetype start, char16_t from, char16_t to)
    {
        std::replace(m_units.begin() + std::ptrdiff_t(start), m_units.end(), from, to);
    }
    void clear() { m_units.clear(); }

private:
    std::u16string m_units;
};

// The number text of `value` (as `numberText` makes it: whole values like printf "%.0f", others in
// their shortest exact decimal form), without a string of its own.
void appendNumber(Text& out, double value)
{
    char buf[400];
    std::to_chars_result r;
    if (std::isfinite(value) && value == std::trunc(value)) {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0);
    } else {
        r = std::to_chars(buf, buf + sizeof buf, value);
    }
    if (r.ec == std::errc()) {
        out.append(QLatin1StringView(buf, r.ptr - buf));
    }
}

void appendText(Text& out, const JSONValue& value)
{
    if (const QString* string = value.stringIf()) {
        out.append(*string);
    } else if (const double* number = value.numberIf()) {
        appendNumber(out, *number);
    }
}

// The value text of a payload entry, appended: a string as it stands, a number as its number text, an
// object as its "key: text" items in code-point order joined by "; ", anything else nothing. `scratch`
// only saves the allocations of a new one per object.
void appendValueText(Text& out, const JSONValue& value, Text& scratch)
{
    const JSONObject* object = value.objectIf();
    if (!object) {
        appendText(out, value);
        return;
    }
    scratch.clear();
    std::array<std::pair<qsizetype, qsizetype>, 16> inlineItems;
    std::vector<std::pair<qsizetype, qsizetype>> manyItems;
    const bool many = object->size() > inlineItems.size();
    if (many) {
        manyItems.resize(object->size());
    }
    std::pair<qsizetype, qsizetype>* const items = many ? manyItems.data() : inlineItems.data();
    std::size_t count = 0;
    for (const auto& [key, inner] : *object) {
        const qsizetype start = scratch.size();
        scratch.append(key);
        scratch.append(QLatin1StringView(": "));
        appendText(scratch, inner);
        items[count++] = {start, scratch.size() - start};
    }
    std::sort(items, items + count, [&scratch](const auto& a, const auto& b) {
        return codePointLess(scratch.view(a.first, a.second), scratch.view(b.first, b.second));
    });
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) {
            out.append(QLatin1StringView("; "));
        }
        out.append(scratch.view(items[i].first, items[i].second));
    }
}

constexpr QStringView journalHeading = u"JOURNAL · ";
constexpr QStringView completionHeading = u"COMPLETION · ";

// The first units of a listed record's date text in code-point rank, four to a word, the first unit
// highest, so that comparing the words compares the texts' beginnings: sorting then rarely has to reach
// the texts themselves, which lie all over the heap. Units past the end count as 0, below every rank of a
// real unit but U+0000; the text sizes settle that case.
constexpr qsizetype dateKeyUnits = 20;

struct DateKey {
    std::array<quint64, dateKeyUnits / 4> words{};
    quint32 size = 0;
    /// The record's place among the listed records, in stored order.
    quint32 index = 0;
};

DateKey dateKey(const QString& date, quint32 index)
{
    DateKey key;
    key.size = quint32(std::min<qsizetype>(date.size(), std::numeric_limits<quint32>::max()));
    key.index = index;
    const qsizetype n = std::min(date.size(), dateKeyUnits);
    for (qsizetype i = 0; i < n; ++i) {
        key.words[std::size_t(i / 4)] |= quint64(codePointRank(date[i].unicode())) << (48 - 16 * (i % 4));
    }
    return key;
}

// The order of two listed records' date texts: negative, 0 or positive.
int compareDates(const DateKey& a, const DateKey& b, const std::vector<QString>& dates)
{
    for (std::size_t i = 0; i < a.words.size(); ++i) {
        if (a.words[i] != b.words[i]) {
            return a.words[i] < b.words[i] ? -1 : 1;
        }
    }
    // The beginnings agree. When one text ends within them it is a beginning of the other.
    if (std::min(a.size, b.size) <= quint32(dateKeyUnits)) {
        return a.size == b.size ? 0 : (a.size < b.size ? -1 : 1);
    }
    const QString& x = dates[a.index];
    const QString& y = dates[b.index];
    if (codePointLess(x, y)) {
        return -1;
    }
    return codePointLess(y, x) ? 1 : 0;
}

// The counts behind the summary, gathered one live completion at a time from its "helpfulness",
// "before" and "after" entries (null when missing).
struct Tally {
    qint64 completions = 0;
    qint64 rated = 0;
    qint64 helpful = 0;
    qint64 pairs = 0;
    double total = 0.0;

    void add(const JSONValue* helpfulness, const JSONValue* before, const JSONValue* after)
    {
        ++completions;
        if (helpfulness) {
            const QString* given = helpfulness->stringIf();
            if (given ? !given->isEmpty() : !helpfulness->text().isEmpty()) {
                ++rated;
                if (given && *given == Helpfulness::helpful) {
                    ++helpful;
                }
            }
        }
        if (before && after && before->isNumber() && after->isNumber()) {
            ++pairs;
            // (total + after) - before, in this order: the rounding of the average depends on it.
            total = (total + *after->numberIf()) - *before->numberIf();
        }
    }

    QString text() const
    {
        QString stress;
        if (pairs == 0) {
            stress = QStringLiteral("No paired stress observations yet.");
        } else {
            stress = QStringLiteral("Average after-minus-before stress: ") +
                     oneDecimal(total / double(pairs)) + QStringLiteral(" across ") + QString::number(pairs) +
                     QStringLiteral(" pairs. Negative means lower reported stress.");
        }
        return QString::number(completions) + QStringLiteral(" recorded practices · ") +
               QString::number(helpful) + QStringLiteral(" helpful out of ") + QString::number(rated) +
               QStringLiteral(" rated. ") + stress +
               QStringLiteral(" These observations do not establish treatment effects.");
    }
};

// Walks the payload entries a few records ahead of the writing and has the processor fetch each entry,
// its key and its text, so that their memory is on its way while the blocks before them are written.
// A long history lies all over the heap: fetched only when needed, every entry would stall the walk.
class Prefetcher {
public:
    explicit Prefetcher(const std::vector<LocalRecord>& records) : m_records(records) { seek(0); }

    /// Fetches the next entry ahead, at most `lead` records in front of record `current`.
    void step(std::size_t current)
    {
        while (m_record < m_records.size() && m_entry == m_end) {
            seek(m_record + 1);
        }
        if (m_record >= m_records.size() || m_record > current + lead) {
            return;
        }
        const QString& key = m_entry->first;
        __builtin_prefetch(key.constData());
        if (const QString* text = m_entry->second.stringIf()) {
            __builtin_prefetch(text->constData());
        }
        if (++m_entry != m_end) {
            fetchNode();
        }
    }

private:
    static constexpr std::size_t lead = 16;

    void seek(std::size_t record)
    {
        m_record = record;
        // The object itself lies apart from its record: fetched as far again ahead as its entries.
        if (record + lead < m_records.size()) {
            __builtin_prefetch(&static_cast<const Payload&>(m_records[record + lead].payload));
        }
        if (record < m_records.size()) {
            m_entry = m_records[record].payload.begin();
            m_end = m_records[record].payload.end();
            if (m_entry != m_end) {
                fetchNode();
            }
        }
    }

    // An entry's key and value lie side by side in its object's block of members.
    void fetchNode() { __builtin_prefetch(&*m_entry); }

    const std::vector<LocalRecord>& m_records;
    std::size_t m_record = 0;
    Payload::const_iterator m_entry;
    Payload::const_iterator m_end;
};

} // namespace

const QStringList& detailKeys()
{
    static const QStringList keys = {
        QStringLiteral("bedtime"),          QStringLiteral("wake_time"),   QStringLiteral("awakenings"),
        QStringLiteral("headache_minutes"), QStringLiteral("location"),    QStringLiteral("triggers"),
        QStringLiteral("medication"),       QStringLiteral("environment"),
    };
    return keys;
}

QString summary(const std::vector<LocalRecord>& records)
{
    Tally tally;
    for (const LocalRecord& r : records) {
        if (r.deleted || r.kind != RecordKind::completion) {
            continue;
        }
        const auto entry = [&r](const QString& key) {
            const auto it = r.payload.find(key);
            return it == r.payload.end() ? nullptr : &it->second;
        };
        tally.add(entry(PayloadKey::helpfulness), entry(PayloadKey::before), entry(PayloadKey::after));
    }
    return tally.text();
}

QString report(const std::vector<LocalRecord>& records, const Clock& clock)
{
    // One walk over the records in stored order gathers the summary and writes every block, the way the
    // records and their payloads lie in memory; only the finished blocks are then put in date order.
    // Walked in date order, or once more for the summary, each payload entry would be a cache miss.
    Tally tally;
    Text blocks;
    Text scratch;
    // About the size of a completion's block; a longer history only grows the buffer a few times more.
    blocks.reserve(records.size() * 160);
    std::vector<DateKey> keys;
    std::vector<QString> dates;
    std::vector<std::pair<qsizetype, qsizetype>> spans;
    keys.reserve(records.size());
    dates.reserve(records.size());
    spans.reserve(records.size());
    using Entry = const Payload::value_type*;
    std::vector<Entry> entries;
    Prefetcher ahead(records);
    for (std::size_t i = 0; i < records.size(); ++i) {
        const LocalRecord& r = records[i];
        ahead.step(i);
        const bool journal = r.kind == RecordKind::journal;
        if (r.deleted || !(journal || r.kind == RecordKind::completion)) {
            continue;
        }
        entries.clear();
        const JSONValue* date = nullptr;
        const JSONValue* helpfulness = nullptr;
        const JSONValue* before = nullptr;
        const JSONValue* after = nullptr;
        for (const auto& entry : r.payload) {
            ahead.step(i);
            ahead.step(i);
            entries.push_back(&entry);
            const QString& key = entry.first;
            if (key == PayloadKey::date) {
                date = &entry.second;
            } else if (key == PayloadKey::helpfulness) {
                helpfulness = &entry.second;
            } else if (key == PayloadKey::before) {
                before = &entry.second;
            } else if (key == PayloadKey::after) {
                after = &entry.second;
            }
        }
        if (!journal) {
            tally.add(helpfulness, before, after);
        }

        const quint32 index = quint32(keys.size());
        QString dateText = date ? date->text() : QString();
        keys.push_back(dateKey(dateText, index));
        const qsizetype start = blocks.size();
        blocks.append(journal ? journalHeading : completionHeading);
        blocks.append(dateText);
        blocks.append(u'\n');
        dates.push_back(std::move(dateText));

        // The map's own order already is code-point order unless a key holds a surrogate or U+E000 and above.
        const auto byKey = [](Entry a, Entry b) { return codePointLess(a->first, b->first); };
        if (!std::is_sorted(entries.begin(), entries.end(), byKey)) {
            std::sort(entries.begin(), entries.end(), byKey);
        }
        for (const Entry entry : entries) {
            const qsizetype label = blocks.size();
            blocks.append(entry->first);
            blocks.replaceFrom(label, u'_', u' ');
            blocks.append(QLatin1StringView(": "));
            appendValueText(blocks, entry->second, scratch);
            blocks.append(u'\n');
        }
        blocks.append(u'\n');
        spans.emplace_back(start, blocks.size() - start);
    }

    // Comparing the texts puts an undated record first and a plain day before any full time of that day;
    // equal dates keep their stored order.
    std::stable_sort(keys.begin(), keys.end(),
                     [&dates](const DateKey& a, const DateKey& b) { return compareDates(a, b, dates) < 0; });

    QString text;
    text += QStringLiteral("VESKA — PRIVATE PERSONAL RECORDS\n");
    text += QStringLiteral("Exported: ") + Codec::isoNow(clock) + QStringLiteral("\n\n");
    text += tally.text() + QStringLiteral("\n\n");
    qsizetype at = text.size();
    text.resize(at + blocks.size());
    char16_t* const out = reinterpret_cast<char16_t*>(text.data());
    for (const DateKey& key : keys) {
        const auto [start, size] = spans[key.index];
        std::copy_n(blocks.view(start, size).utf16(), size, out + at);
        at += size;
    }
    return text;
}

} // namespace veska::Insights
