#pragma once

#include "core/LocalRecord.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <map>
#include <optional>
#include <vector>

namespace veska {

/// The rules of the journal page, the entry editor and the observation editor, apart from their
/// widgets: what a card shows, what a form starts with, what a save checks and writes.
namespace JournalRules {

/// The filter value that keeps every entry.
inline const QString allTypes = QStringLiteral("All");

/// One chip of the journal page's filter row.
struct FilterChip {
    QString value;
    QString icon;
    QString label;
};
/// "All", "Stress", "Sleep", "Headache", in display order.
const std::vector<FilterChip>& filterChips();

/// The entry types the editor offers, in order: "stress", "sleep", "headache".
const QStringList& entryTypes();

/// The icon of an entry type: "waves", "moon", "head"; "note" for any other text (an empty one too).
QString typeIcon(const QString& type);

/// Each word (a run between spaces, tabs or line breaks) with an upper-case first letter and the rest
/// in lower case: "stress" gives "Stress", "HEAD ache" gives "Head Ache".
QString capitalised(const QString& text);

/// The live journal entries of `records` that the page lists under `filter`: every one under "All",
/// otherwise those whose payload type is exactly `filter`; newest first by their date text, ties in
/// stored order. Records of other kinds and tombstones are left out. The result points into `records`.
std::vector<const LocalRecord*> visibleEntries(const std::vector<LocalRecord>& records,
                                               const QString& filter);

/// Whether `records` hold at least one live journal entry.
bool hasEntries(const std::vector<LocalRecord>& records);

/// What a date chip shows: the first 10 characters of the stored date text (all of it when shorter).
QString dateChip(const QString& date);

/// What a screen reader calls an entry's card, so that the cards (and their "Edit entry" and "Delete
/// entry" buttons) can be told apart: the shown type, the rating out of ten and the date chip's text,
/// as "Stress, 5 out of 10, 2026-12-30"; an empty type or date is left out.
QString entrySpokenLabel(const QString& type, qint64 rating, const QString& date);

/// A rating as the whole number a card, a meter or the editor shows: truncated toward zero; a rating
/// that is not finite counts as 0 (converting one to an integer would be undefined).
qint64 wholeRating(double rating);

/// The label of a detail field: its key with every "_" as a space.
QString detailLabel(const QString& key);

/// The most characters a detail keeps.
constexpr int detailLength = 200;
/// The most UTF-8 bytes a note may take.
constexpr qsizetype noteBytes = 10000;

/// The state of the entry editor.
struct EntryForm {
    QString type;
    QDate date;
    double rating = 5;
    QString note;
    QString hours;
    std::map<QString, QString> context;
};

/// What the editor starts with: for a new entry (no record) type "stress", the day of `now`, rating 5
/// and nothing else; for a record its payload, read leniently (an unreadable date is the day of `now`,
/// a rating that is not finite is 0, a "context" that is no object gives no details). Days are local.
EntryForm entryForm(const std::optional<LocalRecord>& record, const QDateTime& now);

/// The editor's form after a detail field was typed into: the first 200 characters are kept under the
/// key (an emptied field keeps the key with the empty text).
void setDetail(EntryForm& form, const QString& key, const QString& text);

/// The stored note after an edit in the note editor, which shows `stored` as the raw text `shownBefore`
/// (each line break a paragraph separator) and now holds `shownAfter`. Only the part that changed is
/// written into `stored`: every character around it stays as stored (a no-break space, a line or
/// paragraph separator, "\r\n"); a line break the person makes is "\n".
QString editedNote(const QString& stored, const QString& shownBefore, const QString& shownAfter);

/// Throws `VeskaError` with the first failing check: a note over 10,000 UTF-8 bytes, or sleep hours that
/// are not the whole text of a number from 0 to 24 (only for the type exactly "sleep").
void validateEntry(const EntryForm& form);

/// The six keys a save writes: type, date ("yyyy-MM-dd"), rating unchanged, note, hours (only for the
/// type "sleep", otherwise empty) and context (every value a string).
Payload entryPayload(const EntryForm& form);

/// The usefulness choices of the observation editor: stored value and shown text.
struct Usefulness {
    QString value;
    QString label;
};
/// "Skip" (the empty text), "helpful", "neutral", "unhelpful".
const std::vector<Usefulness>& usefulnessOptions();

/// The state of the observation editor.
struct ObservationForm {
    QString before;
    QString after;
    QString helpfulness;
};

/// The three texts of a completion as the form shows them.
ObservationForm observationForm(const LocalRecord& completion);

/// The completion's payload with the form applied: "before" and "after" removed, then stored as whole
/// numbers when not empty, and "helpfulness" always a string; every other key kept. Throws
/// `VeskaError` "Use 0–10 or leave blank." for a number that does not read or lies outside 0–10.
Payload applyObservation(const Payload& payload, const ObservationForm& form);

} // namespace JournalRules

} // namespace veska
