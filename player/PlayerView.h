#pragma once

#include "core/Catalog.h"
#include "design/CanvasPage.h"
#include "player/PlayerEndFace.h"
#include "player/PlayerLiveFace.h"

#include <QPointer>

#include <functional>

class QAbstractButton;
class QDialog;
class QLabel;
class QMessageBox;
class QPushButton;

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
class ImagerySheet;
class PlayerModel;
class QuietEnding;
class RecordingAlert;
class RoundIcon;
class Theme;
class WeatherPicker;

/// The screen of the practice session, shown in a sheet with its own page stack. It holds no session
/// logic: it shows the one player's published state and every control assigns a field of the player or
/// calls one of its operations. Under the practice's heading, two faces chosen by whether a practice is
/// loaded: the live session (`PlayerLiveFace`) and the session end (`PlayerEndFace`). Both are built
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
    /// What the imagery sheet shows as the practice's header picture; without one it draws the art.
    void setHeaderFactory(std::function<QWidget*(const Practice&)> factory)
    {
        m_headerFactory = std::move(factory);
    }

    // ---- Screen state ---------------------------------------------------------------------------
    QString mixName() const { return m_mixName; }
    void setMixName(const QString& name) { m_mixName = name; }
    /// The imagery sheet is open.
    bool scene() const { return m_scene; }
    void setScene(bool open);
    /// The sound and display panel is switched on.
    bool mixer() const { return m_liveFace->mixer(); }
    void setMixer(bool on);

    // ---- Widgets, for the tests and keyboard focus ----------------------------------------------
    QWidget* liveContent() const { return m_liveFace; }
    QWidget* completionContent() const { return m_endFace; }
    QLabel* titleLabel() const { return m_titleLabel; }
    Eyebrow* subtitleLabel() const { return m_subtitle; }
    IconChip* routineChip() const { return m_liveFace->routineChip(); }
    QAbstractButton* soundChip() const { return m_liveFace->soundChip(); }
    /// What the sound chip's face says ("Ocean", "Audio + voice", "No audio").
    QString soundChipText() const { return m_liveFace->soundChipText(); }
    IconChip* eyesOpenChip() const { return m_liveFace->eyesOpenChip(); }
    BreathFigure* breathFigure() const { return m_liveFace->breathFigure(); }
    QWidget* timerBlock() const { return m_liveFace->timerBlock(); }
    QLabel* timerLabel() const { return m_liveFace->timerLabel(); }
    QLabel* endTimeLabel() const { return m_liveFace->endTimeLabel(); }
    Card* stepCard() const { return m_liveFace->stepCard(); }
    QLabel* stepCounterLabel() const { return m_liveFace->stepCounterLabel(); }
    QLabel* untilNextLabel() const { return m_liveFace->untilNextLabel(); }
    QLabel* stepTextLabel() const { return m_liveFace->stepTextLabel(); }
    QWidget* stepDots() const { return m_liveFace->stepDots(); }
    QPushButton* finishButton() const { return m_liveFace->finishButton(); }
    RoundIcon* playPauseButton() const { return m_liveFace->playPauseButton(); }
    QPushButton* voiceButton() const { return m_liveFace->voiceButton(); }
    ChipToggle* quietChip() const { return m_liveFace->quietChip(); }
    ChipToggle* imageryChip() const { return m_liveFace->imageryChip(); }
    ChipToggle* mixerChip() const { return m_liveFace->mixerChip(); }
    /// The card of the sound and display panel.
    Card* soundPanel() const { return m_liveFace->soundPanel(); }
    IconBadge* checkBadge() const { return m_endFace->checkBadge(); }
    IconChip* feedbackChip() const { return m_endFace->feedbackChip(); }
    Card* checkInCard() const { return m_endFace->checkInCard(); }
    WeatherPicker* checkInPicker() const { return m_endFace->checkInPicker(); }
    IconTile* noteTile() const { return m_endFace->noteTile(); }
    IconTile* homeTile() const { return m_endFace->homeTile(); }
    QuietEnding* quietOverlay() const { return m_quietEnding; }
    /// The presentations while shown (else null).
    AudioNotice* audioNotice() const;
    QMessageBox* recordingAlert() const;
    QDialog* imagerySheet() const;

    /// Brings every part up to date with the player (what each tick does).
    void refresh();

    /// The strip under the scrolling part that holds the transport while the live face shows.
    QWidget* transportBar() const { return m_transportBar; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeading();
    void buildTransportBar();
    void placeTransport();
    void restyle();
    void present();
    void presentNotice(bool covered);
    /// Gives the focus to the first control under `root` that Tab reaches.
    static void focusFirstControl(QWidget* root);
    void presentAlert(bool covered);
    void presentScene(bool covered);
    void followPractice();
    void closeNotice();
    void closeAlert();
    void closeScene();
    void pushPage(const PageFactory& factory);

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    QString m_mixName = QStringLiteral("My quiet mix");
    bool m_scene = false;
    PageFactory m_homePage;
    PageFactory m_notePage;
    std::function<QWidget*(const Practice&)> m_headerFactory;

    QWidget* m_heading = nullptr;
    Eyebrow* m_subtitle = nullptr;
    QLabel* m_titleLabel = nullptr;
    QWidget* m_faces = nullptr;
    // The face shown (null until the first refresh).
    QWidget* m_face = nullptr;
    PlayerLiveFace* m_liveFace = nullptr;
    PlayerEndFace* m_endFace = nullptr;
    QWidget* m_transportBar = nullptr;

    QuietEnding* m_quietEnding = nullptr;
    QPointer<AudioNotice> m_notice;
    QPointer<RecordingAlert> m_alert;
    QPointer<ImagerySheet> m_sceneSheet;
    // Set while this screen closes a presentation itself, so its close is not taken for the person's.
    bool m_closing = false;
};

} // namespace veska
