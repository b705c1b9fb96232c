#pragma once

#include <QWidget>

namespace veska {

class Card;
class IconBadge;
class IconChip;
class IconTile;
class PlayerModel;
class Theme;
class WeatherPicker;

/// The player's face once the session has ended: the check badge, the session's length, the
/// after-session check-in and the "Note" and "Home" tiles. Built once and updated in place.
class PlayerEndFace : public QWidget {
    Q_OBJECT

public:
    PlayerEndFace(PlayerModel& player, Theme& theme, QWidget* parent = nullptr);

    /// Brings the length and the check-in up to date with the player.
    void refresh();
    /// Sets the tints from the theme.
    void restyle();

    IconBadge* checkBadge() const { return m_badge; }
    IconChip* feedbackChip() const { return m_feedbackChip; }
    Card* checkInCard() const { return m_checkIn; }
    WeatherPicker* checkInPicker() const { return m_picker; }
    IconTile* noteTile() const { return m_noteTile; }
    IconTile* homeTile() const { return m_homeTile; }

Q_SIGNALS:
    void noteRequested();
    void homeRequested();

private:
    QLayout* buildSummary();
    QWidget* buildCheckIn();
    QLayout* buildLinks();
    void chooseAfterRating(int rating);

    PlayerModel& m_player;
    Theme& m_theme;
    IconBadge* m_badge = nullptr;
    IconChip* m_feedbackChip = nullptr;
    Card* m_checkIn = nullptr;
    WeatherPicker* m_picker = nullptr;
    IconTile* m_noteTile = nullptr;
    IconTile* m_homeTile = nullptr;
};

} // namespace veska
