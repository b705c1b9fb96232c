#pragma once

#include <QSlider>

namespace veska {

/// A slider that a scrolling page can pass over: the mouse wheel changes it only while it has keyboard
/// focus (a click or Tab gives it), otherwise the wheel goes on to the page, so scrolling a panel of
/// sliders never moves the one that happens to pass under the pointer. The wheel never takes focus.
class Slider : public QSlider {
    Q_OBJECT

public:
    explicit Slider(Qt::Orientation orientation, QWidget* parent = nullptr);

protected:
    void wheelEvent(QWheelEvent* event) override;
};

} // namespace veska
