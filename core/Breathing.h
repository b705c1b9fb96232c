#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace veska {

/// The breathing patterns: their phases, their cycle lengths and the breath at a moment. Shared by the
/// session engine (the pace of a session) and the screens that draw the breath.
namespace Breathing {

/// One phase of a pattern: "in", "hold", "out" or "rest", and its length in seconds.
struct Phase {
    QString kind;
    double seconds = 0;
};

/// The pattern keys in display order.
const QStringList& patterns();
/// Key → the picker's label.
const std::map<QString, QString>& patternLabels();
/// Key → phases in order.
const std::map<QString, std::vector<Phase>>& patternPhases();

/// Exactly 8 s gives "even", exactly 12 s "slow", everything else (NaN included) "calm".
QString patternForCycle(double cycle);
/// The sum of the pattern's phases; an unknown key counts as "calm".
double cycleLength(const QString& pattern);

/// The breath at one moment.
struct Breath {
    QString kind;
    double size = 0;     ///< 0 empty … 1 full
    int index = 0;       ///< position of the phase in the pattern
    double progress = 0; ///< fraction of the phase that has passed

    /// "Breathe in", "Breathe out", "Hold gently" or "Rest".
    QString label() const;
};

/// The breath of `pattern` at `t` seconds (negative times wrap backwards); unknown keys count as "calm".
Breath breath(const QString& pattern, double t);

} // namespace Breathing

} // namespace veska
