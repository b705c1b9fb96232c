#pragma once

#include "core/Catalog.h"
#include "design/CanvasPage.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <vector>

class QLabel;
class QPushButton;

namespace veska {

class AppModel;
class Theme;
class Artwork;
class Card;
class HearTile;
class IconTile;
class PaintedButton;
class PlayerModel;
class StepTimeline;

/// The page of one catalog practice before it is played: the artwork, the description, the safety
/// notice for headache practices (a goal exactly "headache"), "Start", what will be heard, the timed
/// steps, and four actions: "Routine" and "Collection" (open the group picker of that kind on the
/// nearest `Navigator`), "Save"/"Saved" (toggles the favourite through `AppModel::attempt`) and
/// "Evidence" (shows or hides the evidence card with the reviewer, the media credit and the HTTPS
/// sources as links that open in the browser).
///
/// "Start" (disabled while the model is busy) hands the player's start to the guarded runner; when it
/// succeeds the player opens in a sheet over the window, whose "Keep browsing" item (chevron down)
/// closes the sheet and leaves the session playing. A refused start ("Finish the active practice
/// first.") reaches the person through the model's message and opens nothing. Leaving the page while
/// the start or the photo download waits is safe: neither touches the page afterwards.
class PracticeDetail : public CanvasPage {
    Q_OBJECT

public:
    PracticeDetail(AppModel& model, PlayerModel& player, Theme& theme, const Practice& practice,
                   QWidget* parent = nullptr);

    const Practice& practice() const { return m_practice; }

    /// The Start action.
    void start();
    /// Whether the player sheet opened by this page is shown.
    bool playerShown() const { return m_playerShown; }

    // Widgets of the page, for the tests and keyboard focus.
    Artwork* artwork() const { return m_artwork; }
    QLabel* descriptionLabel() const { return m_description; }
    /// Null unless the practice has the goal "headache".
    QWidget* safetyNotice() const { return m_safety; }
    QPushButton* startButton() const { return m_start; }
    const std::vector<HearTile*>& hearTiles() const { return m_hearTiles; }
    StepTimeline* timeline() const { return m_timeline; }
    IconTile* routineTile() const { return m_routine; }
    IconTile* collectionTile() const { return m_collection; }
    PaintedButton* favouriteTile() const { return m_favourite; }
    IconTile* evidenceTile() const { return m_evidenceTile; }
    /// Null until the evidence is first shown; hidden while the evidence is off.
    Card* evidenceCard() const { return m_evidenceCard; }
    /// The source links of the evidence card, in order (empty until it is first shown).
    const std::vector<QPushButton*>& sourceButtons() const { return m_sourceButtons; }

Q_SIGNALS:
    /// The group picker of `kind` was opened for this practice.
    void groupPickerOpened(const QString& kind);

private:
    void openGroupPicker(const QString& kind);
    void toggleEvidence();
    void buildEvidenceCard();
    void showPlayer();
    void sheetClosed();
    void refreshState();
    static QCoro::Task<void> startWork(QPointer<PracticeDetail> page, PlayerModel* player, Practice practice);

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    Practice m_practice;
    bool m_playerShown = false;
    bool m_evidence = false;
    Artwork* m_artwork = nullptr;
    QLabel* m_description = nullptr;
    QWidget* m_safety = nullptr;
    QPushButton* m_start = nullptr;
    std::vector<HearTile*> m_hearTiles;
    StepTimeline* m_timeline = nullptr;
    IconTile* m_routine = nullptr;
    IconTile* m_collection = nullptr;
    PaintedButton* m_favourite = nullptr;
    IconTile* m_evidenceTile = nullptr;
    Card* m_evidenceCard = nullptr;
    std::vector<QPushButton*> m_sourceButtons;
};

} // namespace veska
