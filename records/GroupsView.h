#pragma once

#include "core/LocalRecord.h"
#include "design/CanvasPage.h"
#include "records/GroupLinks.h"

#include <QCoro/QCoroTask>
#include <QMessageBox>
#include <QPointer>
#include <QString>

#include <optional>
#include <vector>

class QAbstractButton;
class QLineEdit;
class QPushButton;

namespace veska {

class AppModel;
class Theme;
class ChipToggle;
class EmptyState;
class IconTile;
class PlayerModel;
class RoundIcon;

/// The page of the person's routines (kind "routine": "Small rituals. Your way." / "Your daily
/// rhythm") or collections (any other kind: "Group what you love." / "Collections"). A chip links to
/// the page of the other kind; "Name" and "New" create an empty group; one card per live group of the
/// kind in stored order shows its name, entry count and minutes, opens its detail, and offers
/// "Duplicate", "Delete" (after the dialog "Delete this group?") and, for a routine with entries,
/// "Play routine" (disabled while a practice is loaded). The routines page ends with the two
/// templates "Morning" and "Evening". Writes run in `AppModel::attempt`, playing in `AppModel::run`;
/// every failure becomes the model's message. The page follows the records, the catalog and the
/// player as they change, without touching what is typed in "Name".
class GroupsView : public CanvasPage {
    Q_OBJECT

public:
    /// `kind` is "routine" or "collection"; `links` are handed on to the detail pages.
    GroupsView(AppModel& model, PlayerModel& player, Theme& theme, const QString& kind, GroupLinks links = {},
               QWidget* parent = nullptr);

    QString kind() const { return m_kind; }
    bool isRoutine() const;

    /// "Create": the typed name checked and saved as an empty group; the field is emptied on success.
    void create();
    /// Adds the routine of a template ("Morning" or "Evening") again, under a new id.
    void addTemplate(const QString& label);
    /// Saves a copy of the group's payload under a new id.
    void duplicate(const LocalRecord& group);
    /// Opens the delete confirmation for the group.
    void askDelete(const LocalRecord& group);
    /// The confirmation's "Delete": marks the group deleted; the confirmation closes either way.
    void confirmDelete();
    /// Starts the routine as it is listed, through the guarded runner.
    void play(const LocalRecord& group);
    /// Pushes the detail of the group on the nearest navigator.
    void openDetail(const QString& recordID);
    /// Pushes the page of the other kind.
    void openOtherKind();

    /// One card's controls, for the tests and keyboard focus.
    struct Row {
        QString recordID;
        QWidget* card = nullptr;
        QAbstractButton* link = nullptr;
        /// Null for collections and for routines without entries.
        RoundIcon* play = nullptr;
        RoundIcon* duplicate = nullptr;
        RoundIcon* remove = nullptr;
    };
    const std::vector<Row>& rows() const { return m_rows; }
    ChipToggle* kindLink() const { return m_kindLink; }
    QLineEdit* nameField() const { return m_name; }
    QPushButton* newButton() const { return m_new; }
    EmptyState* emptyState() const { return m_empty; }
    /// Empty on the collections page.
    const std::vector<IconTile*>& templateTiles() const { return m_templates; }
    /// The delete confirmation while it is open, else null.
    QMessageBox* confirmation() const { return m_confirmation; }

    /// The template tiles' labels and what they add, in order.
    struct Template {
        QString icon;
        QString label;
        QString name;
        QStringList sessionIds;
    };
    static const std::vector<Template>& templates();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void restyle();
    void refreshTemplates();
    Row buildRow(const LocalRecord& group);
    static QCoro::Task<void> playWork(PlayerModel* player, Payload payload);

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    QString m_kind;
    GroupLinks m_links;
    ChipToggle* m_kindLink = nullptr;
    QLineEdit* m_name = nullptr;
    QPushButton* m_new = nullptr;
    EmptyState* m_empty = nullptr;
    QWidget* m_list = nullptr;
    std::vector<Row> m_rows;
    std::vector<IconTile*> m_templates;
    std::optional<LocalRecord> m_deleting;
    QPointer<QMessageBox> m_confirmation;
    bool m_focusOnShow = true;
};

} // namespace veska
