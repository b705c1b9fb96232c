#pragma once

#include "core/Catalog.h"
#include "shell/logic/LaunchGate.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

class QAbstractButton;
class QListWidget;
class QMessageBox;
class QSplitter;

namespace veska {

class AppModel;
class FileSaver;
class Theme;
class MessageAlert;
class MiniPlayer;
class Navigator;
class NotificationCentre;
class ReminderTimer;
class PlayerModel;
class QuietEnding;
class SheetHost;
class Spinner;
class StorageFailureView;
class Theme;

/// The content of the main window: the sidebar of nine pages (titles in Hindi or Gujarati where the
/// language asks for it) beside the selected page on a navigation stack under its toolbar, the mini
/// player along the bottom, and the window's overlays (player sheet, quiet-completion screen,
/// storage-failure panel). What it does with the model's message, a "veska" link and the launch is
/// decided elsewhere: `MessageAlert`, `DeepLink::route` and `LaunchGate`.
class RootView : public QWidget {
    Q_OBJECT

public:
    /// With `todayFilledAfterShow` set (the window a start opens), Today's sections that read every
    /// record wait for completeStart().
    RootView(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent = nullptr,
             bool todayFilledAfterShow = false);
    ~RootView() override;

    /// Called once the window a start opened is on screen, before it is first drawn: fills what the
    /// first page left for then, and lays the window out again, so its first picture is whole.
    void completeStart();

    /// The selected page's name; never empty.
    QString selection() const { return m_selection; }
    /// Selects a page as the sidebar would (an unknown name shows the settings).
    void select(const QString& page);

    /// The sidebar row's text for a page under the current language.
    QString pageTitle(const QString& page) const;
    /// A new view of the page (every selection builds a fresh one).
    QWidget* pageView(const QString& page);
    /// The same for any view that links to a sidebar page (the home page's links).
    /// With `recordSectionsLater` Today waits for HomeView::fillRecordSections() (see completeStart).
    static QWidget* makePage(const QString& page, AppModel& model, PlayerModel& player, Theme& theme,
                             bool recordSectionsLater = false);

    /// Handles a link of the application's scheme: only the allow-listed practices are opened; with a
    /// practice loaded it only shows the player. Everything else is ignored without a word. A link
    /// that arrives while the launch refresh runs is kept (the latest one) and handled once it ends.
    void openLink(const QString& link);
    /// Leaving the active state writes the running session's checkpoint at once.
    void sceneChanged(Qt::ApplicationState state);
    /// Refreshes the catalog through the guarded runner when a server is set; runs on the first show.
    void launchTask();

    bool isPlayerShown() const;
    void showPlayer();
    void hidePlayer();

    // Widgets of the view, for the tests and keyboard focus.
    QListWidget* sidebar() const { return m_sidebar; }
    Navigator* detail() const { return m_detail; }
    QAbstractButton* syncButton() const { return m_sync; }
    Spinner* spinner() const { return m_spinner; }
    QAbstractButton* settingsButton() const { return m_settings; }
    QAbstractButton* backButton() const { return m_back; }
    MiniPlayer* miniPlayer() const { return m_mini; }
    QuietEnding* quietOverlay() const;
    StorageFailureView* storageFailureView() const;
    /// The message alert while it is open, else null.
    QMessageBox* alert() const;
    /// The link kept while the launch refresh runs (empty when none).
    QString pendingLink() const { return m_launch.pendingLink(); }

    /// Where the settings screen schedules reminders; the start-up code hands in the app's centre.
    /// Without one the screen leaves its reminders card out.
    static void setNotificationCentre(NotificationCentre* centre);
    /// The reminder timer of the session's service manager, handed to the reminders card; without one
    /// the card schedules with the notification centre alone.
    static void setReminderTimer(ReminderTimer* timer);
    /// The settings screen (the sidebar page, the toolbar link, the journal's "Export", the window).
    static QWidget* settingsPage(AppModel& model, PlayerModel& player, Theme& theme);
    /// Where the pages save the files the person asks for ("Save as text…"); the start-up code hands in
    /// the desktop's saver. Without one that choice is disabled.
    static void setFileSaver(std::shared_ptr<FileSaver> saver);
    /// Builds the home page's update notice; the start-up code hands in one that asks the server with
    /// the compiled build. Without one the notice's place stays empty.
    using BannerFactory = std::function<QWidget*(AppModel& model, Theme& theme)>;
    static void setUpdateBannerFactory(BannerFactory factory);

Q_SIGNALS:
    void selectionChanged(const QString& page);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildSidebar();
    QString pageAt(int row) const;
    QWidget* buildDetail();
    void refreshTitles();
    void refreshToolbar();
    void adoptWindow();
    void restackOverlays();
    void busyChanged();
    static QCoro::Task<void> startLinked(QPointer<RootView> view, PlayerModel* player, Practice practice);

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    QString m_selection;
    QListWidget* m_sidebar = nullptr;
    Navigator* m_detail = nullptr;
    QAbstractButton* m_back = nullptr;
    QAbstractButton* m_sync = nullptr;
    Spinner* m_spinner = nullptr;
    QAbstractButton* m_settings = nullptr;
    MiniPlayer* m_mini = nullptr;
    // They may live on the window (adoptWindow), which can destroy them before this view.
    QPointer<QuietEnding> m_quiet;
    QPointer<StorageFailureView> m_failure;
    MessageAlert* m_alert = nullptr;
    QPointer<QWidget> m_overlayHost;
    QPointer<SheetHost> m_sheet;
    LaunchGate m_launch;
};

} // namespace veska
