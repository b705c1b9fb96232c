/*
 * Edits the before, after and usefulness values of one completion. The widgets write into `m_form`
 * as they change, `load` refills form and widgets from `m_record`, and `save` merges the form into
 * the record's payload and hands it to the model. The save button goes through `attempt` because
 * `save` can throw. The page's own copy of the record moves on only after the model's save has
 * returned.
 */
#include "records/ObservationView.h"

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "design/Card.h"
#include "design/Navigator.h"
#include "design/Typography.h"
#include "records/FormRows.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>

namespace veska {

ObservationView::ObservationView(AppModel& model, Theme& theme, LocalRecord record, QWidget* parent)
    : CanvasPage(theme, QString(), QString(), parent), m_model(model), m_theme(theme),
      m_record(std::move(record))
{
    setObjectName(QStringLiteral("observationView"));
    auto* card = new Card(theme, this);
    card->setObjectName(QStringLiteral("observationCard"));

    // Reads `m_record`, because the parameter `record` has already been moved from. The title is
    // set once here; `load` does not touch it.
    m_title = FormRows::plainLabel(JSONValue::payloadText(PayloadKey::title, {}, m_record.payload), card);
    m_title->setObjectName(QStringLiteral("titleLabel"));
    m_title->setFont(Typography::font(TextStyle::Title2, this, QFont::DemiBold));
    card->addContent(m_title);
    auto* note = FormRows::plainLabel(scaleNote, card);
    note->setForegroundRole(QPalette::PlaceholderText);
    card->addContent(note);

    m_before = new QLineEdit;
    m_before->setObjectName(QStringLiteral("beforeField"));
    // Both fields follow their text however it changes (accessibility sets text without an edit
    // signal); the refill from the record in `load` is not an edit.
    connect(m_before, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.before = text; });
    card->addContent(FormRows::labelled(QStringLiteral("Before"), m_before, card));
    m_after = new QLineEdit;
    m_after->setObjectName(QStringLiteral("afterField"));
    connect(m_after, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.after = text; });
    card->addContent(FormRows::labelled(QStringLiteral("After"), m_after, card));

    m_usefulness = new QComboBox;
    m_usefulness->setObjectName(QStringLiteral("usefulnessField"));
    for (const JournalRules::Usefulness& option : JournalRules::usefulnessOptions()) {
        m_usefulness->addItem(option.label, option.value);
    }
    // Only a pick by the person changes the value: a stored value outside the options stays.
    connect(m_usefulness, &QComboBox::activated, this,
            [this](int index) { m_form.helpfulness = m_usefulness->itemData(index).toString(); });
    card->addContent(FormRows::labelled(QStringLiteral("Usefulness"), m_usefulness, card));

    m_save = new QPushButton(QStringLiteral("Save observation"), card);
    m_save->setObjectName(QStringLiteral("saveButton"));
    FormRows::stylePrimary(theme, m_save);
    connect(m_save, &QPushButton::clicked, this, [this] { m_model.attempt([this] { save(); }); });
    card->addContent(m_save);

    addContent(card);
    addStretch();
}

void ObservationView::load()
{
    m_form = JournalRules::observationForm(m_record);
    const QSignalBlocker quietBefore(m_before);
    const QSignalBlocker quietAfter(m_after);
    m_before->setText(m_form.before);
    m_after->setText(m_form.after);
    // `findData` gives -1 for a stored value outside the options, which leaves the box without a
    // selection. `m_form.helpfulness` still holds that value, and `activated` is not emitted for a
    // change made in code, so a save passes it on as it was.
    m_usefulness->setCurrentIndex(m_usefulness->findData(m_form.helpfulness));
}

void ObservationView::save()
{
    // If this call or the model's save throws, `m_record` and the form stay as they are, and both
    // the signal and the step back are skipped.
    const Payload payload = JournalRules::applyObservation(m_record.payload, m_form);
    m_model.save(RecordKind::completion, payload, m_record.id);
    // `load` reads this copy and not the model, so without this line the next show would bring
    // back the values from before the save.
    m_record.payload = payload;
    Q_EMIT saved();
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->pop();
    }
}

void ObservationView::showEvent(QShowEvent* event)
{
    CanvasPage::showEvent(event);
    // A window coming back from the task bar sends a spontaneous show: what was typed stays.
    if (!event->spontaneous()) {
        load();
        m_before->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace veska
