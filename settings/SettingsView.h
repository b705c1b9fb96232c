#pragma once

#include "core/Preferences.h"
#include "design/CanvasPage.h"

#include <QCoro/QCoroTask>
#include <QMessageBox>
#include <QPointer>
#include <QUrl>

#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;

class QPushButton;

namespace veska {

class AppModel;
class Card;
class FileSaver;
class NotificationCentre;
class ReminderTimer;
class PlayerModel;
class RemindersCard;
class ShareButton;
class Theme;

/// The application's one settings screen: appearance, comfort, account and server, the reminders,
/// the private-sync switch with the readable report, and privacy and records. It owns no data: it
/// shows what the model publishes and changes it only through the model's operations, inside the
/// model's `attempt` or its guarded runner, so no action throws into the screen. Account, server and
/// record changes are refused while a practice is loaded. The address field is an edited copy filled
/// from the stored preferences each time the page comes into view (not when its window is restored).
class SettingsView : public CanvasPage {
    Q_OBJECT

public:
    /// What the screen needs from the application around it.
    struct Services {
        /// Where reminders are scheduled; without one the reminders card is left out.
        NotificationCentre* notifications = nullptr;
        /// The service manager's reminder timer, used beside the centre when one answers.
        ReminderTimer* reminderTimer = nullptr;
        /// Where exports and reports are saved; without one those saves are refused.
        FileSaver* saver = nullptr;
        /// Makes a linked page by name: "Sync", "Offline", "Learn", "Trends".
        std::function<QWidget*(const QString& page)> pages;
        /// Opens a web page in the browser; the desktop's by default.
        std::function<bool(const QUrl&)> openUrl;
    };

    SettingsView(AppModel& model, PlayerModel& player, Theme& theme, Services services,
                 QWidget* parent = nullptr);

    /// Fills the address field from the stored preferences (the reminders card fills itself).
    void loadPreferences();

    // The actions, as their controls start them.
    void saveServer();
    void refreshCatalog();
    void signIn();
    void createAccount();
    void signOut();
    void askDeleteAccount();
    void confirmDeleteAccount();
    void exportRecords();
    void askClearLocalRecords();
    void clearLocalRecords();

    /// The open confirmation dialogs, else null.
    QMessageBox* deleteDialog() const { return m_deleteDialog; }
    QMessageBox* clearDialog() const { return m_clearDialog; }

    static inline const QString privacyText =
        QStringLiteral("Tokens are stored in the keyring. Local record files use AES-GCM with a device-only "
                       "keyring key. Synced server records are not end-to-end encrypted. An exported file "
                       "contains your private notes. Account recovery opens in your browser and requires "
                       "server email configuration.");
    static inline const QString syncFootnote =
        QStringLiteral("Switching off stops future uploads/downloads on this device. Existing server copies "
                       "remain; favourites and routines keep syncing. Changes apply to the next sync.");

protected:
    void showEvent(QShowEvent* event) override;

private:
    Card* buildAppearance();
    Card* buildComfort();
    Card* buildAccount();
    // The account card: the server rows, then the signed-in or the guest lines.
    void buildServer(Card& card);
    void buildSignedIn(Card& card);
    void buildGuest(Card& card);
    Card* buildSync();
    Card* buildPrivacy();
    QLabel* heading(Card* card, const QString& text, const QString& name);
    QPushButton* linkButton(const QString& text, const QString& name, const QString& page);
    void refresh();
    void refreshBusy();
    void restyle();
    void changePreferences(const std::function<void(Preferences&)>& change);
    bool practiceLoaded() const;

    static QCoro::Task<void> signInTask(QPointer<SettingsView> view, AppModel* model, PlayerModel* player,
                                        QString email, QString password, QString name, bool registering);
    static QCoro::Task<void> signOutTask(AppModel* model, PlayerModel* player);
    static QCoro::Task<void> deleteTask(QPointer<SettingsView> view, AppModel* model, PlayerModel* player,
                                        QString password);

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    Services m_services;

    QComboBox* m_themePicker = nullptr;
    QCheckBox* m_largeText = nullptr;
    QCheckBox* m_reducedMotion = nullptr;
    QComboBox* m_language = nullptr;
    QCheckBox* m_comfort[4] = {};
    QComboBox* m_pace = nullptr;

    QPushButton* m_accountLink = nullptr;
    QLineEdit* m_server = nullptr;
    QPushButton* m_saveServer = nullptr;
    QPushButton* m_refresh = nullptr;
    QWidget* m_signedIn = nullptr;
    QLabel* m_userName = nullptr;
    QLabel* m_userEmail = nullptr;
    QPushButton* m_signOut = nullptr;
    QLineEdit* m_deletePassword = nullptr;
    QPushButton* m_deleteAccount = nullptr;
    QWidget* m_guest = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_email = nullptr;
    QLineEdit* m_password = nullptr;
    QWidget* m_guestButtons = nullptr;

    RemindersCard* m_reminders = nullptr;
    QCheckBox* m_privateSync = nullptr;
    ShareButton* m_report = nullptr;
    QPushButton* m_export = nullptr;
    QPushButton* m_clear = nullptr;

    QList<QLabel*> m_headings;
    QList<QLabel*> m_captions;
    QPointer<QMessageBox> m_deleteDialog;
    QPointer<QMessageBox> m_clearDialog;
};

} // namespace veska
