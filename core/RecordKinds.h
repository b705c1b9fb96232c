#pragma once

// Record kinds, payload keys and comfort keys: defined once here, never retyped.

#include "core/JSONValue.h"

#include <QString>
#include <QStringList>

namespace veska {

namespace RecordKind {
inline const QString routine = QStringLiteral("routine");
inline const QString collection = QStringLiteral("collection");
inline const QString journal = QStringLiteral("journal");
inline const QString completion = QStringLiteral("completion");
inline const QString favorite = QStringLiteral("favorite");
inline const QString bookmark = QStringLiteral("bookmark");
inline const QString preset = QStringLiteral("preset");

/// Kinds that stay on the device when private sync is off for a profile.
inline bool isPrivate(const QString& kind)
{
    return kind == journal || kind == completion;
}
} // namespace RecordKind

/// Id prefixes of the kinds whose id is derived from what they point at.
namespace RecordId {
inline const QString favoritePrefix = QStringLiteral("fav_");
inline const QString bookmarkPrefix = QStringLiteral("book_");
} // namespace RecordId

namespace PayloadKey {
// routine and collection
inline const QString name = QStringLiteral("name");
inline const QString sessionIds = QStringLiteral("session_ids");
inline const QString transition = QStringLiteral("transition");
inline const QString sleepMode = QStringLiteral("sleep_mode");
inline const QString stepOptions = QStringLiteral("step_options");
inline const QString programmeId = QStringLiteral("programme_id");
inline const QString programmeDay = QStringLiteral("programme_day");
// step options
inline const QString duration = QStringLiteral("duration");
inline const QString volume = QStringLiteral("volume");
inline const QString voice = QStringLiteral("voice");
inline const QString sound = QStringLiteral("sound");
// journal
inline const QString type = QStringLiteral("type");
inline const QString date = QStringLiteral("date");
inline const QString rating = QStringLiteral("rating");
inline const QString note = QStringLiteral("note");
inline const QString hours = QStringLiteral("hours");
inline const QString context = QStringLiteral("context");
/// inside "context": where in the body it is felt
inline const QString location = QStringLiteral("location");
// completion
inline const QString sessionId = QStringLiteral("session_id");
inline const QString title = QStringLiteral("title");
inline const QString seconds = QStringLiteral("seconds");
inline const QString completed = QStringLiteral("completed");
inline const QString before = QStringLiteral("before");
inline const QString after = QStringLiteral("after");
inline const QString helpfulness = QStringLiteral("helpfulness");
// bookmark
inline const QString bookId = QStringLiteral("book_id");
// preset
inline const QString master = QStringLiteral("master");
inline const QString levels = QStringLiteral("levels");
} // namespace PayloadKey

namespace ComfortKey {
inline const QString startSilent = QStringLiteral("start_silent");
inline const QString noTones = QStringLiteral("no_tones");
inline const QString eyesOpen = QStringLiteral("eyes_open");
inline const QString sleepMode = QStringLiteral("sleep_mode");
inline const QString pace = QStringLiteral("pace");
inline const QString stepChime = QStringLiteral("step_chime");
inline const QString mediaNotice = QStringLiteral("media_notice");
/// Followed by the record scope: one private-sync switch per profile.
inline const QString syncPrivatePrefix = QStringLiteral("sync_private_");
} // namespace ComfortKey

namespace JournalType {
inline const QString stress = QStringLiteral("stress");
inline const QString sleep = QStringLiteral("sleep");
inline const QString headache = QStringLiteral("headache");
} // namespace JournalType

namespace Helpfulness {
inline const QString helpful = QStringLiteral("helpful");
inline const QString neutral = QStringLiteral("neutral");
inline const QString unhelpful = QStringLiteral("unhelpful");
/// An older spelling that readers treat as "unhelpful".
inline const QString notHelpful = QStringLiteral("not_helpful");
} // namespace Helpfulness

/// The six background layers, in the order of the player's levels.
inline const QStringList soundLayers = {QStringLiteral("rain"),    QStringLiteral("ocean"),
                                        QStringLiteral("bowl"),    QStringLiteral("binaural"),
                                        QStringLiteral("tone432"), QStringLiteral("tone528")};

/// A routine template offered on the routines page.
struct RoutineTemplate {
    QString name;
    QStringList sessionIds;
};

inline const std::vector<RoutineTemplate>& routineTemplates()
{
    static const std::vector<RoutineTemplate> templates = {
        {QStringLiteral("A quiet morning"),
         {QStringLiteral("comfortable-breathing"), QStringLiteral("desk-reset")}},
        {QStringLiteral("An easier evening"),
         {QStringLiteral("evening-body-scan"), QStringLiteral("moonlit-shore")}},
    };
    return templates;
}

/// The saved page's built-in mix, which is no record.
inline Payload shorelineMix()
{
    return Payload{{PayloadKey::master, JSONValue(50)},
                   {PayloadKey::levels, JSONValue(JSONObject{{QStringLiteral("rain"), JSONValue(10)},
                                                             {QStringLiteral("ocean"), JSONValue(35)}})}};
}
inline const QString shorelineMixName = QStringLiteral("Shoreline");

} // namespace veska
