#pragma once

#include <QColor>
#include <QTimer>
#include <QWidget>

namespace veska {

/// An indeterminate activity indicator: a rotating arc, animated only while visible. Carries no
/// accessible name of its own (the busy state is announced by what it stands in for).
class Spinner : public QWidget {
    Q_OBJECT

public:
    explicit Spinner(int side = 16, QWidget* parent = nullptr);

    /// The arc's colour; an invalid colour uses the palette's highlight.
    void setColor(const QColor& color);
    bool isAnimating() const { return m_timer.isActive(); }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_side;
    int m_angle = 0;
    QColor m_color;
    QTimer m_timer;
};

} // namespace veska
