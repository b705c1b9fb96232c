#pragma once

#include "core/Catalog.h"
#include "core/JSONValue.h"
#include "core/LocalRecord.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace veska {

/// What the routines and collections pages compute from a group record without drawing anything.
namespace GroupLogic {

inline const QString shortName = QStringLiteral("Enter a short name.");
inline const QString unavailable = QStringLiteral("Group unavailable");
/// A group name may be this many user-perceived characters long.
inline constexpr int maximumNameLength = 100;

/// Removes spaces and tabs (Unicode space separators and U+0009) from both ends; line breaks stay.
QString stripSpacesAndTabs(const QString& text);
/// The page's own name check: empty after stripping spaces and tabs, or over 100 user-perceived
/// characters, gives `shortName`; nothing otherwise. The name is stored as typed either way.
std::optional<QString> nameProblem(const QString& name);

/// The group's "name" text, or `fallback` when it has none.
QString name(const Payload& payload, const QString& fallback);
/// "session_ids" when it is a JSON array, otherwise an empty one; elements unchanged.
JSONArray sessionArray(const Payload& payload);
/// How many entries the group has, whatever they hold.
qsizetype count(const Payload& payload);
/// The entries as text (a whole number as "%.0f", a string unchanged, anything else "").
QStringList idList(const Payload& payload);

/// The sum over the ids of the first catalog practice of that id's whole minutes; an id listed twice
/// counts twice, an id the catalog lacks counts nothing.
qint64 minutes(const QStringList& ids, const std::vector<Practice>& catalog);
/// The first catalog practice with exactly this id.
const Practice* practiceOf(const QString& id, const std::vector<Practice>& catalog);

/// The payload with the entries at `position` and `position + step` swapped as they are stored (a
/// number stays a number); nothing when the target lies outside the list.
std::optional<Payload> moved(const Payload& payload, qsizetype position, int step);
/// The payload without the entry at `position`, the rest rebuilt as JSON strings from their text;
/// nothing when the position lies outside the list.
std::optional<Payload> removed(const Payload& payload, qsizetype position);

/// "transition" by the payload text rule, "auto" when missing; only "auto" and "ask" light a chip.
QString transition(const Payload& payload);
/// On only when "sleep_mode" is the JSON value true.
bool sleepMode(const Payload& payload);

/// The first record with this id that is not a tombstone, of any kind.
const LocalRecord* liveRecord(const std::vector<LocalRecord>& records, const QString& id);
/// The first record with this id, tombstones included.
const LocalRecord* anyRecord(const std::vector<LocalRecord>& records, const QString& id);

} // namespace GroupLogic

} // namespace veska
