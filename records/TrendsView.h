#pragma once

#include "core/LocalRecord.h"
#include "design/CanvasPage.h"

#include <vector>

class QComboBox;
class QLabel;

namespace veska {

class AppModel;
class Theme;
class Card;
class FileSaver;
class LazyColumn;
class ShareButton;

/// The trends page: what felt useful (the written summary and the readable private report to share),
/// the completed practices newest first (each opens the observation editor), a period of 7, 30 or 90
/// days and the daily average rating of each entry type over it. Follows the model's records; the
/// period stays as picked.
class TrendsView : public CanvasPage {
    Q_OBJECT

public:
    /// `saver` writes "Save as text…" files; without one that choice is disabled.
    TrendsView(AppModel& model, Theme& theme, FileSaver* saver, QWidget* parent = nullptr);

    /// The period in days.
    int days() const { return m_days; }
    void setDays(int days);

    QLabel* summaryLabel() const { return m_summary; }
    ShareButton* shareButton() const { return m_share; }
    /// The completion links, made as they scroll into view.
    LazyColumn* completionList() const { return m_completions; }
    /// The completions in list order.
    const std::vector<LocalRecord>& completions() const { return m_completionRecords; }
    QComboBox* daysField() const { return m_daysField; }
    /// The cards of "stress", "sleep" and "headache", in that order.
    const std::vector<Card*>& typeCards() const { return m_typeCards; }

Q_SIGNALS:
    /// The summary was made again from the model's records: once for each change of them, never for a
    /// draw or a show of the page.
    void summaryRefreshed();

private:
    void refresh();
    void refreshTrends();
    QWidget* completionLink(std::size_t index, QWidget* parent);

    AppModel& m_model;
    Theme& m_theme;
    int m_days;
    QLabel* m_summary = nullptr;
    ShareButton* m_share = nullptr;
    LazyColumn* m_completions = nullptr;
    std::vector<LocalRecord> m_completionRecords;
    QComboBox* m_daysField = nullptr;
    std::vector<Card*> m_typeCards;
    std::vector<QWidget*> m_typeRows;
};

} // namespace veska
