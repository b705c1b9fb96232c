#pragma once

#include "core/LocalRecord.h"
#include "design/CanvasPage.h"
#include "records/GroupLinks.h"

#include <QCoro/QCoroTask>
#include <QString>

#include <vector>

class QAbstractButton;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace veska {

class AppModel;
class Card;
struct Practice;
class Theme;
class ChipToggle;
class EmptyState;
class IconTile;
class LazyColumn;
class PlayerModel;
class RoundIcon;

/// The screen of one routine or collection. The record is looked up afresh at every draw and every
/// action: the first record of that id that is not a tombstone, of any kind; without one the page
/// reads "Group unavailable" and shows nothing else. Otherwise: "Name" (filled each time the page is
/// shown, never while it is) with "Save name"; for a routine "Play" (disabled while a practice is
/// loaded or the list is empty), "Between practices" with "Auto" and "Ask me", and the "Sleep mode"
/// switch; one card per entry in list order (made as they are scrolled to) with its position, the practice's
/// link (or "Unavailable"), "Move earlier", "Move later", for a routine whose practice is in the catalog the
/// step editor ("Duration, guidance and sound"), and "Remove"; last the "Add practices" tile. Every
/// save rewrites only the keys it owns, under the record's own kind and id, in `AppModel::attempt`.
class GroupDetail : public CanvasPage {
    Q_OBJECT

public:
    GroupDetail(AppModel& model, PlayerModel& player, Theme& theme, const QString& recordID,
                GroupLinks links = {}, QWidget* parent = nullptr);

    QString recordID() const { return m_recordID; }

    /// "Save name": the field checked as on the groups page and stored as typed; the field keeps it.
    void rename();
    /// "Auto" or "Ask me": stores "auto" or "ask".
    void setTransition(const QString& transition);
    void setSleepMode(bool on);
    /// Swaps the entry at `position` with its neighbour `step` (-1 or +1) away.
    void move(qsizetype position, int step);
    void remove(qsizetype position);
    /// Starts the routine as drawn, through the guarded runner.
    void play();

    /// One entry's controls, for the tests and keyboard focus.
    struct Row {
        QWidget* card = nullptr;
        /// The practice's link, or null with the "Unavailable" chip in its place.
        QAbstractButton* practiceLink = nullptr;
        QWidget* unavailableChip = nullptr;
        RoundIcon* earlier = nullptr;
        RoundIcon* later = nullptr;
        /// Null for collections and for practices the catalog lacks.
        QAbstractButton* stepEditor = nullptr;
        RoundIcon* remove = nullptr;
    };
    /// The rows made so far, in list order: the first batch, and more as the page is scrolled or tabbed
    /// towards their end.
    const std::vector<Row>& rows() const { return m_rows; }
    /// Null while the list is empty or the record unavailable.
    LazyColumn* entryList() const { return m_entries; }
    QLineEdit* nameField() const { return m_name; }
    RoundIcon* saveNameButton() const { return m_saveName; }
    /// Null unless a routine is shown.
    QPushButton* playButton() const { return m_play; }
    ChipToggle* autoChip() const { return m_auto; }
    ChipToggle* askChip() const { return m_ask; }
    QCheckBox* sleepSwitch() const { return m_sleep; }
    /// Null unless the list is empty.
    EmptyState* emptyState() const { return m_empty; }
    /// Null while the record is unavailable.
    IconTile* addTile() const { return m_add; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    const LocalRecord* record() const;
    void refresh();
    /// `keepBuilt`: how many entry rows the page had made before, made again so the place scrolled to stays.
    void buildBody(const LocalRecord& group, std::size_t keepBuilt);
    // The body's sections, top to bottom; the first three only for a routine.
    void buildPlay(QVBoxLayout& column, const QStringList& ids);
    void buildTransition(QVBoxLayout& column, const LocalRecord& group);
    void buildSleep(QVBoxLayout& column, const LocalRecord& group);
    void buildEntries(QVBoxLayout& column, const QStringList& ids, std::size_t keepBuilt);
    void buildAdd(QVBoxLayout& column);
    /// Puts `control` next in the keyboard order after the last one chained.
    void chain(QWidget* control);
    /// Makes the entry row at `position` of the drawn list, in `parent`, next in the keyboard order after
    /// the row before it.
    QWidget* buildRow(qsizetype position, QWidget* parent);
    /// The row's first line: its position and the practice (or "Unavailable").
    void buildRowTitle(Row& row, Card& card, qsizetype position, const Practice* practice,
                       const QString& spoken);
    /// The row's second line: move, step editor (routines) and remove.
    void buildRowControls(Row& row, Card& card, bool routine, qsizetype position, qsizetype count,
                          const Practice* practice, const QString& spoken);
    void save(const LocalRecord& group, const Payload& payload);
    static QCoro::Task<void> playWork(PlayerModel* player, Payload payload);

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    QString m_recordID;
    GroupLinks m_links;
    QWidget* m_nameRow = nullptr;
    QLineEdit* m_name = nullptr;
    RoundIcon* m_saveName = nullptr;
    QWidget* m_bodyHolder = nullptr;
    QWidget* m_body = nullptr;
    /// The control the next one follows in the keyboard order while the body is built.
    QWidget* m_tabTail = nullptr;
    QPushButton* m_play = nullptr;
    ChipToggle* m_auto = nullptr;
    ChipToggle* m_ask = nullptr;
    QCheckBox* m_sleep = nullptr;
    EmptyState* m_empty = nullptr;
    IconTile* m_add = nullptr;
    LazyColumn* m_entries = nullptr;
    /// The last control of the last row made: the next row's controls follow it.
    QWidget* m_rowTail = nullptr;
    std::vector<Row> m_rows;
    Payload m_drawnPayload;
    QStringList m_drawnIds;
    bool m_drawnRoutine = false;
    bool m_focusOnShow = true;
};

} // namespace veska
