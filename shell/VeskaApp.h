#pragma once

#include "core/AppModel.h"
#include "core/NotificationCentre.h"
#include "session/PlayerEnvironment.h"

#include <QObject>
#include <QPointer>

#include <memory>

class QMainWindow;
class QWidget;

namespace veska {

class Navigator;
class PlayerModel;
class PracticeMenu;
class RootView;
class Theme;

/// The application: owns the one `AppModel` (made first, with all its loading), the notification
/// centre that shows weekly reminders while the application runs, the one `PlayerModel` (made when
/// first needed), the main window with the sidebar shell and the "Practice"
/// menu, and the settings window (made when first opened). Every window shares the two objects.
/// Both windows take the theme (light only for "Ivory"); the main window also takes the large-text
/// scale.
class VeskaApp : public QObject {
    Q_OBJECT

public:
    /// Makes the model, then the notification centre from `notifications` on the model's storage
    /// folder, which goes on with the schedule it kept; nothing is scheduled anew. Throws
    /// `StorageUnavailable` when the storage folder cannot be made. No window is built yet.
    VeskaApp(AppEnvironment environment, PlayerEnvironment playerEnvironment,
             NotificationCentreFactory notifications, QObject* parent = nullptr);
    ~VeskaApp() override;

    AppModel& model() { return *m_model; }
    /// The one theme of every window, kept in step with the model's preferences.
    Theme& theme() { return *m_theme; }
    /// The player, made on first use.
    PlayerModel& player();
    bool hasPlayer() const { return m_player != nullptr; }
    /// Where reminders are scheduled and shown.
    NotificationCentre& notifications() { return *m_notifications; }

    /// The main window, built on first use (with the player).
    QMainWindow* mainWindow();
    RootView* rootView();
    PracticeMenu* practiceMenu();
    /// Shows the main window (builds it first when needed) and brings it to the front.
    void showMainWindow();
    /// The settings window; null until first opened.
    QWidget* settingsWindow() const { return m_settings; }
    /// Builds the settings window when needed, shows it and brings it to the front.
    void openSettings();

    /// A link handed over by the desktop or a later start: shows the main window, then follows it.
    void openLink(const QString& link);

    static constexpr int mainMinimumWidth = 800;
    static constexpr int mainMinimumHeight = 600;
    static constexpr int settingsMinimumWidth = 560;
    static constexpr int settingsMinimumHeight = 520;
    static constexpr int settingsIdealWidth = 640;
    static constexpr int settingsIdealHeight = 720;

private:
    void buildMainWindow(bool filledAfterShow);
    void applyTextScale();
    void lastLook();

    // Declared before the model, so it outlives every action the model still holds.
    std::unique_ptr<NotificationCentre> m_notifications;
    std::unique_ptr<AppModel> m_model;
    std::unique_ptr<Theme> m_theme;
    PlayerEnvironment m_playerEnvironment;
    std::unique_ptr<PlayerModel> m_player;
    QPointer<QMainWindow> m_main;
    QPointer<RootView> m_root;
    QPointer<PracticeMenu> m_menu;
    QPointer<QWidget> m_settings;
};

} // namespace veska
