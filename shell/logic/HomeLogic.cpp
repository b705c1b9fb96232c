#include "shell/logic/HomeLogic.h"

#include "core/RecordKinds.h"

#include <QSet>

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
    std::vector<const LocalRecord*> sorted = completions.pointers();
    LocalRecord::sortNewestFirst(sorted);
    std::vector<Practice> out;
    QSet<QString> seen;
    for (const LocalRecord* record : sorted) {
        const LocalRecord& r = *record;
        if (out.size() >= mostRecent) {
            break;
        }
        const QString id = JSONValue::payloadText(PayloadKey::sessionId, QString(), r.payload);
        if (seen.contains(id)) {
            continue;
        }
        const Practice* p = findPractice(practices, id);
        // An id the catalog no longer has is not marked seen and does not count.
        if (!p) {
            continue;
        }
        seen.insert(id);
        out.push_back(*p);
    }
    return out;
}

} // namespace veska::HomeLogic
