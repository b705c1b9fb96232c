#pragma once

#include "core/LocalRecord.h"
#include "design/CanvasPage.h"
#include "records/logic/JournalRules.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace veska {

class AppModel;
class Theme;

/// The observation editor of one completed practice: how stressed before and after (0–10, or blank)
/// and how useful it was. Each time the page comes into view (not when the window is merely restored)
/// the fields are filled from the record again. A save changes only those three keys; a refused one
/// leaves everything as typed, with the sentence in the model's message. After a save the page goes
/// back and says `saved`.
class ObservationView : public CanvasPage {
    Q_OBJECT

public:
    /// `record` is the completion as it was when the link to it was made.
    ObservationView(AppModel& model, Theme& theme, LocalRecord record, QWidget* parent = nullptr);

    /// Fills the fields from the record.
    void load();
    /// Validates and writes the record through the model; throws `VeskaError` on a refusal.
    void save();

    const JournalRules::ObservationForm& form() const { return m_form; }
    QLabel* titleLabel() const { return m_title; }
    QLineEdit* beforeField() const { return m_before; }
    QLineEdit* afterField() const { return m_after; }
    QComboBox* usefulnessField() const { return m_usefulness; }
    QPushButton* saveButton() const { return m_save; }

    static inline const QString scaleNote =
        QStringLiteral("Stress: 0 none, 10 highest. Leave unknown values blank. Before may be recalled.");

Q_SIGNALS:
    void saved();

protected:
    void showEvent(QShowEvent* event) override;

private:
    AppModel& m_model;
    Theme& m_theme;
    LocalRecord m_record;
    JournalRules::ObservationForm m_form;
    QLabel* m_title = nullptr;
    QLineEdit* m_before = nullptr;
    QLineEdit* m_after = nullptr;
    QComboBox* m_usefulness = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace veska
