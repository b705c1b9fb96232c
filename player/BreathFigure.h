#pragma once

#include "player/logic/PlayerPresenter.h"

#include <QElapsedTimer>
#include <QWidget>

class QTimer;

namespace veska {

class BoxBreathView;
class Theme;

/// The breathing figure of the live session, 250 × 250: a raised disc, a faint ring, the progress arc
/// (clockwise from the top), the centre (the moving box, nothing, or the gradient disc at the breath's
/// scale) and the caption. Scale changes glide over 0.9 s (ease in and out) in steps of `glideStepMs`,
/// so four updates a second read as motion without drawing at the display's frame rate: each step
/// repaints the disc's square only. One accessible element, named by the caption.
class BreathFigure : public QWidget {
    Q_OBJECT

public:
    explicit BreathFigure(Theme& theme, QWidget* parent = nullptr);

    /// Shows a new state; the disc eases towards the new scale unless `animate` is false.
    void show(const PlayerPresenter::Figure& figure, bool animate);

    const PlayerPresenter::Figure& figure() const { return m_figure; }
    /// The scale the disc is drawn at this moment (on its way to `figure().scale`).
    double drawnScale() const { return m_drawnScale; }
    BoxBreathView* box() const { return m_box; }

    static constexpr int side = 250;
    static constexpr int boxSide = 170;
    static constexpr int discSide = 150;
    static constexpr int glideMs = 900;
    static constexpr int glideStepMs = 100;

    QSize sizeHint() const override { return {side, side}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void glide();
    QRect discArea() const;

    Theme& m_theme;
    PlayerPresenter::Figure m_figure;
    double m_drawnScale = 1;
    BoxBreathView* m_box;
    QTimer* m_glide;
    QElapsedTimer m_glideClock;
    double m_glideFrom = 1;
    double m_glideTo = 1;
};

} // namespace veska
