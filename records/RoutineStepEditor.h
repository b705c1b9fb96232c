#pragma once

#include "core/Catalog.h"
#include "design/CanvasPage.h"
#include "records/logic/StepLogic.h"

#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

namespace veska {

class AppModel;
class ClampedLabel;
class Theme;

/// The form that sets how one practice plays inside one routine: "Duration (30–7200 seconds)",
/// "Sound volume (0–100)", "Guidance" and "Background sound". It loads the routine's stored entry each
/// time it is shown (a stored choice that is none of a picker's options selects nothing and is written
/// back unchanged); "Save step" checks the numbers, writes the practice's entry whole in
/// `AppModel::attempt` and goes back. A refusal ("Use 30–7200 seconds and volume 0–100.", or "Group
/// unavailable" for a routine deleted meanwhile) becomes the model's message and keeps the form open.
class RoutineStepEditor : public CanvasPage {
    Q_OBJECT

public:
    RoutineStepEditor(AppModel& model, Theme& theme, const QString& recordID, const Practice& practice,
                      QWidget* parent = nullptr);

    QString recordID() const { return m_recordID; }
    const Practice& practice() const { return m_practice; }

    /// Fills the form from the stored entry.
    void load();
    /// "Save step".
    void save();
    /// The four texts as they stand.
    StepLogic::Form form() const;

    QLineEdit* secondsField() const { return m_seconds; }
    QLineEdit* volumeField() const { return m_volume; }
    QComboBox* guidancePicker() const { return m_voice; }
    QComboBox* soundPicker() const { return m_sound; }
    QPushButton* saveButton() const { return m_save; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void restyle();
    static void select(QComboBox* picker, const QString& value, QString& held);

    AppModel& m_model;
    Theme& m_theme;
    QString m_recordID;
    Practice m_practice;
    ClampedLabel* m_title = nullptr;
    QLineEdit* m_seconds = nullptr;
    QLineEdit* m_volume = nullptr;
    QComboBox* m_voice = nullptr;
    QComboBox* m_sound = nullptr;
    QPushButton* m_save = nullptr;
    // What a picker stands for while it shows no option: a stored value outside its list.
    QString m_voiceValue;
    QString m_soundValue;
};

} // namespace veska
