#pragma once

#include "player/logic/PlayerPresenter.h"

#include <QElapsedTimer>
#include <QImage>
#include <QWidget>

#include <map>

class QTimer;

namespace veska {

class BoxBreathView;
class Theme;

/// The breathing figure of the live session, 250 × 250: a raised disc, a faint ring, the progress arc
/// (clockwise from the top), the centre (the moving box, nothing, or the gradient disc at the breath's
/// scale) and the caption. Scale changes glide over 0.9 s (ease in and out) in steps of `glideStepMs`,
/// so four updates a second read as motion without drawing at the display's frame rate.
///
/// Only what changed is drawn, and only when it changes: the disc's square when its drawn size moves
/// by a pixel, the end of the arc when it grows by one, the caption's band when it reads otherwise; a
/// figure at rest is not drawn at all. The still layers and each size of the disc are kept as images
/// and blitted: Qt spreads a large antialiased fill over its pool of threads, so drawing them anew
/// on every step woke each of those threads several times a second. One accessible element, named by
/// the caption.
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
    void setDrawnScale(double scale);
    QRect discArea() const;
    QRect captionArea() const;
    /// Where the arc's end moved between two lengths (both in 1/16 degree), with its rounded cap.
    QRect arcArea(int from, int to) const;
    int arcLength(double arc) const;
    int discPixels(double scale) const;
    const QImage& stillLayers();
    const QImage& disc(int pixels);

    Theme& m_theme;
    PlayerPresenter::Figure m_figure;
    double m_drawnScale = 1;
    BoxBreathView* m_box;
    QTimer* m_glide;
    QElapsedTimer m_glideClock;
    double m_glideFrom = 1;
    double m_glideTo = 1;
    QImage m_still;
    std::map<int, QImage> m_discs; // by diameter in device pixels
};

} // namespace veska
