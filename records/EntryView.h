#pragma once

#include "core/LocalRecord.h"
#include "design/CanvasPage.h"
#include "records/logic/JournalRules.h"

#include <optional>
#include <vector>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QSlider;
class QToolButton;

namespace veska {

class AppModel;
class Card;
class Theme;

/// The journal entry editor: type, day, rating, sleep hours (for sleep entries), eight optional
/// details, the note and "Save entry". Nothing is stored until a save succeeds; a refused save
/// leaves the form open as typed, with the sentence in the model's message. After a save the page
/// goes back (pops itself off its navigator) and says `saved`.
class EntryView : public CanvasPage {
    Q_OBJECT

public:
    /// `record` is the entry to edit; none for a new entry.
    EntryView(AppModel& model, Theme& theme, std::optional<LocalRecord> record, QWidget* parent = nullptr);

    const JournalRules::EntryForm& form() const { return m_form; }
    /// Validates and writes the entry through the model; throws `VeskaError` on a refusal.
    void save();

    QComboBox* typeField() const { return m_type; }
    QDateEdit* dateField() const { return m_date; }
    QLabel* ratingLabel() const { return m_ratingLabel; }
    QSlider* ratingSlider() const { return m_rating; }
    QLineEdit* hoursField() const { return m_hours; }
    QToolButton* detailsToggle() const { return m_detailsToggle; }
    QWidget* detailsPanel() const { return m_details; }
    /// One field per detail key, in the order of the keys.
    const std::vector<QLineEdit*>& detailFields() const { return m_detailFields; }
    QPlainTextEdit* noteField() const { return m_note; }
    QPushButton* saveButton() const { return m_save; }

Q_SIGNALS:
    void saved();

protected:
    void showEvent(QShowEvent* event) override;

private:
    // The form's sections, top to bottom.
    void buildType(Card& card);
    void buildDate(Card& card);
    void buildRating(Card& card);
    void buildHours(Card& card);
    void buildDetails(Card& card);
    QLineEdit* detailField(const QString& key);
    void buildNote(Card& card);
    void buildSave(Card& card);

    void showRating();
    void showHours();

    AppModel& m_model;
    Theme& m_theme;
    std::optional<LocalRecord> m_record;
    JournalRules::EntryForm m_form;
    QComboBox* m_type = nullptr;
    QDateEdit* m_date = nullptr;
    QLabel* m_ratingLabel = nullptr;
    QSlider* m_rating = nullptr;
    QWidget* m_hoursRow = nullptr;
    QLineEdit* m_hours = nullptr;
    QToolButton* m_detailsToggle = nullptr;
    QWidget* m_details = nullptr;
    std::vector<QLineEdit*> m_detailFields;
    QPlainTextEdit* m_note = nullptr;
    /// The note editor's raw text as last seen, to find what an edit changed.
    QString m_shownNote;
    QPushButton* m_save = nullptr;
    bool m_focused = false;
};

} // namespace veska
