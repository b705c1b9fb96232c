#pragma once

#include "design/CanvasPage.h"

#include <QPointer>

#include <functional>

class QAbstractButton;
class QDialog;
class QLabel;
class QMessageBox;
class QPushButton;
class QStackedWidget;

namespace veska {

class AppModel;
class AudioNotice;
class BreathFigure;
class Card;
class ChipToggle;
class Eyebrow;
class IconBadge;
class IconChip;
class IconTile;
class PlayerModel;
class QuietEnding;
class RoundIcon;
class Theme;
class WeatherPicker;

/// The screen of the practice session, shown in a sheet with its own page stack. It holds no session
/// logic: it shows the one player's published state and every control assigns a field of the player or
/// calls one of its operations. Two faces, chosen by whether a practice is loaded: the live session
/// (header chips, breathing figure, timer, step card, controls, mode chips, sound panel) and the
/// session end (check badge, length, the after-session check-in, "Note" and "Home"). Both are built
/// once and updated in place, four times a second while a session runs.
///
/// Over them: the quiet ending of a sleep session, then the audio notice (bound to the player's
/// `mediaNotice`), the "Recording unavailable" alert (bound to `mediaProblem`) and the imagery sheet.
/// While the quiet ending shows, the others wait underneath it.
///
/// The mix name, the imagery sheet and the sound panel switch live as long as this screen: they
/// survive a finish and the next routine entry, and a new presentation starts afresh.
class PlayerView : public CanvasPage {
    Q_OBJECT

public:
    PlayerView(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent = nullptr);
    ~PlayerView() override;

    /// The three-line content of a quiet ending ("Rest easy.", "Your session has ended." and "Return
    /// to Orlenby", white on black): the player's cover and the window's cover both show it.
    static QWidget* sessionEndedContent(const std::function<void()>& action, QWidget* parent = nullptr);

    /// What the session-end tiles push onto this screen's page stack. "Home" has none until the
    /// application gives one (the tile then does nothing); "Note" opens a new, empty journal entry.
    using PageFactory = std::function<QWidget*()>;
    void setHomePage(PageFactory factory) { m_homePage = std::move(factory); }
    void setNotePage(PageFactory factory) { m_notePage = std::move(factory); }

    // ---- Screen state ---------------------------------------------------------------------------
    QString mixName() const { return m_mixName; }
    void setMixName(const QString& name) { m_mixName = name; }
    /// The imagery sheet is open.
    bool scene() const { return m_scene; }
    void setScene(bool open);
    /// The sound and display panel is switched on.
    bool mixer() const { return m_mixer; }
    void setMixer(bool on);

    // ---- Parts, for the tests and keyboard focus ------------------------------------------------
    QWidget* liveContent() const { return m_live; }
    QWidget* completionContent() const { return m_end; }
    QLabel* titleLabel() const { return m_titleLabel; }
    Eyebrow* subtitleLabel() const { return m_subtitle; }
    IconChip* routineChip() const { return m_routineChip; }
    QAbstractButton* soundChip() const { return m_soundChip; }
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
    QWidget* stepDots() const { return m_dots; }
    QPushButton* finishButton() const { return m_finish; }
    RoundIcon* playPauseButton() const { return m_playPause; }
    QPushButton* voiceButton() const { return m_voice; }
    ChipToggle* quietChip() const { return m_quietChip; }
    ChipToggle* imageryChip() const { return m_imageryChip; }
    ChipToggle* mixerChip() const { return m_mixerChip; }
    /// The card of the sound and display panel.
    Card* soundPanel() const { return m_panel; }
    IconBadge* checkBadge() const { return m_badge; }
    IconChip* feedbackChip() const { return m_feedbackChip; }
    Card* checkInCard() const { return m_checkIn; }
    WeatherPicker* checkInPicker() const { return m_picker; }
    IconTile* noteTile() const { return m_noteTile; }
    IconTile* homeTile() const { return m_homeTile; }
    QuietEnding* quietOverlay() const { return m_quietEnding; }
    /// The presentations while shown (else null).
    AudioNotice* audioNotice() const;
    QMessageBox* recordingAlert() const;
    QDialog* imagerySheet() const;

    /// Brings every part up to date with the player (what each tick does).
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* buildLive();
    QWidget* buildEnd();
    void refreshLive();
    void refreshEnd();
    void refreshVoice();
    void refreshPanel();
    void restyle();
    void present();
    void closeNotice();
    void closeAlert();
    void closeScene();
    void chooseAfterRating(int rating);
    void pushPage(const PageFactory& factory);

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    QString m_mixName = QStringLiteral("My quiet mix");
    bool m_scene = false;
    bool m_mixer = false;
    PageFactory m_homePage;
    PageFactory m_notePage;

    QWidget* m_heading = nullptr;
    Eyebrow* m_subtitle = nullptr;
    QLabel* m_titleLabel = nullptr;
    QStackedWidget* m_faces = nullptr;
    QWidget* m_live = nullptr;
    QWidget* m_end = nullptr;

    IconChip* m_routineChip = nullptr;
    QAbstractButton* m_soundChip = nullptr;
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
    QWidget* m_dots = nullptr;
    QPushButton* m_finish = nullptr;
    RoundIcon* m_playPause = nullptr;
    QPushButton* m_voice = nullptr;
    ChipToggle* m_quietChip = nullptr;
    ChipToggle* m_imageryChip = nullptr;
    ChipToggle* m_mixerChip = nullptr;
    Card* m_panel = nullptr;

    IconBadge* m_badge = nullptr;
    IconChip* m_feedbackChip = nullptr;
    Card* m_checkIn = nullptr;
    WeatherPicker* m_picker = nullptr;
    IconTile* m_noteTile = nullptr;
    IconTile* m_homeTile = nullptr;

    QuietEnding* m_quietEnding = nullptr;
    QPointer<AudioNotice> m_notice;
    QPointer<QMessageBox> m_alert;
    QPointer<QDialog> m_sceneSheet;
    // Set while this screen closes a presentation itself, so its close is not taken for the person's.
    bool m_closing = false;
    bool m_hasStepText = false;
};

} // namespace veska
