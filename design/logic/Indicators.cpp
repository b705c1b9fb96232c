#include "design/logic/Indicators.h"

#include "core/Codec.h"
#include "core/LocalRecord.h"
#include "core/RecordKinds.h"
#include "design/logic/Look.h"

#include <QSet>

#include <algorithm>

namespace veska::Indicators {

WeekDotsState weekDots(const std::vector<LocalRecord>& records, const QDateTime& now, const QTimeZone& zone)
{
    return weekDots(RecordRefs(records), now, zone);
}

WeekDotsState weekDots(const RecordRefs& records, const QDateTime& now, const QTimeZone& zone)
{
    static const char* const letters[7] = {"M", "T", "W", "T", "F", "S", "S"};
    const QDate today = now.toTimeZone(zone).date();
    // ISO weeks start on Monday; an unusable "now" leaves every position on today.
    const QDate monday = today.isValid() ? today.addDays(1 - today.dayOfWeek()) : today;

    // Only this week's days are asked about: an instant before its Monday began needs no conversion into
    // the zone, which costs more than all else here in a long history.
    const QDateTime weekBegins = monday.isValid() ? monday.startOfDay(zone) : QDateTime();
    QSet<QDate> doneDays;
    for (const LocalRecord& record : records) {
        if (record.deleted || record.kind != RecordKind::completion) {
            continue;
        }
        const auto when =
            Codec::parseDate(JSONValue::payloadText(PayloadKey::date, QString(), record.payload));
        if (when && (!weekBegins.isValid() || *when >= weekBegins)) {
            doneDays.insert(when->toTimeZone(zone).date());
        }
    }

    WeekDotsState state;
    for (int i = 0; i < 7; ++i) {
        WeekDay& d = state.days[std::size_t(i)];
        d.date = monday.isValid() ? monday.addDays(i) : today;
        d.done = doneDays.contains(d.date);
        d.today = d.date == today;
        d.future = d.date > today;
        d.letter = QString::fromLatin1(letters[i]);
        d.accentOutline = d.done || d.today;
        d.secondaryOpacity = d.accentOutline ? 0.0 : d.future ? 0.3 : 0.6;
        d.outlineWidth = d.today ? 2 : 1;
        state.doneCount += d.done ? 1 : 0;
    }
    state.accessibleLabel =
        QString::number(state.doneCount) + QStringLiteral(" of 7 days with a practice this week");
    return state;
}

ArtColors artColors(const QString& theme, const QString& method)
{
    struct Pair {
        quint32 first, second;
    };
    // Columns: default, body-like, tradition-like, reading and writing, imagery and sound.
    static constexpr Pair evergreen[5] = {{0x1F5A44, 0x0F3A2B},
                                          {0x2C6A4E, 0x123D2E},
                                          {0x4A5A36, 0x203D2C},
                                          {0x5A5A3A, 0x2A3F2E},
                                          {0x1E4F4A, 0x0C3328}};
    static constexpr Pair ivory[5] = {{0xDCE7E8, 0xC2D7DA},
                                      {0xDCE9E1, 0xC4D9CC},
                                      {0xE8E2EE, 0xD5CBE2},
                                      {0xF1E9D8, 0xE0D2B6},
                                      {0xD6E2EE, 0xB9CBDD}};
    static constexpr Pair dusk[5] = {{0x4A3B66, 0x2A223B},
                                     {0x5A4160, 0x33283F},
                                     {0x4A3F6E, 0x2C2A48},
                                     {0x5C4A5C, 0x372C40},
                                     {0x3B3566, 0x1F1A33}};
    static constexpr Pair other[5] = {{0x2D5266, 0x15283E},
                                      {0x3A5A4C, 0x1A2F33},
                                      {0x4B3D5A, 0x24263D},
                                      {0x4D4A38, 0x232E36},
                                      {0x1C3352, 0x0B1628}};

    int group = 0;
    if (method == QLatin1String("body") || method == QLatin1String("movement") ||
        method == QLatin1String("grounding")) {
        group = 1;
    } else if (method == QLatin1String("tradition") || method == QLatin1String("mindfulness")) {
        group = 2;
    } else if (method == QLatin1String("learn") || method == QLatin1String("journaling")) {
        group = 3;
    } else if (method == QLatin1String("imagery") || method == QLatin1String("sound") ||
               method == QLatin1String("quiet")) {
        group = 4;
    }
    const Pair* row = theme == ThemeName::evergreen ? evergreen
                      : theme == ThemeName::ivory   ? ivory
                      : theme == ThemeName::dusk    ? dusk
                                                    : other;
    const QString icon = Look::methodIcon(method);
    return ArtColors{hexColor(row[group].first), hexColor(row[group].second), icon, Look::symbol(icon)};
}

std::array<MeterBar, 10> meterBars(int value)
{
    std::array<MeterBar, 10> bars;
    for (int i = 0; i < 10; ++i) {
        bars[std::size_t(i)] = MeterBar{double(i + 8), i < value};
    }
    return bars;
}

QString meterLabel(int value)
{
    return QString::number(value) + QStringLiteral(" out of 10");
}

QString hearStatusSymbol(bool on)
{
    return on ? QStringLiteral("checkmark") : QStringLiteral("xmark");
}

double brandMarkSide(double size)
{
    return size + 8;
}

FontChoice brandTitleFont(const QString& theme, double size)
{
    if (theme == ThemeName::evergreen || theme == ThemeName::dusk) {
        return FontChoice{FontDesign::Rounded, true, false, size};
    }
    return FontChoice{FontDesign::Serif, false, true, size};
}

} // namespace veska::Indicators
