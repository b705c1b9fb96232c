#include "shell/logic/HomeLogic.h"

#include "core/RecordKinds.h"

#include <QHash>
#include <QSet>

#include <algorithm>

namespace veska::HomeLogic {

const std::vector<qint64>& timeChipMinutes()
{
    static const std::vector<qint64> minutes = {3, 5, 10};
    return minutes;
}

QString timeChipLabel(qint64 minutes)
{
    return QStringLiteral("≤ ") + QString::number(minutes) + QStringLiteral(" min");
}

const QStringList& quickPickIds()
{
    static const QStringList ids = {QStringLiteral("comfortable-breathing"), QStringLiteral("desk-reset"),
                                    QStringLiteral("moonlit-shore")};
    return ids;
}

QString QuickStart::accessibleLabel() const
{
    const QString words = badgeIcon == QLatin1String("breath") ? QStringLiteral("breathing pause")
                                                               : QStringLiteral("quiet rest");
    return QStringLiteral("Start a ") + faceText + QLatin1Char(' ') + words;
}

const std::vector<QuickStart>& quickStartRows()
{
    static const std::vector<QuickStart> rows = {
        {QuickStart::Pick::ById, QStringLiteral("comfortable-breathing"), 120, QStringLiteral("breath"),
         QStringLiteral("2 min")},
        {QuickStart::Pick::ByMode, QStringLiteral("quiet"), 300, QStringLiteral("moon"),
         QStringLiteral("5 min")},
    };
    return rows;
}

std::vector<QuickStartOffer> quickStarts(const std::vector<Practice>& practices)
{
    std::vector<QuickStartOffer> offers;
    for (const QuickStart& row : quickStartRows()) {
        for (const Practice& p : practices) {
            const QString& key = row.pick == QuickStart::Pick::ById ? p.id : p.mode;
            if (key == row.practiceKey) {
                offers.push_back({row, p});
                break;
            }
        }
    }
    return offers;
}

std::optional<Practice> featurePractice(const std::vector<Practice>& practices)
{
    if (const Practice* p = findPractice(practices, featuredPracticeId)) {
        return *p;
    }
    return std::nullopt;
}

std::vector<Practice> quickPicks(const std::vector<Practice>& practices)
{
    std::vector<Practice> out;
    for (const QString& id : quickPickIds()) {
        if (const Practice* p = findPractice(practices, id)) {
            out.push_back(*p);
        }
    }
    return out;
}

std::vector<Practice> recent(const RecordRefs& completions, const std::vector<Practice>& practices)
{
    // Newest first means greatest date text first, equal dates in stored order; an id shows where its
    // first record in that order would be. So one pass keeps each catalog id's greatest date (the
    // earliest record among equal ones), and only those few are sorted, not the whole history.
    QSet<QString> known;
    for (const Practice& p : practices) {
        known.insert(p.id);
    }
    struct First {
        QString id;
        QString date;
        std::size_t index = 0;
    };
    std::vector<First> firsts;
    QHash<QString, std::size_t> slot;
    std::size_t index = 0;
    for (const LocalRecord& r : completions) {
        const std::size_t at = index++;
        QString id = JSONValue::payloadText(PayloadKey::sessionId, QString(), r.payload);
        // An id the catalog no longer has does not count.
        if (!known.contains(id)) {
            continue;
        }
        QString date = JSONValue::payloadText(PayloadKey::date, QString(), r.payload);
        const auto it = slot.constFind(id);
        if (it == slot.constEnd()) {
            slot.insert(id, firsts.size());
            firsts.push_back({std::move(id), std::move(date), at});
        } else if (First& f = firsts[*it]; date > f.date) {
            f.date = std::move(date);
            f.index = at;
        }
    }
    std::sort(firsts.begin(), firsts.end(), [](const First& a, const First& b) {
        return a.date != b.date ? a.date > b.date : a.index < b.index;
    });
    std::vector<Practice> out;
    for (const First& f : firsts) {
        if (out.size() >= mostRecent) {
            break;
        }
        out.push_back(*findPractice(practices, f.id));
    }
    return out;
}

std::optional<Practice> firstDone(const RecordRefs& completions, const std::vector<Practice>& practices)
{
    for (const LocalRecord& r : completions) {
        const QString id = JSONValue::payloadText(PayloadKey::sessionId, QString(), r.payload);
        if (const Practice* practice = findPractice(practices, id)) {
            return *practice;
        }
    }
    return std::nullopt;
}

} // namespace veska::HomeLogic
