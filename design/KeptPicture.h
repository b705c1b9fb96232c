#pragma once

#include <QImage>

#include <functional>

class QPainter;
class QPaintEvent;
class QWidget;

namespace veska {

/// A widget's whole picture, drawn once at the screen's pixels and kept until it is cleared or the
/// widget's size changes. A paint then only copies what it exposes, one to one: no scaling, no gradient
/// fill, none of the threads Qt spreads large antialiased fills over. For pictures shown under motion
/// that repaints them many times a second.
class KeptPicture {
public:
    /// Forgets the picture; the next paint draws it anew.
    void clear() { m_image = QImage(); }

    /// Paints what `event` exposes of `widget`, first drawing the whole picture with `draw` (in the
    /// widget's logical coordinates) when none of the widget's size is kept.
    void paint(QWidget& widget, const QPaintEvent& event, const std::function<void(QPainter&)>& draw);

private:
    QImage m_image;
};

} // namespace veska
