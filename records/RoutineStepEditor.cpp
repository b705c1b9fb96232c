/*
 * Edits the settings one practice has within one routine. `load` has `StepLogic` read the entry
 * from the model's records and fills the form; `save` gathers the values with `form`, has
 * `StepLogic` build the new payload, and writes it through the model. Each picker is backed by a
 * held string, and that string, not the visible selection, is what gets saved. Code that changes a
 * picker therefore has to set its string as well, as `select` does.
 */
#include "records/RoutineStepEditor.h"

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "design/ClampedLabel.h"
#include "design/Navigator.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "records/RecordsLook.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace veska {

RoutineStepEditor::RoutineStepEditor(AppModel& model, Theme& theme, const QString& recordID,
                                     const Practice& practice, QWidget* parent)
    : CanvasPage(theme, QString(), QString(), parent), m_model(model), m_theme(theme), m_recordID(recordID),
      m_practice(practice)
{
    setObjectName(QStringLiteral("routineStepEditor"));
    m_title = new ClampedLabel(practice.title, 3, this);
    m_title->setObjectName(QStringLiteral("stepTitleLabel"));
    addContent(m_title);

    auto* form = new QWidget(this);
    auto* layout = new QFormLayout(form);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->setLabelAlignment(Qt::AlignLeft);
    // The fields have no validator, so the ranges in their labels are only a hint while typing. A
    // duration of "20" can be entered; it is refused on saving, being below 30.
    auto field = [&](const QString& label, const QString& name) {
        auto* edit = new QLineEdit(form);
        edit->setObjectName(name);
        edit->setAccessibleName(label);
        edit->setPlaceholderText(label);
        layout->addRow(label, edit);
        return edit;
    };
    m_seconds = field(QStringLiteral("Duration (30–7200 seconds)"), QStringLiteral("durationField"));
    m_volume = field(QStringLiteral("Sound volume (0–100)"), QStringLiteral("volumeField"));

    m_voice = new QComboBox(form);
    m_voice->setObjectName(QStringLiteral("guidancePicker"));
    m_voice->setAccessibleName(QStringLiteral("Guidance"));
    for (const StepLogic::VoiceChoice& choice : StepLogic::voiceChoices()) {
        m_voice->addItem(choice.label, choice.value);
    }
    layout->addRow(QStringLiteral("Guidance"), m_voice);
    m_sound = new QComboBox(form);
    m_sound->setObjectName(QStringLiteral("soundPicker"));
    m_sound->setAccessibleName(QStringLiteral("Background sound"));
    for (const QString& choice : StepLogic::soundChoices) {
        m_sound->addItem(choice, choice);
    }
    layout->addRow(QStringLiteral("Background sound"), m_sound);
    // A choice the person makes replaces whatever unknown value was held.
    connect(m_voice, &QComboBox::activated, this,
            [this] { m_voiceValue = m_voice->currentData().toString(); });
    connect(m_sound, &QComboBox::activated, this,
            [this] { m_soundValue = m_sound->currentData().toString(); });
    form->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addContent(form);

    m_save = new QPushButton(QStringLiteral("Save step"), this);
    m_save->setObjectName(QStringLiteral("saveStepButton"));
    m_save->setAccessibleName(QStringLiteral("Save step"));
    m_save->setCursor(Qt::PointingHandCursor);
    connect(m_save, &QPushButton::clicked, this, &RoutineStepEditor::save);
    // Enter in a text field clicks the button, so it takes the same path as the mouse and does
    // nothing while the button is disabled.
    connect(m_seconds, &QLineEdit::returnPressed, m_save, &QPushButton::click);
    connect(m_volume, &QLineEdit::returnPressed, m_save, &QPushButton::click);
    addContent(m_save);
    addStretch();

    // Each call starts from the widget the previous one ended with; the chain only comes out right
    // in this order.
    setTabOrder(m_seconds, m_volume);
    setTabOrder(m_volume, m_voice);
    setTabOrder(m_voice, m_sound);
    setTabOrder(m_sound, m_save);

    connect(&theme, &Theme::changed, this, &RoutineStepEditor::restyle);
    // The signal above reports later changes only, so the first styling is done by hand.
    restyle();
    // Fills the form before the first show, so that `form` already gives the stored values;
    // `showEvent` loads them again.
    load();
}

void RoutineStepEditor::restyle()
{
    const Palette p = m_theme.palette();
    m_title->setFont(Typography::font(TextStyle::Title2, this, QFont::DemiBold));
    QPalette text = m_title->palette();
    text.setColor(QPalette::WindowText, Theme::primary(p));
    m_title->setPalette(text);
    m_save->setStyleSheet(RecordsLook::prominentStyle(p));
}

void RoutineStepEditor::select(QComboBox* picker, const QString& value, QString& held)
{
    held = value;
    // For a value outside the list `findData` gives -1 and the picker shows nothing, while `held`
    // keeps the value. Setting the index in code does not emit `activated`, so the handlers cannot
    // overwrite `held` with an empty text.
    picker->setCurrentIndex(picker->findData(value));
}

void RoutineStepEditor::load()
{
    // Reads the model's current records on each call, so a change made to the routine elsewhere
    // shows up at the next load.
    const StepLogic::Form stored = StepLogic::load(m_model.records(), m_recordID, m_practice);
    m_seconds->setText(stored.seconds);
    m_volume->setText(stored.volume);
    select(m_voice, stored.voice, m_voiceValue);
    select(m_sound, stored.sound, m_soundValue);
}

StepLogic::Form RoutineStepEditor::form() const
{
    // The pickers' values come from the held strings, since `currentData` would be empty for a
    // picker without a selection.
    return StepLogic::Form{m_seconds->text(), m_volume->text(), m_voiceValue, m_soundValue};
}

void RoutineStepEditor::save()
{
    bool saved = false;
    m_model.attempt([&] {
        // Built from the records as they are at this moment, not as they were on loading, so a
        // routine deleted while the form was open is noticed here.
        const Payload payload = StepLogic::saved(m_model.records(), m_recordID, m_practice.id, form());
        m_model.save(RecordKind::routine, payload, m_recordID);
        // Last step of the callback: a throw from either call above leaves it false, and the form
        // then stays open with its text.
        saved = true;
    });
    if (saved) {
        if (Navigator* navigator = Navigator::of(this)) {
            navigator->pop();
        }
    }
}

void RoutineStepEditor::showEvent(QShowEvent* event)
{
    CanvasPage::showEvent(event);
    // A window restored from the task bar sends a spontaneous show, which must not wipe what was
    // typed. Any other show reloads the entry and drops unsaved input.
    if (!event->spontaneous()) {
        load();
        m_seconds->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace veska
