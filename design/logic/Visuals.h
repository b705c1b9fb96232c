#pragma once

#include "core/Breathing.h"

#include <QColor>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTimeZone>

#include <map>
#include <optional>
#include <vector>

namespace veska {

struct LocalRecord;
class RecordRefs;

/// Pure visual computations shared by the screens: breathing patterns (from core), stress weather, the sky of
/// a moment and the night sky of calm days. Time and time zone are always inputs.
namespace Visuals {

// ---- Breathing (the tables and arithmetic live in core) ----------------------------------------------

using Breathing::Breath;
using Breathing::breath;
using Breathing::cycleLength;
using Breathing::patternForCycle;
using Breathing::patternLabels;
using Breathing::patternPhases;
using Breathing::patterns;
using Breathing::Phase;

// ---- Stress weather --------------------------------------------------------------------------------

struct WeatherRow {
    QString key;
    QString label;
    int level = 0; ///< the stress rating a tap on this row stores
    QString symbol;
};

/// Stormy, cloudy, misty, clearing, clear.
const std::vector<WeatherRow>& weatherRows();
/// The row of a stress rating; none for a negative rating (no rating).
std::optional<int> weatherIndex(int stress);

// ---- Sky and moon ----------------------------------------------------------------------------------

struct Sky {
    QString phase; ///< "night", "dawn", "day" or "dusk"
    QString label;
    QString line;
    QColor top;
    QColor bottom;
    bool sunUp = false;
    double along = 0; ///< 0 left end of the arc, 0.5 top, 1 right end
    double moonAge = 0;
    double moonLit = 0;
    QString moonName;
};

/// The synodic month in days.
inline constexpr double synodicMonth = 29.530588853;

/// The phase of an hour of the day with its fraction (h = hour + minute / 60).
QString skyPhase(double h);
/// Days since the last new moon, in [0, synodicMonth).
double moonAge(const QDateTime& instant);
/// The eight phase names, "New moon" first.
const QStringList& moonNames();
/// The phase name of a moon age.
QString moonName(double age);
/// The sky of `instant` as seen in `zone`.
Sky sky(const QDateTime& instant, const QTimeZone& zone);

// ---- Night sky of calm -----------------------------------------------------------------------------

struct Constellation {
    int days = 0;
    QString name;

    friend bool operator==(const Constellation&, const Constellation&) = default;
};

/// The seven constellations in the order they are reached.
const std::vector<Constellation>& constellations();

struct Star {
    double x = 0; ///< fraction of the drawing's width
    double y = 0; ///< fraction of its height, 0 at the top
    double r = 1; ///< size factor 1…3
    double bright = 0.8;
    int week = 0; ///< column: 0 the oldest week shown, weeks - 1 this week
    QDateTime time;
};

struct NightSky {
    std::vector<Star> stars; ///< earliest practice first
    int weeks = 0;
    int calmDays = 0;
    QStringList named;
    std::optional<Constellation> next;

    /// The sentence read to assistive technologies.
    QString summary() const;
};

/// One star for each completion of at least a minute in the last `weeks` weeks (weeks start on
/// Monday in `zone`), and the calm days of all time. Tombstones and other kinds are skipped.
NightSky nightSky(const RecordRefs& records, const QDateTime& now, const QTimeZone& zone, int weeks = 8);
NightSky nightSky(const std::vector<LocalRecord>& records, const QDateTime& now, const QTimeZone& zone,
                  int weeks = 8);

// ---- Hashes ----------------------------------------------------------------------------------------

/// 32-bit FNV-1a over the UTF-16 code units, scaled to [0, 1].
double unitHash(const QString& text);
/// A fixed scatter value in [0, 1) for two integers.
double noise(int a, int b);

} // namespace Visuals

} // namespace veska
