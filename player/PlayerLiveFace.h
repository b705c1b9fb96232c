#pragma once

#include "player/SoundPanel.h"

#include <QWidget>

class QAbstractButton;
class QLabel;
class QPushButton;

namespace veska {

class AppModel;
class BreathFigure;
class Card;
class ChipToggle;
class IconChip;
class PlayerModel;
class RoundIcon;
class SoundChipButton;
class StepDots;
class Theme;

/// The player's face while a practice is loaded: header chips, breathing figure, timer, step card,
/// the transport controls, the mode chips and the sound and display panel. Built once and updated in
/// place by `refresh`; every control assigns a field of the player or calls one of its operations.
/// The panel switch is the screen's: it survives a finish and the next routine entry.
class PlayerLiveFace : public QWidget {
    Q_OBJECT

public:
    PlayerLiveFace(AppModel& model, PlayerModel& player, Theme& theme, SoundPanel::MixName mixName,
                   QWidget* parent = nullptr);

    /// Brings every part up to date with the loaded practice; only called while one is loaded.
    void refresh();
    /// Sets fonts, colours and icons from the theme.
    void restyle();
    /// A sheet lies over the breathing figure and the timer: while it does they are not drawn (no
    /// glide, no new second), and uncovering brings them up to date at once.
    void setCovered(bool covered);
    bool covered() const { return m_covered; }

    /// The sound and display panel is switched on.
    bool mixer() const { return m_mixer; }
    void setMixer(bool on);

    IconChip* routineChip() const { return m_routineChip; }
    QAbstractButton* soundChip() const;
    /// What the sound chip's face says ("Ocean", "Audio + voice", "No audio").
    QString soundChipText() const;
    IconChip* eyesOpenChip() const { return m_eyesChip; }
    BreathFigure* breathFigure() const { return m_figure; }
    QWidget* timerBlock() const { return m_timerBlock; }
    QLabel* timerLabel() const { return m_timer; }
    QLabel* endTimeLabel() const { return m_endTime; }
    Card* stepCard() const { return m_stepCard; }
    QLabel* stepCounterLabel() const { return m_counter; }
    QLabel* untilNextLabel() const { return m_untilNext; }
    QLabel* stepTextLabel() const { return m_stepText; }
    QWidget* stepDots() const;
    QPushButton* finishButton() const { return m_finish; }
    RoundIcon* playPauseButton() const { return m_playPause; }
    QPushButton* voiceButton() const { return m_voice; }
    ChipToggle* quietChip() const { return m_quietChip; }
    ChipToggle* imageryChip() const { return m_imageryChip; }
    ChipToggle* mixerChip() const { return m_mixerChip; }
    /// The card of the sound and display panel.
    Card* soundPanel() const { return m_panel; }
    /// "Finish", play/pause and "Voice" in their row. The face builds and drives it but does not lay it
    /// out: the screen keeps it pinned and whole below whatever part of the face scrolls.
    QWidget* transport() const { return m_transport; }

Q_SIGNALS:
    /// The person asked for the imagery sheet.
    void imageryRequested();

private:
    QWidget* buildHeader();
    QWidget* buildTimer();
    QLayout* buildStepCard();
    QWidget* buildTransport();
    QWidget* buildModeChips();
    QWidget* buildPanel(SoundPanel::MixName mixName);

    void refreshHeader();
    void refreshFigure();
    void refreshTimer();
    void refreshStep();
    void refreshControls();
    void refreshVoice();
    void refreshPanel();

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    bool m_mixer = false;
    bool m_covered = false;
    bool m_hasStepText = false;

    IconChip* m_routineChip = nullptr;
    SoundChipButton* m_soundChip = nullptr;
    IconChip* m_eyesChip = nullptr;
    BreathFigure* m_figure = nullptr;
    QWidget* m_timerBlock = nullptr;
    QLabel* m_timer = nullptr;
    QLabel* m_bell = nullptr;
    QLabel* m_endTime = nullptr;
    Card* m_stepCard = nullptr;
    QLabel* m_counter = nullptr;
    QLabel* m_clock = nullptr;
    QLabel* m_untilNext = nullptr;
    QLabel* m_stepText = nullptr;
    StepDots* m_dots = nullptr;
    QWidget* m_transport = nullptr;
    QPushButton* m_finish = nullptr;
    RoundIcon* m_playPause = nullptr;
    QPushButton* m_voice = nullptr;
    ChipToggle* m_quietChip = nullptr;
    ChipToggle* m_imageryChip = nullptr;
    ChipToggle* m_mixerChip = nullptr;
    Card* m_panel = nullptr;
};

} // namespace veska
