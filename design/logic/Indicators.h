#pragma once

#include "design/logic/Palette.h"

#include <QColor>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTimeZone>

#include <array>
#include <vector>

namespace veska {

struct LocalRecord;
class RecordRefs;

/// What the indicator and media views compute before they draw.
namespace Indicators {

/// One day of this week's dots.
struct WeekDay {
    QDate date;
    bool done = false;
    bool today = false;
    bool future = false;
    QString letter;
    /// Outline in the accent colour (done or today); otherwise in the secondary colour at `secondaryOpacity`.
    bool accentOutline = false;
    double secondaryOpacity = 0;
    double outlineWidth = 1;
};

struct WeekDotsState {
    std::array<WeekDay, 7> days;
    int doneCount = 0;
    QString accessibleLabel;
};

/// This week (Monday first, in `zone`) with the days that have a completion. Other kinds, tombstones
/// and completions without a readable "date" count for no day.
WeekDotsState weekDots(const RecordRefs& records, const QDateTime& now, const QTimeZone& zone);
WeekDotsState weekDots(const std::vector<LocalRecord>& records, const QDateTime& now, const QTimeZone& zone);

/// The drawn artwork of a method: gradient from `first` (top-leading) to `second`, and its icon.
struct ArtColors {
    QColor first;
    QColor second;
    QString icon;   ///< key of `Look`
    QString symbol; ///< `Look::symbol(icon)`
};
ArtColors artColors(const QString& theme, const QString& method);

struct MeterBar {
    double height = 0;
    bool filled = false;
};
/// Ten bars, 8 to 17 points high; bar i is filled when i < value.
std::array<MeterBar, 10> meterBars(int value);
/// "7 out of 10"; states the number as given, even out of range.
QString meterLabel(int value);

/// The status badge of a "you'll hear" tile: "checkmark" on, "xmark" off.
QString hearStatusSymbol(bool on);
/// The fill of the off badge.
inline constexpr quint32 hearOffColor = 0xB0605A;

inline const QString brandName = QStringLiteral("Orlenby");
/// The side of the round brand mark beside a title of `size`.
double brandMarkSide(double size);
/// The brand title's font: bold rounded for "Evergreen" and "Dusk", otherwise regular serif italic.
FontChoice brandTitleFont(const QString& theme, double size);

} // namespace Indicators

} // namespace veska
