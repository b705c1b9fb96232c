#pragma once

#include <QWidget>

#include <functional>

class QLabel;
class QSlider;

namespace veska {

class RoundIcon;
class Theme;

/// One level row of the sound panel: a 40-point round button ("mute" while muted, labelled "Mute " or
/// "Unmute " + name), the name over a slider, and the level as a whole percent with the fraction
/// dropped. The slider runs over the same whole percent, 0…100 in steps of 1, so that what assistive
/// technologies read is the number on screen. The row holds no level of its own: `show` draws one, and
/// only a person's move of the slider or a press of the button reaches the callbacks.
class LevelRow : public QWidget {
    Q_OBJECT

public:
    LevelRow(Theme& theme, const QString& name, const QString& icon, std::function<void(double)> moved,
             std::function<void()> pressed, QWidget* parent = nullptr);

    /// Draws `level` and the muted state; never calls back.
    void show(double level, bool muted);

    RoundIcon* button() const { return m_button; }
    QSlider* slider() const { return m_slider; }
    QLabel* nameLabel() const { return m_name; }
    QLabel* percentLabel() const { return m_percent; }
    bool muted() const { return m_muted; }

    /// The steps of the slider across 0…1: whole percent.
    static constexpr int steps = 100;
    /// The level as a whole percent with the fraction dropped; NaN and values outside 0…1 held.
    static int percentOf(double level);

private:
    void restyle();

    Theme& m_theme;
    QString m_nameText;
    QString m_icon;
    bool m_muted = false;
    RoundIcon* m_button = nullptr;
    QLabel* m_name = nullptr;
    QSlider* m_slider = nullptr;
    QLabel* m_percent = nullptr;
};

} // namespace veska
