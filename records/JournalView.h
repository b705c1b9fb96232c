#pragma once

#include "core/LocalRecord.h"
#include "design/CanvasPage.h"

#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QMessageBox;

namespace veska {

class AppModel;
class Theme;
class ChipToggle;
class EmptyState;
class FileSaver;
class IconChip;
class LazyColumn;

/// The private journal: whether the records stay on this device, links to a new entry, the trends
/// page and the export (the settings), the body map card, filter chips by entry type and the live
/// entries newest first (made as they scroll into view), each with its edit link and a delete that
/// asks first. Follows the model's records; the filter starts at "All" and stays as picked.
class JournalView : public CanvasPage {
    Q_OBJECT

public:
    /// Makes the page that "Export" opens (the settings screen).
    using PageMaker = std::function<QWidget*()>;

    /// `saver` goes to the trends page the "Patterns" tile opens.
    JournalView(AppModel& model, Theme& theme, FileSaver* saver, PageMaker settingsPage,
                QWidget* parent = nullptr);

    QString filter() const { return m_filter; }
    /// Shows only entries of exactly this type ("All" shows every one).
    void setFilter(const QString& type);

    /// The entry waiting for the delete confirmation.
    const std::optional<LocalRecord>& deleting() const { return m_deleting; }
    /// Asks "Delete this entry?" about `record` (the dialog opens without blocking).
    void askToDelete(const LocalRecord& record);
    /// The dialog's "Delete entry": deletes the waiting entry through the model, then forgets it.
    void confirmDelete();
    /// The dialog while it is open, else null.
    QMessageBox* deleteDialog() const;

    IconChip* accountChip() const { return m_account; }
    /// "Add", "Patterns", "Export".
    const std::vector<QAbstractButton*>& linkTiles() const { return m_links; }
    /// Where the body map card sits.
    QWidget* bodyMapSlot() const { return m_bodyMapSlot; }
    /// Puts the body map card (made by whoever shows the page) into its slot; the page takes it.
    void setBodyMap(QWidget* card);
    QWidget* bodyMap() const { return m_bodyMap; }
    const std::vector<ChipToggle*>& filterChips() const { return m_chips; }
    EmptyState* emptyState() const { return m_empty; }
    LazyColumn* entryList() const { return m_list; }
    /// The entries listed, in order (they point into the model's records).
    const std::vector<const LocalRecord*>& visibleEntries() const { return m_visible; }

private:
    void refresh();
    void refreshAccount();
    QWidget* entryCard(std::size_t index, QWidget* parent);
    void push(QWidget* page);

    AppModel& m_model;
    Theme& m_theme;
    FileSaver* m_saver;
    PageMaker m_settingsPage;
    QString m_filter;
    std::optional<LocalRecord> m_deleting;
    QPointer<QMessageBox> m_dialog;
    IconChip* m_account = nullptr;
    std::vector<QAbstractButton*> m_links;
    QWidget* m_bodyMapSlot = nullptr;
    QWidget* m_bodyMap = nullptr;
    std::vector<ChipToggle*> m_chips;
    EmptyState* m_empty = nullptr;
    LazyColumn* m_list = nullptr;
    std::vector<const LocalRecord*> m_visible;
};

} // namespace veska
