#pragma once

#include "settings/AppUpdates.h"

#include <QUrl>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace veska {

class AppModel;
class Card;
class Theme;
class UserDefaults;

/// The home page's notice of a newer release. Each time it is shown it asks the configured server (or
/// the build's default server) once, and offers what comes back unless that very build was put off with
/// "Later" less than three days ago; a required release cannot be put off. While nothing is offered it
/// stays a shown widget of no height, so that showing the page still starts a check.
class UpdateBanner : public QWidget {
    Q_OBJECT

public:
    using UrlOpener = std::function<bool(const QUrl&)>;

    static constexpr const char* laterBuildKey = "orlenby.update.laterBuild";
    static constexpr const char* laterAtKey = "orlenby.update.laterAt";

    UpdateBanner(AppModel& model, Theme& theme, std::shared_ptr<AppUpdates> updates, UserDefaults& defaults,
                 UrlOpener openUrl, QWidget* parent = nullptr);
    ~UpdateBanner() override;

    /// The release of the last check, if any.
    const std::optional<AppRelease>& release() const { return m_release; }
    /// Whether the card is offered now.
    bool isOffered() const;
    Card* card() const { return m_card; }

    /// Starts a check; only the newest check's answer lands.
    void load();
    /// "Download update": opens the release's page; the card stays.
    void download();
    /// "Later": puts this build off for three days.
    void later();

Q_SIGNALS:
    /// A check's answer has landed (also when it was nothing).
    void loaded();

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    static QCoro::Task<void> runCheck(QPointer<UpdateBanner> self, std::shared_ptr<AppUpdates> updates,
                                      QString server, quint64 sequence);
    void refresh();
    qint64 laterBuild() const;
    double laterAt() const;
    double now() const;

    AppModel& m_model;
    Theme& m_theme;
    std::shared_ptr<AppUpdates> m_updates;
    UserDefaults& m_defaults;
    UrlOpener m_openUrl;
    std::optional<AppRelease> m_release;
    quint64 m_sequence = 0;

    Card* m_card;
    QLabel* m_icon;
    QLabel* m_title;
    QLabel* m_version;
    QList<QLabel*> m_notes;
    QPushButton* m_download;
    QPushButton* m_later;
};

} // namespace veska
