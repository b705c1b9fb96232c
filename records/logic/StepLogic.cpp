/*
 * Loads and saves the settings that a group record keeps for one of its practices: duration,
 * volume, voice and sound. They sit in the record's payload under the step options, in one object
 * per practice id. load fills a text form from that object, using defaults where a key is absent,
 * and saved parses the form and returns a changed payload for the caller to store.
 */
#include "records/logic/StepLogic.h"

#include "core/RecordKinds.h"
#include "core/TextRules.h"
#include "core/VeskaError.h"
#include "records/logic/GroupLogic.h"

#include <cmath>

namespace veska::StepLogic {

const std::vector<VoiceChoice>& voiceChoices()
{
    static const std::vector<VoiceChoice> choices = {
        {QStringLiteral("Comfort preference"), QStringLiteral("default")},
        {QStringLiteral("Read aloud"), QStringLiteral("on")},
        {QStringLiteral("Written only"), QStringLiteral("off")}};
    return choices;
}

QString wholeText(double value)
{
    if (!std::isfinite(value)) {
        return QStringLiteral("0");
    }
    const double whole = std::trunc(value);
    // 2^63 is exact as a double; anything from there on (or below -2^63) does not fit.
    constexpr double limit = 9223372036854775808.0;
    if (whole >= limit || whole < -limit) {
        return QStringLiteral("0");
    }
    return QString::number(qint64(whole));
}

namespace {

JSONObject entryOf(const Payload& payload, const QString& practiceId)
{
    // A missing or malformed options value gives an empty entry, which load treats as nothing set.
    // The isObject test also guards the pointer dereferenced below.
    const auto options = payload.find(PayloadKey::stepOptions);
    if (options == payload.end() || !options->second.isObject()) {
        return {};
    }
    const JSONObject* all = options->second.objectIf();
    const auto entry = all->find(practiceId);
    return entry == all->end() ? JSONObject{} : entry->second.objectValue();
}

} // namespace

Form load(const std::vector<LocalRecord>& records, const QString& recordID, const Practice& practice)
{
    // Tombstones are included, so the form of a deleted group still shows its settings; saved is
    // where such a record is refused.
    const LocalRecord* record = GroupLogic::anyRecord(records, recordID);
    const JSONObject entry = record ? entryOf(record->payload, practice.id) : JSONObject{};
    Form form;
    // The presence of the key decides, not its value. A stored duration that is not finite becomes
    // "0" rather than the practice's own duration, and saved rejects that because it is under 30.
    form.seconds = entry.count(PayloadKey::duration)
                       ? wholeText(JSONValue::payloadNumber(PayloadKey::duration, entry))
                       : QString::number(practice.duration);
    form.volume = entry.count(PayloadKey::volume)
                      ? wholeText(JSONValue::payloadNumber(PayloadKey::volume, entry))
                      : form.volume;
    form.voice = JSONValue::payloadText(PayloadKey::voice, form.voice, entry);
    form.sound = JSONValue::payloadText(PayloadKey::sound, form.sound, entry);
    return form;
}

Payload saved(const std::vector<LocalRecord>& records, const QString& recordID, const QString& practiceId,
              const Form& form)
{
    const auto seconds = TextRules::wholeNumber(form.seconds);
    const auto volume = TextRules::wholeNumber(form.volume);
    const LocalRecord* record = GroupLogic::anyRecord(records, recordID);
    // Both limits are inclusive, so 30 and 7200 seconds pass, as do volumes 0 and 100. Each parse
    // result is tested before it is dereferenced, so the order matters. A record that cannot be
    // found raises the same error.
    if (!seconds || *seconds < 30 || *seconds > 7200 || !volume || *volume < 0 || *volume > 100 || !record) {
        throw VeskaError(outOfRange);
    }
    if (record->deleted) {
        throw VeskaError(GroupLogic::unavailable);
    }
    Payload payload = record->payload;
    JSONObject options = payload.count(PayloadKey::stepOptions)
                             ? payload.at(PayloadKey::stepOptions).objectValue()
                             : JSONObject{};
    // Replaces the whole entry of this practice, so other keys inside it are dropped, while the
    // entries of other practices stay. Voice and sound are stored as given, without a check.
    options[practiceId] = JSONValue(JSONObject{{PayloadKey::duration, JSONValue(qint64(*seconds))},
                                               {PayloadKey::volume, JSONValue(qint64(*volume))},
                                               {PayloadKey::voice, JSONValue(form.voice)},
                                               {PayloadKey::sound, JSONValue(form.sound)}});
    payload[PayloadKey::stepOptions] = JSONValue(std::move(options));
    return payload;
}

} // namespace veska::StepLogic
