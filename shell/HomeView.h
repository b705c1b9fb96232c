#pragma once

#include "core/Catalog.h"
#include "core/SessionCheckpoint.h"
#include "design/CanvasPage.h"

#include <QCoro/QCoroTask>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QPushButton;
class QVBoxLayout;

namespace veska {

class AppModel;
class Theme;
class CardGrid;
class CompanionCard;
class FeatureCard;
class GoalTiles;
class IconChip;
class NightSkyCard;
class PlayerModel;

/// What the home page is handed by the view that shows it.
struct HomeServices {
    /// A new view of the sidebar page of that name, for the "Routines", "Journal" and "Learn" links;
    /// unset, those links open nothing.
    std::function<QWidget*(const QString& page)> pages;
    /// The update notice, first on the page (the page takes it over); none leaves its place empty.
    QWidget* updateBanner = nullptr;
    /// For the page a start opens: the sections that go through every record ("For you now" with its
    /// week dots, the night sky, the practices under "Again") are filled by fillRecordSections(),
    /// which the start calls once the window is on screen and before it is first drawn.
    bool fillRecordSectionsLater = false;
};

/// The "Today" page ("Make room for calm."): the update notice's place, the goal tiles, the offer to
/// continue an interrupted session, the evening feature, the "For you now" card, two quick starts,
/// the time chips, the night sky, the practices done lately ("Again"), hand-picked practices, links to
/// routines, journal and learning, and the wellbeing disclaimer.
///
/// The page writes nothing itself: starts go through the guarded runner, "Discard" to the player.
/// Each section follows the state it is made from and refreshes in place (scroll position and focus
/// stay); nothing follows the session clock.
class HomeView : public CanvasPage {
    Q_OBJECT

public:
    using Services = HomeServices;

    HomeView(AppModel& model, PlayerModel& player, Theme& theme, Services services = {},
             QWidget* parent = nullptr);

    /// Fills the sections that read every record; the page keeps them up to date from then on. Called
    /// by the constructor unless the services asked for it to wait.
    void fillRecordSections();

    /// The practices under "Again".
    std::vector<Practice> recent() const;

    // Widgets of the page, for the tests and keyboard focus.
    /// The update notice, or its empty place when none was handed in.
    QWidget* updateBanner() const { return m_updateBanner; }
    GoalTiles* goalTiles() const { return m_goalTiles; }
    /// The recovery card while a checkpoint may be continued, else null.
    QWidget* recoveryCard() const { return m_recoveryCard; }
    QPushButton* continueButton() const { return m_continue; }
    QPushButton* discardButton() const { return m_discard; }
    /// Null when the catalog has no featured practice.
    FeatureCard* featureCard() const { return m_feature; }
    CompanionCard* companionCard() const { return m_companion; }
    /// The quick-start buttons shown, in row order.
    std::vector<QAbstractButton*> quickStartButtons() const;
    QWidget* quickStartRow() const { return m_quickRow; }
    /// "≤ 3 min", "≤ 5 min", "≤ 10 min".
    const std::vector<QAbstractButton*>& timeChips() const { return m_timeChips; }
    NightSkyCard* nightSky() const { return m_nightSky; }
    /// Hidden while nothing was done lately.
    QWidget* againSection() const { return m_again; }
    CardGrid* againGrid() const { return m_againGrid; }
    QAbstractButton* allLink() const { return m_all; }
    CardGrid* quickPickGrid() const { return m_quickPicks; }
    /// "Routines" (opens the routines page), "Journal", "Learn".
    const std::vector<QAbstractButton*>& linkTiles() const { return m_links; }
    IconChip* disclaimer() const { return m_disclaimer; }

private:
    // The sections, in page order.
    void addUpdatePlace(QWidget* banner);
    void addGoalTiles();
    void addRecoveryAndFeatureSlots();
    void addCompanion();
    void addQuickStarts();
    void addTimeChips();
    void addNightSky();
    void addAgain();
    void addFindRow();
    void addQuickPicks();
    void addLinks();
    void addDisclaimer();
    void followState();

    void refreshRecovery();
    void refreshFeature();
    void refreshQuickStarts();
    void refreshRecent();
    void refreshQuickPicks();
    void push(QWidget* page);
    static QCoro::Task<void> quickStart(PlayerModel* player, Practice practice, qint64 seconds);
    static QCoro::Task<void> continueSession(PlayerModel* player, SessionCheckpoint checkpoint);

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    std::function<QWidget*(const QString& page)> m_pages;
    // Whether the sections that read every record wait for fillRecordSections(), and whether they
    // were filled.
    bool m_fillRecordSectionsLater = false;
    bool m_recordSectionsFilled = false;
    QWidget* m_updateBanner = nullptr;
    GoalTiles* m_goalTiles = nullptr;
    QWidget* m_recoverySlot = nullptr;
    QWidget* m_recoveryCard = nullptr;
    QPushButton* m_continue = nullptr;
    QPushButton* m_discard = nullptr;
    QWidget* m_featureSlot = nullptr;
    FeatureCard* m_feature = nullptr;
    CompanionCard* m_companion = nullptr;
    QWidget* m_quickRow = nullptr;
    std::vector<QAbstractButton*> m_timeChips;
    NightSkyCard* m_nightSky = nullptr;
    QWidget* m_again = nullptr;
    CardGrid* m_againGrid = nullptr;
    QAbstractButton* m_all = nullptr;
    CardGrid* m_quickPicks = nullptr;
    std::vector<QAbstractButton*> m_links;
    IconChip* m_disclaimer = nullptr;
};

} // namespace veska
