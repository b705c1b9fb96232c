#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace veska {

class AppModel;
class Theme;
class PlayerModel;

/// What the player sheet shows of the loaded session: its title, the current step's text, the
/// remaining time and "Finish". Once the session has ended it says so and "Finish" is disabled.
class PlayerSheet : public QWidget {
    Q_OBJECT

public:
    PlayerSheet(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent = nullptr);

    QLabel* titleLabel() const { return m_title; }
    QLabel* stepLabel() const { return m_step; }
    QLabel* clockLabel() const { return m_clock; }
    QPushButton* finishButton() const { return m_finish; }

private:
    void refresh();
    void restyle();

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    QLabel* m_title;
    QLabel* m_step;
    QLabel* m_clock;
    QPushButton* m_finish;
};

} // namespace veska
