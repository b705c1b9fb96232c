#pragma once

#include "player/logic/PlayerPresenter.h"

#include <QWidget>

class QVariantAnimation;

namespace veska {

class BoxBreathView;
class Theme;

/// The breathing figure of the live session, 250 × 250: a raised disc, a faint ring, the progress arc
/// (clockwise from the top), the centre (the moving box, nothing, or the gradient disc at the breath's
/// scale) and the caption. Scale changes glide over 0.9 s, so four updates a second read as motion
/// without drawing frame by frame. One accessible element, named by the caption.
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

    QSize sizeHint() const override { return {side, side}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme& m_theme;
    PlayerPresenter::Figure m_figure;
    double m_drawnScale = 1;
    BoxBreathView* m_box;
    QVariantAnimation* m_scale;
};

} // namespace veska
