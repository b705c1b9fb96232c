#pragma once

#include "core/Clock.h"
#include "core/LocalRecord.h"
#include "design/Card.h"
#include "design/logic/Visuals.h"

#include <QTimeZone>

namespace veska {

class Theme;
class IconChip;
class NightSkyCanvas;

/// The night sky of calm: a card with the eyebrow "Night sky of calm", a 150-point drawing with one
/// star for each practice of a minute or more in the last `weeks` weeks (one column per week, joined
/// per week into a small constellation) and, once there is a star, a legend of two chips: the number
/// of stars (accent) and the calm days ever gathered (for example "3 days"). Without a star the drawing
/// shows the hint "Your first star appears after a practice" and there is no legend. The drawing is
/// announced by the night sky's summary sentence.
///
/// It recomputes whenever it is given the records again (the view that holds it does so on every change,
/// so a finished practice adds its star at once) and repaints on a theme change. The current instant
/// comes from `clock`.
class NightSkyCard : public Card {
    Q_OBJECT

public:
    NightSkyCard(Theme& theme, Clock clock, int weeks = 6, QWidget* parent = nullptr);

    /// The records the stars are counted from; recomputes.
    void setRecords(std::vector<LocalRecord> records);
    /// The same, read in place (the model's completions, without copying the whole record list).
    void setRecords(RecordRefs records);

    /// The zone the weeks are counted in (default: the system's); recomputes.
    void setTimeZone(const QTimeZone& zone);

    int weeks() const { return m_weeks; }
    /// The night sky as last computed.
    const Visuals::NightSky& sky() const { return m_sky; }
    /// The drawing (its accessible name is the summary).
    QWidget* canvas() const;
    /// Whether the drawing shows the first-star hint.
    bool showsHint() const { return m_sky.stars.empty(); }
    /// The legend chips; hidden while there is no star.
    IconChip* starChip() const { return m_starChip; }
    IconChip* moonChip() const { return m_moonChip; }
    QWidget* legend() const { return m_legend; }

    /// Computes the sky again and redraws.
    void refresh();

private:
    Theme& m_theme;
    Clock m_clock;
    /// The records given as a list of their own, which `m_records` then reads.
    std::vector<LocalRecord> m_owned;
    RecordRefs m_records;
    int m_weeks;
    QTimeZone m_zone;
    Visuals::NightSky m_sky;
    NightSkyCanvas* m_canvas;
    QWidget* m_legend;
    IconChip* m_starChip;
    IconChip* m_moonChip;
};

} // namespace veska
