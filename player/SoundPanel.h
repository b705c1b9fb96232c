#pragma once

#include "player/LevelRow.h"

#include <QWidget>

#include <array>
#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace veska {

class AppModel;
class BubbleMixer;
class ChipToggle;
class IconTile;
class PlayerModel;
class Theme;
class WeatherPicker;

/// The sound and display panel of the player screen: "Right now", the breathing pattern and display
/// (breathing practices only), voice, fade-out, master, the bubble mixer with one row per layer, and
/// saving the mix under a name. Every control writes the player at once; the panel keeps no state of
/// its own except the mix name, which belongs to the screen and is reached through `mixName`.
class SoundPanel : public QWidget {
    Q_OBJECT

public:
    struct MixName {
        std::function<QString()> get;
        std::function<void(const QString&)> set;
    };

    SoundPanel(AppModel& model, PlayerModel& player, Theme& theme, MixName mixName,
               QWidget* parent = nullptr);

    /// Brings every control up to date with the player (no writes).
    void refresh();

    WeatherPicker* ratingPicker() const { return m_rating; }
    QWidget* breathingSection() const { return m_breathing; }
    const std::vector<ChipToggle*>& patternChips() const { return m_patternChips; }
    const std::vector<IconTile*>& displayTiles() const { return m_displayTiles; }
    const std::vector<ChipToggle*>& fadeChips() const { return m_fadeChips; }
    LevelRow* voiceRow() const { return m_voiceRow; }
    LevelRow* masterRow() const { return m_masterRow; }
    const std::vector<LevelRow*>& layerRows() const { return m_layerRows; }
    BubbleMixer* mixer() const { return m_mixer; }
    QLineEdit* mixNameField() const { return m_nameField; }
    QPushButton* saveButton() const { return m_save; }

    /// The fade-out choices in seconds, and a choice's label ("Off", "5s", …).
    static const std::vector<int>& fadeOptions();
    static QString fadeLabel(int seconds);

private:
    void addRightNow(QVBoxLayout* column);
    QWidget* buildBreathing();
    void addVoice(QVBoxLayout* column);
    void addFade(QVBoxLayout* column);
    void addMix(QVBoxLayout* column);
    QLayout* buildSaveRow();
    void setLayer(std::size_t index, double level);
    void saveMix();

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    MixName m_mixName;
    std::array<double, 6> m_levels{};

    WeatherPicker* m_rating = nullptr;
    QWidget* m_breathing = nullptr;
    std::vector<ChipToggle*> m_patternChips;
    std::vector<IconTile*> m_displayTiles;
    std::vector<ChipToggle*> m_fadeChips;
    LevelRow* m_voiceRow = nullptr;
    LevelRow* m_masterRow = nullptr;
    std::vector<LevelRow*> m_layerRows;
    BubbleMixer* m_mixer = nullptr;
    QLineEdit* m_nameField = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace veska
