#pragma once

#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QLabel;

namespace veska {

class Theme;

/// The mixing area of `BubbleMixer`: the dashed ring, the centre dot and one bubble per sound layer.
/// A press on a bubble starts a drag at once; the bubble follows the pointer (also outside the ring)
/// and its level is `Ambient::level` of the distance from the centre over the ring radius. Tab moves
/// between the bubbles, the arrow keys step the focused one by 0.05. For assistive technologies each
/// bubble is one adjustable child, "<name> volume", valued "<n> percent".
class MixerArea : public QWidget {
    Q_OBJECT

public:
    using Levels = std::array<double, 6>;

    MixerArea(Theme& theme, Levels& levels, std::function<void()> changed, QWidget* parent = nullptr);

    /// The bubble the keyboard acts on.
    std::size_t currentBubble() const { return m_current; }
    void setCurrentBubble(std::size_t index);
    /// Sets one level (as the bubble's accessible adjustment and the keyboard do) and reports it.
    void setLevel(std::size_t index, double level);
    double level(std::size_t index) const { return m_levels.at(index); }
    /// The bubble's circle in this widget's coordinates.
    QRectF bubbleRect(std::size_t index) const;

    static constexpr int areaHeight = 280;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;

private:
    void dragTo(const QPointF& point);
    void announceFocus();

    Theme& m_theme;
    Levels& m_levels;
    std::function<void()> m_changed;
    std::size_t m_current = 0;
    std::optional<std::size_t> m_dragged;
};

/// The spatial sound mixer: the hint "Drag a sound towards the centre to make it louder, or to the edge
/// to silence it." (caption, secondary) over a `MixerArea` 280 points high and as wide as it is given.
/// The levels belong to the caller: the mixer writes only the level of the bubble being moved or
/// adjusted and calls `changed` once after each write. A bound value outside 0…1 (or NaN) is drawn
/// held to that range.
class BubbleMixer : public QWidget {
    Q_OBJECT

public:
    BubbleMixer(Theme& theme, MixerArea::Levels& levels, std::function<void()> changed,
                QWidget* parent = nullptr);

    MixerArea* area() const { return m_area; }
    QLabel* hint() const { return m_hint; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void restyle();

    Theme& m_theme;
    QLabel* m_hint;
    MixerArea* m_area;
};

} // namespace veska
