#pragma once

#include "core/Catalog.h"
#include "core/JSONValue.h"
#include "core/LocalRecord.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace veska {

/// The rules of the routine step editor: what its form loads from a routine's "step_options" entry for
/// one practice and what "Save step" writes back.
namespace StepLogic {

inline const QString outOfRange = QStringLiteral("Use 30–7200 seconds and volume 0–100.");

/// The background sound choices, shown as their own text.
inline const QStringList soundChoices = {QStringLiteral("default"), QStringLiteral("none"),
                                         QStringLiteral("rain"),    QStringLiteral("ocean"),
                                         QStringLiteral("bowl"),    QStringLiteral("binaural"),
                                         QStringLiteral("tone432"), QStringLiteral("tone528")};

/// One "Guidance" option: what the picker shows and the value it stands for.
struct VoiceChoice {
    QString label;
    QString value;
};
const std::vector<VoiceChoice>& voiceChoices();

/// The four texts of the form. A fresh form holds "", "60", "default" and "default".
struct Form {
    QString seconds;
    QString volume = QStringLiteral("60");
    QString voice = QStringLiteral("default");
    QString sound = QStringLiteral("default");

    friend bool operator==(const Form&, const Form&) = default;
};

/// A stored number as whole-number text, cut towards zero (90.9 gives "90"); a value that is not
/// finite or lies beyond a signed 64-bit integer gives "0", which saving then refuses.
QString wholeText(double value);

/// The form for `practice` in the routine `recordID`: the first record of that id, tombstones
/// included; its "step_options" entry for the practice when both are objects, else none. A missing
/// "duration" gives the practice's own length, a missing "volume" 60, missing texts "default".
Form load(const std::vector<LocalRecord>& records, const QString& recordID, const Practice& practice);

/// The routine's payload with the practice's entry replaced whole by the form's values; every other
/// entry and key stays. Throws `VeskaError` `outOfRange` when a number is not a whole number in its
/// range or there is no record of that id, and "Group unavailable" when the routine has become a
/// tombstone (saving would bring a deleted routine back).
Payload saved(const std::vector<LocalRecord>& records, const QString& recordID, const QString& practiceId,
              const Form& form);

} // namespace StepLogic

} // namespace veska
