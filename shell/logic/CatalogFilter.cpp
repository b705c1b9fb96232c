/*
 * Decides which practices a catalog browser shows, and supplies the choices and labels for its
 * controls. A practice must pass all the filters in keeps(), where each test is skipped while its
 * field holds its neutral value. The toggle functions change no filter themselves: they return the
 * value the caller is to store.
 */
#include "shell/logic/CatalogFilter.h"

#include <algorithm>

namespace veska {

// Method, media and query keep their defaults. The goal is not checked against goalChoices().
CatalogFilter CatalogFilter::opened(const QString& goal, qint64 minutes)
{
    CatalogFilter f;
    f.goal = goal;
    f.minutes = minutes;
    return f;
}

bool CatalogFilter::anyFilterSet() const
{
    // These neutral values must agree with those in clear() and keeps(); a new filter has to be
    // added to all three.
    return goal != all || method != all || minutes != 0 || !media.isEmpty() || !query.isEmpty();
}

void CatalogFilter::clear()
{
    goal = all;
    method = all;
    minutes = 0;
    media.clear();
    query.clear();
}

bool CatalogFilter::keeps(const Practice& p) const
{
    // One matching goal is enough, while a practice without goals passes only under "All".
    if (goal != all && std::find(p.goals.begin(), p.goals.end(), goal) == p.goals.end()) {
        return false;
    }
    if (method != all && p.method != method) {
        return false;
    }
    // A practice of exactly the limit stays.
    if (minutes != 0 && p.duration > minutes * 60) {
        // The limit is in minutes and the duration in seconds: with 5, a practice of 300 passes
        // and one of 301 is dropped.
        return false;
    }
    if (!media.isEmpty() && mediaKind(p) != media) {
        return false;
    }
    if (!query.isEmpty()) {
        // The query is sought as one piece in the joined text, so its spaces count and a match may
        // run across two fields: "m s" finds title "Calm" followed by description "Sea".
        const QString text = p.title + QLatin1Char(' ') + p.description + QLatin1Char(' ') + p.method;
        if (!text.contains(query, Qt::CaseInsensitive)) {
            return false;
        }
    }
    return true;
}

std::vector<Practice> CatalogFilter::filtered(const std::vector<Practice>& practices) const
{
    std::vector<Practice> out;
    for (const Practice& p : practices) {
        if (keeps(p)) {
            out.push_back(p);
        }
    }
    return out;
}

const std::vector<GoalChoice>& CatalogFilter::goalChoices()
{
    // The key is what keeps() compares with a practice's goals, so changing it changes the
    // matches; the other strings are for display and speech.
    static const std::vector<GoalChoice> rows = {
        {QStringLiteral("relax"), QStringLiteral("Relax"), QStringLiteral("leaf"), QStringLiteral("Relax")},
        {QStringLiteral("stress"), QStringLiteral("Stress"), QStringLiteral("waves"),
         QStringLiteral("Stress")},
        {QStringLiteral("sleep"), QStringLiteral("Sleep"), QStringLiteral("moon"), QStringLiteral("Sleep")},
        {QStringLiteral("headache"), QStringLiteral("Head"), QStringLiteral("head"),
         QStringLiteral("Headache comfort")},
    };
    return rows;
}

const std::vector<qint64>& CatalogFilter::lengthChoices()
{
    static const std::vector<qint64> minutes = {0, 3, 5, 10};
    return minutes;
}

const std::vector<MediaChoice>& CatalogFilter::mediaChoices()
{
    // The keys must equal the strings mediaKind() returns. Here the icon comes before the label,
    // the reverse of the goal rows.
    static const std::vector<MediaChoice> rows = {
        {QStringLiteral("audio"), QStringLiteral("headphones"), QStringLiteral("Audio")},
        {QStringLiteral("sound"), QStringLiteral("waves"), QStringLiteral("Sound")},
        {QStringLiteral("silent"), QStringLiteral("eye"), QStringLiteral("Silent")},
    };
    return rows;
}

// Duplicates are found by exact text, so "Breath" and "breath" give two entries. Capitals A to Z
// sort before small letters, which puts "Zen" ahead of "breath".
QStringList CatalogFilter::methodChoices(const std::vector<Practice>& practices)
{
    QStringList methods;
    for (const Practice& p : practices) {
        if (!methods.contains(p.method)) {
            methods.append(p.method);
        }
    }
    // Plain UTF-16 order, not the locale's collation: the chips keep one order on every machine.
    std::sort(methods.begin(), methods.end());
    return methods;
}

QString CatalogFilter::lengthLabel(qint64 minutes)
{
    if (minutes == 0) {
        return QStringLiteral("Any");
    }
    return QStringLiteral("≤ ") + QString::number(minutes) + QLatin1Char('m');
}

QString CatalogFilter::countLabel(std::size_t count)
{
    if (count == 0) {
        return QStringLiteral("Nothing matches");
    }
    return QString::number(count);
}

QString CatalogFilter::lengthSpokenLabel(qint64 minutes)
{
    if (minutes == 0) {
        return QStringLiteral("Any length");
    }
    return QStringLiteral("Up to %1 %2")
        .arg(minutes)
        .arg(minutes == 1 ? QStringLiteral("minute") : QStringLiteral("minutes"));
}

QString CatalogFilter::countSpokenLabel(std::size_t count)
{
    if (count == 0) {
        // Shares the visible wording, so the two cannot drift apart.
        return countLabel(count);
    }
    return QStringLiteral("%1 %2").arg(count).arg(count == 1 ? QStringLiteral("practice")
                                                             : QStringLiteral("practices"));
}

QString CatalogFilter::toggledGoal(const QString& current, const QString& clicked)
{
    return current == clicked ? all : clicked;
}

QString CatalogFilter::toggledMethod(const QString& current, const QString& clicked)
{
    return current == clicked ? all : clicked;
}

QString CatalogFilter::toggledMedia(const QString& current, const QString& clicked)
{
    // No media filter is the empty string, not "All", which would match no kind and hide every
    // practice.
    return current == clicked ? QString() : clicked;
}

QString CatalogFilter::mediaKind(const Practice& p)
{
    // The same rule as the vocabulary's media kind; kept here so the filter needs no design code.
    if (p.audioAsset && !p.audioAsset->isEmpty()) {
        // Tested first, so a practice with both a recording and a sound is not found under
        // "sound".
        return QStringLiteral("audio");
    }
    // Both an empty value and "none" mean no sound; the comparison is case-sensitive, so "None"
    // would count as one.
    if (!p.sound.isEmpty() && p.sound != QLatin1String("none")) {
        return QStringLiteral("sound");
    }
    return QStringLiteral("silent");
}

} // namespace veska
