#pragma once

#include "design/logic/AmbientMotion.h"

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>

#include <optional>
#include <vector>

namespace veska {

/// The slow decorative motion laid over the scene preview: `AmbientMotion::ambientShapes` of its four
/// inputs, painted at most 30 times a second onto a see-through canvas of whatever size it is given.
/// It takes no input (the mouse passes through to what lies beneath) and is hidden from assistive
/// technologies.
///
/// Time runs on a monotonic clock from the moment the view is first shown, so a change of the wall
/// clock never jumps the veil; changing the inputs keeps that start, and a view made anew (a sheet
/// opened again) starts from zero. The frame timer runs only while the view is on screen (not while it
/// or its window is hidden or minimised) and only while the picture changes: at 30 frames a second
/// while something moves, at the pace of the veil while only the dimming deepens, and not at all once
/// nothing moves and the veil has settled (a scene without motion, or reduced motion with no dimming).
class AmbientMotionView : public QWidget {
    Q_OBJECT

public:
    AmbientMotionView(const QString& kind, bool rain, int dimMinutes, bool reduce, QWidget* parent = nullptr);

    QString kind() const { return m_kind; }
    bool rain() const { return m_rain; }
    int dimMinutes() const { return m_dimMinutes; }
    bool reduce() const { return m_reduce; }
    void setKind(const QString& kind);
    void setRain(bool rain);
    void setDimMinutes(int minutes);
    void setReduce(bool reduce);

    /// Seconds since the view was first shown (0 before that), or the fixed time when one is set.
    double elapsed() const;
    /// Draws every frame as if `seconds` had passed (for pictures and tests); none returns to the clock.
    void setFixedTime(std::optional<double> seconds);
    /// Whether the frame timer is running.
    bool ticking() const { return m_timer.isActive(); }
    /// Milliseconds from one frame to the next that differs from it; 0 when none will.
    int frameGap() const;

    /// The shortest time between two frames: 30 frames a second at most.
    static constexpr int frameInterval = 34;

    /// Paints `shapes` in order. The mist banks of one frame all share one gradient: with `glowCache`
    /// they are stamped from a sprite of one bank (made again only when its size or colour changes),
    /// without it each is filled with its own radial gradient.
    static void paintShapes(QPainter& painter, const std::vector<AmbientMotion::Shape>& shapes,
                            QImage* glowCache);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void updateSchedule();

    QString m_kind;
    bool m_rain;
    int m_dimMinutes;
    bool m_reduce;
    bool m_onScreen = false;
    std::optional<double> m_fixedTime;
    QElapsedTimer m_started;
    QTimer m_timer;
    std::vector<AmbientMotion::Shape> m_shapes;
    QImage m_glow;
};

} // namespace veska
