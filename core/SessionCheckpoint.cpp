#include "core/SessionCheckpoint.h"

#include "core/Codec.h"
#include "core/FileWriter.h"
#include "core/Logging.h"
#include "core/StorageFiles.h"
#include "core/VeskaError.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace veska {

namespace {

constexpr double maxAgeSeconds = 604800.0; // seven days
// The cycle range reaches 19 s so that the "box" (16 s) and "4-7-8" (19 s) patterns stay resumable.
constexpr double minCycle = 6.0;
constexpr double maxCycle = 19.0;
constexpr double maxFade = 60.0;

const char* const saveFailed = "Session recovery could not be saved. Check available storage.";

// Written so that a NaN fails: every comparison with it is false.
bool within(double value, double low, double high)
{
    return value >= low && value <= high;
}

bool isHex(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= u'0' && u <= u'9') || (u >= u'a' && u <= u'f') || (u >= u'A' && u <= u'F');
}

// The 8-4-4-4-12 text form only; QUuid::fromString would also take braces and other forms.
bool isUuidText(const QString& text)
{
    if (text.size() != 36) {
        return false;
    }
    for (qsizetype i = 0; i < text.size(); ++i) {
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != u'-' : !isHex(text[i])) {
            return false;
        }
    }
    return true;
}

QString checkpointPath(const QString& folder, const QString& scope)
{
    return QDir(folder).filePath(checkpointFileName(scope));
}

} // namespace

double SessionCheckpoint::secondsSince1970(const Clock& clock)
{
    return double(clock().toMSecsSinceEpoch()) / 1000.0;
}

bool SessionCheckpoint::isResumable(const QString& currentScope, const std::vector<QString>& savedIds,
                                    const Clock& clock) const
{
    if (schema != 1 || scope != currentScope || !isUuidText(recordId) || practice.steps.empty()) {
        return false;
    }
    if (!(std::isfinite(elapsed) && elapsed >= 0.0 && elapsed < double(practice.duration))) {
        return false;
    }
    if (levels.size() != 6 ||
        !std::all_of(levels.begin(), levels.end(), [](double l) { return within(l, 0.0, 1.0); })) {
        return false;
    }
    if (!within(master, 0.0, 1.0) || !within(cycle, minCycle, maxCycle) || !within(fade, 0.0, maxFade) ||
        !within(voiceVolume, 0.0, 1.0)) {
        return false;
    }
    // A checkpoint from the future (the clock was set back) still counts as fresh.
    if (!(secondsSince1970(clock) - savedAt < maxAgeSeconds)) {
        return false;
    }
    // Its completion record is already stored: the session ended and must not be offered twice.
    if (std::find(savedIds.begin(), savedIds.end(), recordId) != savedIds.end()) {
        return false;
    }
    if (queue && !(queue->index >= 0 && queue->index < qint64(queue->entries.size()))) {
        return false;
    }
    return true;
}

void readJson(const JsonReader& r, SessionCheckpoint& v)
{
    r.required("schema", v.schema);
    r.required("scope", v.scope);
    r.required("recordId", v.recordId);
    r.required("practice", v.practice);
    r.required("elapsed", v.elapsed);
    r.required("levels", v.levels);
    r.required("master", v.master);
    r.required("voiceVolume", v.voiceVolume);
    r.required("fade", v.fade);
    r.required("cycle", v.cycle);
    r.required("display", v.display);
    r.required("quiet", v.quiet);
    r.required("savedAt", v.savedAt);
    r.optional("queue", v.queue);
    r.optional("voice", v.voice);
    r.optional("sleep", v.sleep);
    r.optional("before", v.before);
}

void writeJson(JsonWriter& w, const SessionCheckpoint& v)
{
    w.put("schema", v.schema);
    w.put("scope", v.scope);
    w.put("recordId", v.recordId);
    w.put("practice", v.practice);
    w.put("elapsed", v.elapsed);
    w.put("levels", v.levels);
    w.put("master", v.master);
    w.put("voiceVolume", v.voiceVolume);
    w.put("fade", v.fade);
    w.put("cycle", v.cycle);
    w.put("display", v.display);
    w.put("quiet", v.quiet);
    w.put("savedAt", v.savedAt);
    w.put("queue", v.queue);
    w.put("voice", v.voice);
    w.put("sleep", v.sleep);
    w.put("before", v.before);
}

QString checkpointFileName(const QString& scope)
{
    return QStringLiteral("active-") + scope + QStringLiteral(".json");
}

void writeCheckpoint(const QString& folder, const SessionCheckpoint& checkpoint)
{
    QByteArray bytes;
    try {
        bytes = Codec::encode(checkpoint);
    } catch (const std::exception&) {
        throw VeskaError(saveFailed);
    }
    StorageFiles::write(folder, checkpointPath(folder, checkpoint.scope), bytes,
                        QString::fromUtf8(saveFailed));
}

std::optional<SessionCheckpoint> readCheckpoint(const QString& folder, const QString& scope)
{
    std::optional<QByteArray> bytes;
    try {
        bytes = StorageFiles::read(folder, checkpointPath(folder, scope),
                                   QStringLiteral("The session checkpoint could not be read."));
    } catch (const VeskaError& e) {
        qCWarning(lcStore) << "The session checkpoint is not offered:" << e.message();
        return std::nullopt;
    }
    if (!bytes) {
        return std::nullopt;
    }
    try {
        return Codec::decode<SessionCheckpoint>(*bytes);
    } catch (const std::exception&) {
        // A damaged file is treated as no checkpoint; it stays until the next session replaces it.
        qCWarning(lcStore) << "The session checkpoint is damaged and is not offered; it stays as it is.";
        return std::nullopt;
    }
}

std::optional<SessionCheckpoint> readResumableCheckpoint(const QString& folder, const QString& scope,
                                                         const std::vector<QString>& savedIds,
                                                         const Clock& clock)
{
    auto checkpoint = readCheckpoint(folder, scope);
    if (checkpoint && !checkpoint->isResumable(scope, savedIds, clock)) {
        checkpoint.reset();
    }
    return checkpoint;
}

void removeCheckpoint(const QString& folder, const QString& scope)
{
    try {
        StorageFiles::remove(folder, checkpointPath(folder, scope),
                             QStringLiteral("The session checkpoint could not be removed."));
    } catch (const VeskaError& e) {
        qCWarning(lcStore) << "The session checkpoint stays:" << e.message();
    }
}

} // namespace veska
