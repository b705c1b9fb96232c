#include "core/Breathing.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace veska::Breathing {

const QStringList& patterns()
{
    static const QStringList keys = {QStringLiteral("calm"), QStringLiteral("even"), QStringLiteral("slow"),
                                     QStringLiteral("box"), QStringLiteral("relax478")};
    return keys;
}

const std::map<QString, QString>& patternLabels()
{
    static const std::map<QString, QString> labels = {
        {QStringLiteral("calm"), QStringLiteral("4 in · 6 out (calming)")},
        {QStringLiteral("even"), QStringLiteral("4 in · 4 out (even)")},
        {QStringLiteral("slow"), QStringLiteral("5 in · 7 out (slow)")},
        {QStringLiteral("box"), QStringLiteral("Box · 4 in, hold, out, hold")},
        {QStringLiteral("relax478"), QStringLiteral("4-7-8 · in, hold 7, out 8")},
    };
    return labels;
}

const std::map<QString, std::vector<Phase>>& patternPhases()
{
    static const QString in = QStringLiteral("in");
    static const QString hold = QStringLiteral("hold");
    static const QString out = QStringLiteral("out");
    // The box pattern's last phase is held with empty lungs, so it is a "rest", not a "hold".
    static const QString rest = QStringLiteral("rest");
    static const std::map<QString, std::vector<Phase>> phases = {
        {QStringLiteral("calm"), {{in, 4}, {out, 6}}},
        {QStringLiteral("even"), {{in, 4}, {out, 4}}},
        {QStringLiteral("slow"), {{in, 5}, {out, 7}}},
        {QStringLiteral("box"), {{in, 4}, {hold, 4}, {out, 4}, {rest, 4}}},
        {QStringLiteral("relax478"), {{in, 4}, {hold, 7}, {out, 8}}},
    };
    return phases;
}

namespace {

const std::vector<Phase>& phasesOf(const QString& pattern)
{
    const auto& table = patternPhases();
    const auto it = table.find(pattern);
    return it != table.end() ? it->second : table.at(QStringLiteral("calm"));
}

double sumOf(const std::vector<Phase>& phases)
{
    double total = 0;
    for (const Phase& p : phases) {
        total += p.seconds;
    }
    return total;
}

} // namespace

QString patternForCycle(double cycle)
{
    if (cycle == 8) {
        return QStringLiteral("even");
    }
    if (cycle == 12) {
        return QStringLiteral("slow");
    }
    return QStringLiteral("calm");
}

double cycleLength(const QString& pattern)
{
    return sumOf(phasesOf(pattern));
}

QString Breath::label() const
{
    if (kind == QLatin1String("in")) {
        return QStringLiteral("Breathe in");
    }
    if (kind == QLatin1String("out")) {
        return QStringLiteral("Breathe out");
    }
    if (kind == QLatin1String("hold")) {
        return QStringLiteral("Hold gently");
    }
    return QStringLiteral("Rest");
}

Breath breath(const QString& pattern, double t)
{
    const std::vector<Phase>& phases = phasesOf(pattern);
    const double c = sumOf(phases);
    double d = std::fmod(std::fmod(t, c) + c, c);
    if (!std::isfinite(d)) {
        // An infinite or NaN time has no moment in the cycle; show its start rather than nonsense.
        d = 0;
    }
    std::size_t i = 0;
    while (i + 1 < phases.size() && d >= phases[i].seconds) {
        d -= phases[i].seconds;
        ++i;
    }
    const Phase& phase = phases[i];
    const double progress = std::min(d / phase.seconds, 1.0);
    const double e = (1 - std::cos(std::numbers::pi * progress)) * 0.5;
    double size = 0;
    if (phase.kind == QLatin1String("in")) {
        size = e;
    } else if (phase.kind == QLatin1String("out")) {
        size = 1 - e;
    } else if (phase.kind == QLatin1String("hold")) {
        size = 1;
    }
    return Breath{phase.kind, size, int(i), progress};
}

} // namespace veska::Breathing
