#pragma once

#include "design/PaintedButton.h"

#include <QString>

namespace veska {

class Theme;

/// A selectable chip: icon and label in the subheadline font in a capsule (padding 12 × 8). While `on`
/// it is filled with the accent colour with its text in the on-accent colour and is announced as
/// selected; otherwise the surface colour with primary text, outlined in the line colour. A click (or
/// its accessibility action) emits `clicked` (the action) and does not change `on` by itself. A chip is
/// one choice among others (checkable) unless its owner makes it an action (`setChoice(false)`), as a
/// chip that only opens another page or clears the others is: it is then a push button, never on.
class ChipToggle : public PaintedButton {
    Q_OBJECT

public:
    ChipToggle(Theme& theme, const QString& icon, const QString& label, bool on = false,
               QWidget* parent = nullptr);

    void setOn(bool on);
    void setChoice(bool choice);
    bool isOn() const { return isChecked(); }
    void setLabel(const QString& label);
    QString label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme& m_theme;
    QString m_icon;
    QString m_label;
};

} // namespace veska
