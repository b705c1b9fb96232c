#pragma once

#include "design/PaintedButton.h"

#include <QString>

#include <optional>

namespace veska {

class Theme;

/// A tile that acts as a button: a `TileFace` of icon, label, `on` and `extra`; a click (or Space,
/// Enter, or its accessibility action) emits `clicked`, the tile's action. Accessible name: the label.
/// A tile opens or makes something, so it is a push button; a tile that chooses among others is made
/// checkable by its owner (`setChoice(true)`) and is then announced as checked while `on`.
class IconTile : public PaintedButton {
    Q_OBJECT

public:
    IconTile(Theme& theme, const QString& icon, const QString& label, bool on = false,
             std::optional<QString> extra = std::nullopt, QWidget* parent = nullptr);

    void setOn(bool on);
    /// Whether the tile is one choice among others (checkable, checked while `on`) or an action.
    void setChoice(bool choice);
    bool isOn() const { return m_on; }
    void setExtra(std::optional<QString> extra);
    QString label() const { return m_label; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

    /// The widest a tile asks for, however long its label (a mix's name comes from records).
    static constexpr int widestHint = 240;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void describe();

    Theme& m_theme;
    QString m_icon;
    QString m_label;
    bool m_on;
    std::optional<QString> m_extra;
};

} // namespace veska
