#pragma once

#include "design/PaintedButton.h"

#include <QString>
#include <QWidget>

#include <vector>

namespace veska {

class Theme;
class Eyebrow;

/// One weather tile of the picker: symbol (title-2 size) over the label (caption-2, one line, shrinking
/// to 0.7), at least 58 points high, radius 12; accent fill with on-accent content when selected,
/// otherwise the raised colour with primary content. Accessible name: the label; selected when chosen.
class WeatherTile : public PaintedButton {
    Q_OBJECT

public:
    WeatherTile(Theme& theme, const QString& symbol, const QString& label, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Theme& m_theme;
    QString m_symbol;
    QString m_label;
};

/// Asks for a stress rating as weather: the title as an eyebrow (nothing when empty), then a row
/// (spacing 6) of five tiles from "Stormy" to "Clear" and a "Skip" button. The rating belongs to the
/// caller: `setStress` shows it (a negative rating selects no tile); a press sets the row's level
/// (9, 7, 5, 3, 1) or -1 for "Skip" and emits `stressChanged` with it. Nothing else writes the rating.
class WeatherPicker : public QWidget {
    Q_OBJECT

public:
    WeatherPicker(Theme& theme, const QString& title, int stress = -1, QWidget* parent = nullptr);

    int stress() const { return m_stress; }
    /// Shows a rating set elsewhere (no signal).
    void setStress(int stress);

    /// The five tiles, stormy first.
    const std::vector<WeatherTile*>& tiles() const { return m_tiles; }
    QAbstractButton* skipButton() const { return m_skip; }

Q_SIGNALS:
    /// A button was pressed: the new rating (-1 for none).
    void stressChanged(int stress);

private:
    void choose(int level);
    void refresh();

    Theme& m_theme;
    int m_stress;
    Eyebrow* m_eyebrow = nullptr;
    std::vector<WeatherTile*> m_tiles;
    QAbstractButton* m_skip = nullptr;
};

} // namespace veska
