/*
 * Turns stored journal records into what the journal page lists, and editor forms back into
 * payloads. An entry is edited by filling a form with entryForm, changing it through setDetail and
 * editedNote, checking it with validateEntry and then building the payload with entryPayload.
 * entryPayload does no checks of its own, so validateEntry has to run first. Observations on a
 * completion take a shorter path, from observationForm to applyObservation, which checks and
 * writes in one step. Reading is lenient, while checks on what was typed throw VeskaError.
 */
#include "records/logic/JournalRules.h"

#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "core/TextRules.h"
#include "core/VeskaError.h"

#include <algorithm>
#include <cmath>

namespace veska::JournalRules {

namespace {

bool isWordBreak(QChar c)
{
    // Spaces, tabs and line terminators separate words; punctuation does not.
    return c.isSpace();
}

} // namespace

const std::vector<FilterChip>& filterChips()
{
    // The icons are repeated in typeIcon, so a change to one must be made in both for a chip and
    // its cards to match.
    static const std::vector<FilterChip> chips = {
        {allTypes, QStringLiteral("leaf"), QStringLiteral("All")},
        {JournalType::stress, QStringLiteral("waves"), QStringLiteral("Stress")},
        {JournalType::sleep, QStringLiteral("moon"), QStringLiteral("Sleep")},
        {JournalType::headache, QStringLiteral("head"), QStringLiteral("Headache")},
    };
    return chips;
}

const QStringList& entryTypes()
{
    static const QStringList types = {JournalType::stress, JournalType::sleep, JournalType::headache};
    return types;
}

QString typeIcon(const QString& type)
{
    if (type == JournalType::stress) {
        return QStringLiteral("waves");
    }
    if (type == JournalType::sleep) {
        return QStringLiteral("moon");
    }
    if (type == JournalType::headache) {
        return QStringLiteral("head");
    }
    // Stored types are free text, so an unknown one still needs an icon.
    return QStringLiteral("note");
}

QString capitalised(const QString& text)
{
    QString out;
    out.reserve(text.size());
    bool wordStart = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (isWordBreak(c)) {
            out.append(c);
            wordStart = true;
            continue;
        }
        // Case mapping may change the length (ß upper-cases to SS), so map by string, not by char.
        QString piece(c);
        // A character outside the basic plane takes two UTF-16 units. Both must be mapped
        // together, because half a pair has no case mapping; the increment skips the second half.
        if (c.isHighSurrogate() && i + 1 < text.size()) {
            piece.append(text.at(++i));
        }
        out.append(wordStart ? piece.toUpper() : piece.toLower());
        // Any character that is not white space ends the word start, punctuation included: "(mild)
        // self-care" becomes "(mild) Self-care", since the bracket takes the place of the first
        // letter.
        wordStart = false;
    }
    return out;
}

// Returns pointers instead of copies, so the records vector must outlive the result and must not
// be changed while it is in use.
std::vector<const LocalRecord*> visibleEntries(const std::vector<LocalRecord>& records, const QString& filter)
{
    std::vector<const LocalRecord*> kept;
    for (const LocalRecord& record : records) {
        if (record.deleted || record.kind != RecordKind::journal) {
            continue;
        }
        // An entry without a type reads as empty text, so it shows up under "All" but under none
        // of the type chips.
        if (filter == allTypes || JSONValue::payloadText(PayloadKey::type, {}, record.payload) == filter) {
            kept.push_back(&record);
        }
    }
    LocalRecord::sortNewestFirst(kept);
    return kept;
}

bool hasEntries(const std::vector<LocalRecord>& records)
{
    return std::any_of(records.begin(), records.end(),
                       [](const LocalRecord& r) { return !r.deleted && r.kind == RecordKind::journal; });
}

QString dateChip(const QString& date)
{
    return TextRules::firstGraphemes(date, 10);
}

QString entrySpokenLabel(const QString& type, qint64 rating, const QString& date)
{
    QStringList parts;
    if (const QString shown = capitalised(type); !shown.isEmpty()) {
        parts << shown;
    }
    // The rating is added unconditionally, so the label is never empty: with no type and no date,
    // a rating of 5 gives "5 out of 10".
    parts << QStringLiteral("%1 out of 10").arg(rating);
    if (const QString day = dateChip(date); !day.isEmpty()) {
        parts << day;
    }
    return parts.join(QStringLiteral(", "));
}

qint64 wholeRating(double rating)
{
    if (!std::isfinite(rating)) {
        return 0;
    }
    // Beyond ±2^62 the cast would overflow; no real rating comes near.
    constexpr double limit = 4611686018427387904.0;
    // Clamping comes before the cast, which is undefined for values outside the integer's range.
    // Truncation gives 7 for 7.9 and 0 for -0.5.
    return qint64(std::trunc(std::clamp(rating, -limit, limit)));
}

QString detailLabel(const QString& key)
{
    QString label = key;
    return label.replace(QLatin1Char('_'), QLatin1Char(' '));
}

EntryForm entryForm(const std::optional<LocalRecord>& record, const QDateTime& now)
{
    EntryForm form;
    // Set before the payload is read, so that this day remains when the stored date cannot be
    // parsed.
    form.date = now.toLocalTime().date();
    if (!record) {
        form.type = JournalType::stress;
        form.rating = 5;
        return form;
    }
    const Payload& payload = record->payload;
    form.type = JSONValue::payloadText(PayloadKey::type, {}, payload);
    if (const auto parsed = Codec::parseDate(JSONValue::payloadText(PayloadKey::date, {}, payload))) {
        form.date = parsed->toLocalTime().date();
    }
    const double rating = JSONValue::payloadNumber(PayloadKey::rating, payload);
    // Only a value that is not finite is replaced. A fraction such as 7.5 stays in the form, and
    // entryPayload writes it back unchanged; wholeRating is for display.
    form.rating = std::isfinite(rating) ? rating : 0;
    form.note = JSONValue::payloadText(PayloadKey::note, {}, payload);
    form.hours = JSONValue::payloadText(PayloadKey::hours, {}, payload);
    if (const auto it = payload.find(PayloadKey::context); it != payload.end()) {
        for (const auto& [key, value] : it->second.objectValue()) {
            // Detail values that are not strings are turned into text here, and entryPayload later
            // stores them as strings.
            form.context[key] = value.text();
        }
    }
    return form;
}

void setDetail(EntryForm& form, const QString& key, const QString& text)
{
    // Cuts by user-perceived characters, so an accented letter or emoji built from several code
    // points is not split at the limit.
    form.context[key] = TextRules::firstGraphemes(text, detailLength);
}

namespace {

// QTextDocument starts a paragraph at each of these (a "\r\n" pair makes one paragraph break).
bool startsParagraph(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar::ParagraphSeparator || c == QChar(0xfdd0) ||
           c == QChar(0xfdd1);
}

QString typedText(QString shown)
{
    shown.replace(QChar::ParagraphSeparator, u'\n');
    return shown;
}

/// Where each position of the shown text starts in the stored text; empty when the two do not
/// correspond (the editor was filled from some other text).
std::vector<qsizetype> storedPositions(const QString& stored, const QString& shown)
{
    std::vector<qsizetype> positions;
    positions.reserve(std::size_t(shown.size()) + 1);
    qsizetype at = 0;
    for (const QChar c : shown) {
        positions.push_back(at);
        if (at >= stored.size()) {
            return {};
        }
        if (c == QChar::ParagraphSeparator && startsParagraph(stored[at])) {
            // A "\r\n" pair is shown as a single separator, so it must advance by two; otherwise
            // the "\n" would be compared with the next shown character and the match would fail.
            at += stored[at] == u'\r' && at + 1 < stored.size() && stored[at + 1] == u'\n' ? 2 : 1;
        } else if (c == stored[at]) {
            at += 1;
        } else {
            return {};
        }
    }
    // Stored text left over means the editor was not showing the whole note, so the positions
    // cannot be trusted for an edit.
    if (at != stored.size()) {
        return {};
    }
    positions.push_back(at);
    return positions;
}

} // namespace

QString editedNote(const QString& stored, const QString& shownBefore, const QString& shownAfter)
{
    const std::vector<qsizetype> positions = storedPositions(stored, shownBefore);
    if (positions.empty()) {
        // Without a position map there is nothing to splice into, so the whole editor text
        // replaces the stored note.
        return typedText(shownAfter);
    }
    // The changed part lies between the longest common start and the longest common end.
    const qsizetype shorter = std::min(shownBefore.size(), shownAfter.size());
    qsizetype head = 0;
    while (head < shorter && shownBefore[head] == shownAfter[head]) {
        ++head;
    }
    qsizetype tail = 0;
    // The tail may not reach into the head, or characters would be counted twice. Changing "aa" to
    // "aaa" gives head 2 and tail 0, so one "a" is inserted at the end.
    while (tail < shorter - head &&
           shownBefore[shownBefore.size() - 1 - tail] == shownAfter[shownAfter.size() - 1 - tail]) {
        ++tail;
    }
    // Maps the changed range back to stored indexes. Typing x before b in stored "a\r\nb" gives
    // head 2 and tail 1, so from and to are both 3 and the result is "a\r\nxb" with the stored
    // line break intact.
    const qsizetype from = positions[std::size_t(head)];
    const qsizetype to = positions[std::size_t(shownBefore.size() - tail)];
    return stored.left(from) + typedText(shownAfter.mid(head, shownAfter.size() - head - tail)) +
           stored.mid(to);
}

void validateEntry(const EntryForm& form)
{
    // The limit is on encoded bytes, so text with accents or emoji reaches it with fewer
    // characters than plain ASCII.
    if (form.note.toUtf8().size() > noteBytes) {
        throw VeskaError("Keep your note under 10,000 UTF-8 bytes.");
    }
    // Empty hours are accepted. For other types the hours are not checked, because entryPayload
    // writes them as empty text.
    if (form.type == JournalType::sleep && !form.hours.isEmpty()) {
        const std::optional<double> hours = parseNumber(form.hours);
        // The comparison is false for not-a-number, so it fails here too.
        if (!hours || !(*hours >= 0 && *hours <= 24)) {
            throw VeskaError("Sleep hours must be 0–24.");
        }
    }
}

Payload entryPayload(const EntryForm& form)
{
    JSONObject context;
    for (const auto& [key, value] : form.context) {
        context[key] = JSONValue(value);
    }
    // Built from the form alone, so keys outside these six are not carried over; applyObservation,
    // by contrast, starts from the existing payload.
    return Payload{
        {PayloadKey::type, JSONValue(form.type)},
        // QDate's own format is independent of the locale.
        {PayloadKey::date, JSONValue(form.date.toString(QStringLiteral("yyyy-MM-dd")))},
        {PayloadKey::rating, JSONValue(form.rating)},
        {PayloadKey::note, JSONValue(form.note)},
        {PayloadKey::hours, JSONValue(form.type == JournalType::sleep ? form.hours : QString())},
        {PayloadKey::context, JSONValue(std::move(context))},
    };
}

const std::vector<Usefulness>& usefulnessOptions()
{
    // The stored value doubles as the label except for "Skip", whose value is empty text.
    static const std::vector<Usefulness> options = {
        {QString(), QStringLiteral("Skip")},
        {Helpfulness::helpful, Helpfulness::helpful},
        {Helpfulness::neutral, Helpfulness::neutral},
        {Helpfulness::unhelpful, Helpfulness::unhelpful},
    };
    return options;
}

ObservationForm observationForm(const LocalRecord& completion)
{
    const Payload& payload = completion.payload;
    return {JSONValue::payloadText(PayloadKey::before, {}, payload),
            JSONValue::payloadText(PayloadKey::after, {}, payload),
            JSONValue::payloadText(PayloadKey::helpfulness, {}, payload)};
}

Payload applyObservation(const Payload& payload, const ObservationForm& form)
{
    Payload out = payload;
    const std::pair<const QString&, const QString&> fields[] = {{PayloadKey::before, form.before},
                                                                {PayloadKey::after, form.after}};
    for (const auto& [key, text] : fields) {
        // Erased first so that a blank field leaves the key absent, which differs from a stored 0.
        out.erase(key);
        if (text.isEmpty()) {
            continue;
        }
        const std::optional<std::int64_t> value = TextRules::wholeNumber(text);
        if (!value || *value < 0 || *value > 10) {
            // The changes are made on a copy, so throwing here, even after the first field was
            // written, leaves the caller's payload as it was.
            throw VeskaError("Use 0–10 or leave blank.");
        }
        out[key] = JSONValue(qint64(*value));
    }
    out[PayloadKey::helpfulness] = JSONValue(form.helpfulness);
    return out;
}

} // namespace veska::JournalRules
