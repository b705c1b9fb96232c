#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace veska {

class AppModel;
class Theme;
class PlayerModel;
class RoundIcon;

/// The bar along the bottom of the main window while a practice is loaded: a button with the title,
/// the routine position (only while a routine plays) and the remaining time that opens the player
/// sheet, and a round pause/resume button. Hidden while nothing is loaded.
class MiniPlayer : public QWidget {
    Q_OBJECT

public:
    MiniPlayer(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent = nullptr);

    QPushButton* openButton() const { return m_open; }
    QLabel* titleLabel() const { return m_title; }
    /// Hidden unless a routine plays.
    QLabel* queueLabel() const { return m_queue; }
    QLabel* remainingLabel() const { return m_remaining; }
    RoundIcon* pauseButton() const { return m_pause; }

Q_SIGNALS:
    /// The person asked to see the player.
    void openRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    void refreshClock();
    void restyle();

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    QPushButton* m_open;
    QLabel* m_title;
    QLabel* m_queue;
    QLabel* m_clockIcon;
    QLabel* m_remaining;
    RoundIcon* m_pause;
};

} // namespace veska
