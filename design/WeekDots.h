#pragma once

#include "core/Clock.h"
#include "core/LocalRecord.h"
#include "design/logic/Indicators.h"

#include <QTimeZone>
#include <QWidget>

namespace veska {

class Theme;

/// Seven dots for the days of this week (Monday first), filled for each day with a completed practice,
/// the day's letter under each; today outlined 2 points in the accent colour. Counted afresh from the
/// records last given on every repaint (the current instant from `clock`, days in `zone`), so a
/// new completion or the start of a new week shows at the next repaint. Announced as one element:
/// "N of 7 days with a practice this week".
class WeekDots : public QWidget {
    Q_OBJECT

public:
    WeekDots(Theme& theme, Clock clock, QWidget* parent = nullptr);

    /// The records to count (the view that holds the dots gives them again when they change).
    void setRecords(std::vector<LocalRecord> records);
    /// The same, read in place (the model's completions, without copying the whole record list).
    void setRecords(RecordRefs records);

    /// The zone the days are counted in (default: the system's).
    void setTimeZone(const QTimeZone& zone);
    /// The state as it would be drawn now.
    Indicators::WeekDotsState state() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();

    Theme& m_theme;
    Clock m_clock;
    /// The records given as a list of their own, which `m_records` then reads.
    std::vector<LocalRecord> m_owned;
    RecordRefs m_records;
    QTimeZone m_zone;
};

} // namespace veska
