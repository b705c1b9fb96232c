#pragma once

#include "core/Catalog.h"
#include "design/CanvasPage.h"

#include <QUuid>

#include <vector>

class QLabel;
class QPushButton;

namespace veska {

class AppModel;
class Theme;
class LazyColumn;
class PlayerModel;

/// The catalog's media kept on the device ("Your quiet space, offline." / "Offline"): the size of
/// the current server's cached files in whole MB, "Remove all downloaded media", the note, and one
/// card per practice with media, a row "Image" / "Audio" each with "Download" (guarded runner) or
/// "Remove download"; every button waits (disabled) while a guarded job runs. Removals are refused
/// while a practice is loaded. The files are read again on every draw (the file system is not
/// watched) and after each action, which gives the page a new refresh identity.
class OfflineView : public CanvasPage {
    Q_OBJECT

public:
    OfflineView(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent = nullptr);

    /// Every distinct media id of the catalog.
    QStringList mediaIDs() const;
    qint64 downloadedBytes() const;
    bool isDownloaded(const QString& id) const;

    void download(const QString& id);
    void remove(const QString& id);
    void removeAll();
    /// Reads the files again under a new refresh identity.
    void refresh();

    /// Changes on every rebuild after an action.
    QUuid refreshID() const { return m_refreshID; }
    QLabel* sizeLabel() const { return m_size; }
    QPushButton* removeAllButton() const { return m_removeAll; }
    LazyColumn* cards() const { return m_cards; }

    static inline const QString finishPlayback = QStringLiteral("Finish playback before removing media.");

private:
    void rebuild();
    QWidget* buildCard(const Practice& practice, QWidget* parent);

    AppModel& m_model;
    Theme& m_theme;
    PlayerModel& m_player;
    QUuid m_refreshID = QUuid::createUuid();
    QLabel* m_size = nullptr;
    QPushButton* m_removeAll = nullptr;
    LazyColumn* m_cards = nullptr;
    std::vector<Practice> m_listed;
};

} // namespace veska
