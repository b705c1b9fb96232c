#pragma once

#include <QProxyStyle>

namespace veska {

/// Fusion with the application's own check boxes and focus: a check box is outlined in the palette's
/// highlight (the accent, which stands out 3:1 from the page in every theme, where Fusion's outline of
/// the window colour darkened was lost on the dark themes) and filled with it, the mark in the
/// highlighted text colour, while checked. In a window with a `FocusRing` Fusion's own dotted focus
/// frame is left out, so the ring is the one sign of the focus.
class AppStyle : public QProxyStyle {
    Q_OBJECT

public:
    AppStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
};

} // namespace veska
