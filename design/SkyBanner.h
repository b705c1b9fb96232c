#pragma once

#include "core/Clock.h"
#include "design/logic/Visuals.h"

#include <QDateTime>
#include <QTimeZone>
#include <QTimer>
#include <QWidget>

namespace veska {

class Theme;

/// The sky of the present moment: the gradient of the time of day, faint fixed stars at dusk and at
/// night, a dashed arc with the sun or the moon (in its phase) on it and a line of dark hills; with
/// `caption`, the sky's label (bold), " · " and its line at the bottom left. `height` points high, as
/// wide as offered, clipped to the theme's corner radius. Announced as one element, for example
/// "Night sky. A quiet night · full moon".
///
/// The time comes from `clock`: the banner takes it when it is built and again every 300 s
/// while it is shown (and when it is shown again), so the sky follows the clock while the page stays
/// open. A theme change repaints it.
class SkyBanner : public QWidget {
    Q_OBJECT

public:
    SkyBanner(Theme& theme, Clock clock, double height = 128, bool caption = true, QWidget* parent = nullptr);

    /// The zone the time of day is read in (default: the system's).
    void setTimeZone(const QTimeZone& zone);

    double bannerHeight() const { return m_height; }
    bool hasCaption() const { return m_caption; }
    /// The instant the sky is drawn for (the last tick).
    QDateTime tickTime() const { return m_tick; }
    /// The sky as drawn now.
    Visuals::Sky sky() const;
    /// The redraw timer: 300 s, running only while the banner is shown.
    const QTimer& redrawTimer() const { return m_timer; }
    /// What the timer does: takes the clock's time again and repaints.
    void tick();

    static constexpr int redrawIntervalMs = 300 * 1000;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void refreshName();

    Theme& m_theme;
    Clock m_clock;
    double m_height;
    bool m_caption;
    QTimeZone m_zone;
    QDateTime m_tick;
    QTimer m_timer;
};

} // namespace veska
