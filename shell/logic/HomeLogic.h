#pragma once

#include "core/Catalog.h"
#include "core/LocalRecord.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace veska {

/// What the "Today" page derives from the catalog and the records each time it is rebuilt.
namespace HomeLogic {

inline const QString pageTitle = QStringLiteral("Make room for calm.");
inline const QString pageSubtitle = QStringLiteral("Your daily space");
inline const QString featuredPracticeId = QStringLiteral("evening-body-scan");
/// At most this many practices appear under "Again".
inline constexpr std::size_t mostRecent = 3;

/// The minute limits of the time chips, in order.
const std::vector<qint64>& timeChipMinutes();
/// "≤ " followed by the minutes and " min".
QString timeChipLabel(qint64 minutes);

/// The hand-picked practice ids, in order.
const QStringList& quickPickIds();

/// One quick-start button: which practice is started, for how long, and its face.
struct QuickStart {
    enum class Pick {
        /// The first catalog practice whose id is `practiceKey`.
        ById,
        /// The first catalog practice whose catalog `mode` is `practiceKey`.
        ByMode,
    };
    Pick pick = Pick::ById;
    QString practiceKey;
    /// The length the session is fitted to (`Practice::withDuration`).
    qint64 seconds = 0;
    QString badgeIcon;
    QString faceText;

    /// "Start a " + face text + " " + "breathing pause" for the breath badge, "quiet rest" otherwise.
    QString accessibleLabel() const;
};

/// The two quick-start rows, in order.
const std::vector<QuickStart>& quickStartRows();

/// A quick-start row whose practice is in the catalog, with that practice as the catalog holds it
/// (not yet fitted to the row's length).
struct QuickStartOffer {
    QuickStart row;
    Practice practice;
};

/// The buttons to show: one per row whose practice exists, in row order.
std::vector<QuickStartOffer> quickStarts(const std::vector<Practice>& practices);

/// The practice of the evening feature card, when the catalog has it.
std::optional<Practice> featurePractice(const std::vector<Practice>& practices);

/// The hand-picked practices found in the catalog, in the order of `quickPickIds`.
std::vector<Practice> quickPicks(const std::vector<Practice>& practices);

/// The practices under "Again": the catalog practices of the newest completions, each once, at most
/// three. `completions` are the live completion records in stored order.
std::vector<Practice> recent(const RecordRefs& completions, const std::vector<Practice>& practices);
/// The catalog practice of the first completion in stored order that has one: whether recent() names
/// any practice, known without going through every record.
std::optional<Practice> firstDone(const RecordRefs& completions, const std::vector<Practice>& practices);

} // namespace HomeLogic

} // namespace veska
