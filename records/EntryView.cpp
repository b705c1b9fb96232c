#include "records/EntryView.h"

#include "core/AppModel.h"
#include "core/Insights.h"
#include "core/RecordKinds.h"
#include "design/Card.h"
#include "design/Navigator.h"
#include "design/Slider.h"
#include "records/FormRows.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QSlider>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace veska {

EntryView::EntryView(AppModel& model, Theme& theme, std::optional<LocalRecord> record, QWidget* parent)
    : CanvasPage(theme, QStringLiteral("A moment to reflect."), QStringLiteral("New entry"), parent),
      m_model(model), m_theme(theme), m_record(std::move(record)),
      m_form(JournalRules::entryForm(m_record, model.clock()()))
{
    setObjectName(QStringLiteral("entryView"));
    auto* card = new Card(theme, this);
    card->setObjectName(QStringLiteral("entryCard"));
    buildType(*card);
    buildDate(*card);
    buildRating(*card);
    buildHours(*card);
    buildDetails(*card);
    buildNote(*card);
    buildSave(*card);
    addContent(card);
    addStretch();
    showHours();
}

void EntryView::buildType(Card& card)
{
    // A stored type outside the three shows no choice and is written back as it was.
    m_type = new QComboBox;
    m_type->setObjectName(QStringLiteral("typeField"));
    m_type->addItems(JournalRules::entryTypes());
    m_type->setCurrentIndex(int(JournalRules::entryTypes().indexOf(m_form.type)));
    connect(m_type, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0) {
            m_form.type = m_type->itemText(index);
            showHours();
        }
    });
    card.addContent(FormRows::labelled(QStringLiteral("Entry type"), m_type, &card));
}

void EntryView::buildDate(Card& card)
{
    // The edit's own floor is 1752-09-14, which would show an earlier stored day as that one while the
    // save writes the stored day; 100-01-01 is the lowest day it can show.
    m_date = new QDateEdit;
    m_date->setMinimumDate(QDate(100, 1, 1));
    m_date->setDate(m_form.date);
    m_date->setObjectName(QStringLiteral("dateField"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("yyyy-MM-dd"));
    connect(m_date, &QDateEdit::dateChanged, this, [this](QDate date) { m_form.date = date; });
    card.addContent(FormRows::labelled(QStringLiteral("Date"), m_date, &card));
}

void EntryView::buildRating(Card& card)
{
    // The form holds the rating apart from the slider: a slider clamps a stored 15 to 10 (and says so),
    // which would rewrite an entry the person never touched.
    m_ratingLabel = new QLabel(&card);
    m_ratingLabel->setObjectName(QStringLiteral("ratingLabel"));
    card.addContent(m_ratingLabel);
    m_rating = new Slider(Qt::Horizontal, &card);
    m_rating->setObjectName(QStringLiteral("ratingSlider"));
    m_rating->setRange(0, 10);
    m_rating->setSingleStep(1);
    m_rating->setPageStep(1);
    {
        const QSignalBlocker quiet(m_rating);
        m_rating->setValue(int(JournalRules::wholeRating(m_form.rating)));
    }
    connect(m_rating, &QSlider::valueChanged, this, [this](int value) {
        m_form.rating = value;
        showRating();
    });
    m_ratingLabel->setBuddy(m_rating);
    card.addContent(m_rating);
    showRating();
}

void EntryView::buildHours(Card& card)
{
    // Shown only while the type is exactly "sleep"; what was typed stays for a switch back.
    m_hours = new QLineEdit(m_form.hours);
    m_hours->setObjectName(QStringLiteral("hoursField"));
    // Follows the text however it changes: accessibility sets text without an edit signal.
    connect(m_hours, &QLineEdit::textChanged, this, [this](const QString& text) { m_form.hours = text; });
    m_hoursRow = FormRows::labelled(QStringLiteral("Sleep hours (optional)"), m_hours, &card);
    card.addContent(m_hoursRow);
}

void EntryView::buildDetails(Card& card)
{
    // Behind a closed disclosure.
    m_detailsToggle = new QToolButton(&card);
    m_detailsToggle->setObjectName(QStringLiteral("detailsToggle"));
    m_detailsToggle->setText(QStringLiteral("Optional sleep / headache details"));
    m_detailsToggle->setAccessibleName(m_detailsToggle->text());
    m_detailsToggle->setCheckable(true);
    m_detailsToggle->setChecked(false);
    m_detailsToggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_detailsToggle->setArrowType(Qt::RightArrow);
    m_detailsToggle->setAutoRaise(true);
    m_detailsToggle->setFocusPolicy(Qt::StrongFocus);
    card.addContent(m_detailsToggle);
    m_details = new QWidget(&card);
    m_details->setObjectName(QStringLiteral("detailsPanel"));
    auto* detailColumn = new QVBoxLayout(m_details);
    detailColumn->setContentsMargins(0, 0, 0, 0);
    detailColumn->setSpacing(8);
    for (const QString& key : Insights::detailKeys()) {
        QLineEdit* field = detailField(key);
        detailColumn->addWidget(FormRows::labelled(JournalRules::detailLabel(key), field, m_details));
        m_detailFields.push_back(field);
    }
    m_details->setVisible(false);
    connect(m_detailsToggle, &QToolButton::toggled, this, [this](bool open) {
        m_details->setVisible(open);
        m_detailsToggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    });
    card.addContent(m_details);
}

QLineEdit* EntryView::detailField(const QString& key)
{
    const auto it = m_form.context.find(key);
    auto* field = new QLineEdit(it == m_form.context.end() ? QString() : it->second);
    field->setObjectName(key + QStringLiteral("Field"));
    connect(field, &QLineEdit::textChanged, this, [this, key, field](const QString& text) {
        JournalRules::setDetail(m_form, key, text);
        const QString& kept = m_form.context[key];
        if (kept != text) {
            const int cursor = std::min(field->cursorPosition(), int(kept.size()));
            const QSignalBlocker refill(field);
            field->setText(kept);
            field->setCursorPosition(cursor);
        }
    });
    return field;
}

void EntryView::buildNote(Card& card)
{
    // Tab leaves the editor, so the keyboard never gets stuck in it.
    m_note = new QPlainTextEdit;
    m_note->setObjectName(QStringLiteral("noteField"));
    m_note->setPlainText(m_form.note);
    // The editor's plain text turns a no-break space into a space and every line break into "\n", so
    // the note takes only what was edited, compared on the editor's raw text.
    m_shownNote = m_note->document()->toRawText();
    m_note->setAccessibleName(QStringLiteral("Note"));
    m_note->setMinimumHeight(160);
    m_note->setTabChangesFocus(true);
    connect(m_note, &QPlainTextEdit::textChanged, this, [this] {
        QString shown = m_note->document()->toRawText();
        m_form.note = JournalRules::editedNote(m_form.note, m_shownNote, shown);
        m_shownNote = std::move(shown);
    });
    card.addContent(FormRows::labelled(QStringLiteral("Note"), m_note, &card));
}

void EntryView::buildSave(Card& card)
{
    m_save = new QPushButton(QStringLiteral("Save entry"), &card);
    m_save->setObjectName(QStringLiteral("saveButton"));
    FormRows::stylePrimary(m_theme, m_save);
    connect(m_save, &QPushButton::clicked, this, [this] { m_model.attempt([this] { save(); }); });
    card.addContent(m_save);
}

void EntryView::save()
{
    JournalRules::validateEntry(m_form);
    const QString id = m_record ? m_record->id : AppModel::newID();
    m_model.save(RecordKind::journal, JournalRules::entryPayload(m_form), id);
    // A later save of this form (it stays open when nobody pops it) reuses the id.
    if (!m_record) {
        LocalRecord made;
        made.id = id;
        made.kind = RecordKind::journal;
        m_record = made;
    }
    Q_EMIT saved();
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->pop();
    }
}

void EntryView::showRating()
{
    m_ratingLabel->setText(QStringLiteral("Rating · %1/10").arg(JournalRules::wholeRating(m_form.rating)));
    m_rating->setAccessibleName(m_ratingLabel->text());
}

void EntryView::showHours()
{
    m_hoursRow->setVisible(m_form.type == JournalType::sleep);
}

void EntryView::showEvent(QShowEvent* event)
{
    CanvasPage::showEvent(event);
    if (!event->spontaneous() && !m_focused) {
        m_focused = true;
        m_type->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace veska
