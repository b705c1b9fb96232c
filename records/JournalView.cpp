/*
 * Builds the journal page's fixed sections once and refills the parts that depend on the model.
 * refresh() picks the records that pass the filter and gives the list a row maker, which calls
 * entryCard() with an index into m_visible. That vector holds pointers into the model's records,
 * so it has to be renewed whenever they change, which the recordsChanged connection does. Card
 * buttons carry their own copy of the record. A delete runs through askToDelete(), the dialog's
 * finished signal and confirmDelete(), with m_deleting holding the entry in between.
 */
#include "records/JournalView.h"

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "design/Card.h"
#include "design/ChipStrip.h"
#include "design/ChipToggle.h"
#include "design/ClampedLabel.h"
#include "design/EmptyState.h"
#include "design/IconBadge.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/LazyColumn.h"
#include "design/Meter.h"
#include "design/Navigator.h"
#include "design/RoundIcon.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "records/EntryView.h"
#include "records/FormRows.h"
#include "records/TrendsView.h"
#include "records/logic/JournalRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

namespace veska {

// m_filter gets its value before the body runs, because each chip made below compares itself with
// it to decide whether it starts on.
JournalView::JournalView(AppModel& model, Theme& theme, FileSaver* saver, PageMaker settingsPage,
                         QWidget* parent)
    : CanvasPage(theme, QStringLiteral("Notice what helps."), QStringLiteral("Private journal"), parent),
      m_model(model), m_theme(theme), m_saver(saver), m_settingsPage(std::move(settingsPage)),
      m_filter(JournalRules::allTypes)
{
    setObjectName(QStringLiteral("journalView"));

    // 1. Where the records live.
    m_account = new IconChip(QStringLiteral("lock"), QString(), std::nullopt, this);
    m_account->setObjectName(QStringLiteral("accountChip"));
    addContent(m_account);
    // The chip was made with an empty label; this call gives it its first text and needs m_account
    // to exist.
    refreshAccount();

    // 2. The link tiles.
    auto* linkRow = new QWidget(this);
    linkRow->setObjectName(QStringLiteral("linkRow"));
    auto* linkLayout = new QHBoxLayout(linkRow);
    linkLayout->setContentsMargins(0, 0, 0, 0);
    linkLayout->setSpacing(10);
    const struct {
        const char* icon;
        const char* label;
    } links[] = {{"plus", "Add"}, {"chart", "Patterns"}, {"download", "Export"}};
    for (const auto& link : links) {
        auto* tile = new IconTile(theme, QString::fromUtf8(link.icon), QString::fromUtf8(link.label), false,
                                  std::nullopt, linkRow);
        linkLayout->addWidget(tile, 0, Qt::AlignVCenter);
        m_links.push_back(tile);
    }
    // The three handlers go by position in the array above: 0 is "Add", 1 is "Patterns", 2 is
    // "Export". A change of order there has to be made here too, or a tile opens the wrong page.
    connect(m_links[0], &QAbstractButton::clicked, this,
            [this] { push(new EntryView(m_model, m_theme, std::nullopt)); });
    connect(m_links[1], &QAbstractButton::clicked, this,
            [this] { push(new TrendsView(m_model, m_theme, m_saver)); });
    // Calling an empty std::function would throw, so without a page maker push() gets null and the
    // click does nothing.
    connect(m_links[2], &QAbstractButton::clicked, this,
            [this] { push(m_settingsPage ? m_settingsPage() : nullptr); });
    addContent(linkRow);

    // 3. The body map card goes here.
    m_bodyMapSlot = new QWidget(this);
    m_bodyMapSlot->setObjectName(QStringLiteral("bodyMapSlot"));
    auto* slotLayout = new QVBoxLayout(m_bodyMapSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    addContent(m_bodyMapSlot);

    // 4. The filter.
    auto* strip = new ChipStrip(this);
    strip->setObjectName(QStringLiteral("filterStrip"));
    for (const JournalRules::FilterChip& chip : JournalRules::filterChips()) {
        auto* toggle = new ChipToggle(theme, chip.icon, chip.label, chip.value == m_filter);
        // The handler keeps its own string, because the loop's reference is gone by the time the
        // chip is clicked.
        const QString value = chip.value;
        connect(toggle, &ChipToggle::clicked, this, [this, value] { setFilter(value); });
        strip->addChip(toggle);
        m_chips.push_back(toggle);
    }
    addContent(strip);

    // 5-6. The empty state or the entries.
    m_empty = new EmptyState(theme, QStringLiteral("journal"), QString(), this);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    addContent(m_empty);
    m_list = new LazyColumn(14, this);
    m_list->setObjectName(QStringLiteral("entryList"));
    addContent(m_list);
    addStretch();

    // Connected with this view as receiver, so both connections end with it. The direct refresh()
    // afterwards does the first fill, without waiting for a change in the model.
    connect(&model, &AppModel::recordsChanged, this, &JournalView::refresh);
    connect(&model, &AppModel::preferencesChanged, this, &JournalView::refreshAccount);
    refresh();
}

// Swaps the card in the slot; null just empties it. The old card is hidden at once, so it takes no
// room in the layout while its deferred deletion is pending. Adding the new one to the layout
// makes the slot its parent, and so its owner.
void JournalView::setBodyMap(QWidget* card)
{
    if (m_bodyMap) {
        m_bodyMap->hide();
        m_bodyMap->deleteLater();
    }
    m_bodyMap = card;
    if (card) {
        m_bodyMapSlot->layout()->addWidget(card);
    }
}

void JournalView::refreshAccount()
{
    const bool signedIn = m_model.signedIn();
    m_account->setIcon(signedIn ? QStringLiteral("sync") : QStringLiteral("lock"));
    m_account->setLabel(signedIn ? QStringLiteral("Account · sync optional")
                                 : QStringLiteral("Only on this device"));
}

// Relies on m_chips being in the same order as filterChips(), as the constructor fills it. Every
// chip is set again, not just the clicked one, so the previous choice goes off; a type that no
// chip has leaves them all off.
void JournalView::setFilter(const QString& type)
{
    m_filter = type;
    for (std::size_t i = 0; i < m_chips.size(); ++i) {
        m_chips[i]->setOn(JournalRules::filterChips()[i].value == type);
    }
    refresh();
}

void JournalView::refresh()
{
    // Points into the model's records, which stay as they are until the next change calls this again.
    m_visible = JournalRules::visibleEntries(m_model.records(), m_filter);
    // Tells an empty journal from a filter that matches nothing. With three entries, none of them
    // sleep, the sleep filter gives "Nothing in this view"; with no entries at all the line is "No
    // entries yet". A non-empty result settles it without the second search.
    const bool any = !m_visible.empty() || JournalRules::hasEntries(m_model.records());
    m_empty->setLine(any ? QStringLiteral("Nothing in this view") : QStringLiteral("No entries yet"));
    m_empty->setVisible(m_visible.empty());
    // m_visible must already be the new vector here, since the row maker looks up its index in it,
    // possibly much later when the row scrolls into view.
    m_list->setRows(m_visible.size(),
                    [this](std::size_t index, QWidget* parent) { return entryCard(index, parent); });
    m_list->setVisible(!m_visible.empty());
}

// Makes the card for one row: header, optional note, actions. The index must be below the count
// last given to the list. The card becomes a child of the parent passed in.
QWidget* JournalView::entryCard(std::size_t index, QWidget* parent)
{
    // A copy, not a reference: the edit and delete handlers below capture it and may run after the
    // pointer in m_visible has been replaced.
    const LocalRecord record = *m_visible[index];
    const Payload& payload = record.payload;
    const QString type = JSONValue::payloadText(PayloadKey::type, {}, payload);
    const QString note = JSONValue::payloadText(PayloadKey::note, {}, payload);
    const QString hours = JSONValue::payloadText(PayloadKey::hours, {}, payload);
    const qint64 rating = JournalRules::wholeRating(JSONValue::payloadNumber(PayloadKey::rating, payload));
    const QColor accent = m_theme.palette().accentColor;

    auto* card = new Card(m_theme, parent);
    card->setObjectName(QStringLiteral("entryCard"));
    card->setProperty("recordId", record.id);
    card->setAccessibleName(
        JournalRules::entrySpokenLabel(type, rating, JSONValue::payloadText(PayloadKey::date, {}, payload)));

    // 1. The header.
    auto* header = new QWidget(card);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->setSpacing(12);
    headerRow->addWidget(new IconBadge(JournalRules::typeIcon(type), 44, accent, header), 0,
                         Qt::AlignVCenter);
    auto* titleColumn = new QVBoxLayout;
    titleColumn->setSpacing(4);
    auto* typeLabel = new ClampedLabel(JournalRules::capitalised(type), 2, header);
    typeLabel->setObjectName(QStringLiteral("typeLabel"));
    typeLabel->setFont(Typography::font(TextStyle::Headline, parent));
    titleColumn->addWidget(typeLabel);
    auto* dateChip = new IconChip(
        QStringLiteral("calendar"),
        JournalRules::dateChip(JSONValue::payloadText(PayloadKey::date, {}, payload)), std::nullopt, header);
    dateChip->setObjectName(QStringLiteral("dateChip"));
    titleColumn->addWidget(dateChip, 0, Qt::AlignLeft);
    headerRow->addLayout(titleColumn);
    headerRow->addStretch(1);
    // Clamped while still 64 bits wide, so the cast to int cannot lose digits: 5000000000 becomes
    // 11 and -40 becomes -1. The label beside it shows the unclamped number.
    auto* meter = new Meter(m_theme, int(std::clamp<qint64>(rating, -1, 11)), header);
    headerRow->addWidget(meter, 0, Qt::AlignVCenter);
    auto* ratingLabel = new ClampedLabel(QString::number(rating), 1, header);
    ratingLabel->setObjectName(QStringLiteral("ratingLabel"));
    ratingLabel->setFont(Typography::font(TextStyle::Headline, parent));
    // Starts from the label's own palette, so only the text colour changes.
    QPalette ratingPalette = ratingLabel->palette();
    ratingPalette.setColor(QPalette::WindowText, accent);
    ratingLabel->setPalette(ratingPalette);
    headerRow->addWidget(ratingLabel, 0, Qt::AlignVCenter);
    card->addContent(header);

    // 2. The note, as plain text.
    if (!note.isEmpty()) {
        auto* noteLabel = new ClampedLabel(note, 4, card);
        noteLabel->setObjectName(QStringLiteral("noteLabel"));
        noteLabel->setForegroundRole(QPalette::PlaceholderText);
        noteLabel->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        card->addContent(noteLabel);
    }

    // 3. The actions.
    auto* actions = new QWidget(card);
    actions->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(6);
    // Both conditions count: a sleep entry with hours "7" shows "7 h", while a sleep entry without
    // hours, or another type that happens to carry hours, shows no chip.
    if (type == JournalType::sleep && !hours.isEmpty()) {
        auto* hoursChip =
            new IconChip(QStringLiteral("moon"), hours + QStringLiteral(" h"), std::nullopt, actions);
        hoursChip->setObjectName(QStringLiteral("hoursChip"));
        actionRow->addWidget(hoursChip, 0, Qt::AlignVCenter);
    }
    // The stretch keeps the two buttons at the far end whether or not the hours chip is there.
    actionRow->addStretch(1);
    auto* edit =
        new RoundIcon(m_theme, QStringLiteral("edit"), QStringLiteral("Edit entry"), 38, false, actions);
    edit->setObjectName(QStringLiteral("editButton"));
    connect(edit, &QAbstractButton::clicked, this,
            [this, record] { push(new EntryView(m_model, m_theme, record)); });
    actionRow->addWidget(edit);
    auto* remove =
        new RoundIcon(m_theme, QStringLiteral("trash"), QStringLiteral("Delete entry"), 38, false, actions);
    remove->setObjectName(QStringLiteral("deleteButton"));
    connect(remove, &QAbstractButton::clicked, this, [this, record] { askToDelete(record); });
    actionRow->addWidget(remove);
    card->addContent(actions);
    return card;
}

void JournalView::askToDelete(const LocalRecord& record)
{
    // One question at a time: while a dialog exists, a second request is dropped, so m_deleting
    // cannot change under the question already on screen.
    if (m_dialog) {
        return;
    }
    m_deleting = record;
    auto* box = new QMessageBox(QMessageBox::Warning, QStringLiteral("Delete this entry?"),
                                QStringLiteral("Delete this entry?"), QMessageBox::Cancel, this);
    box->setObjectName(QStringLiteral("deleteDialog"));
    box->setTextFormat(Qt::PlainText);
    QPushButton* confirm = box->addButton(QStringLiteral("Delete entry"), QMessageBox::DestructiveRole);
    confirm->setObjectName(QStringLiteral("confirmDeleteButton"));
    // Enter picks Cancel, so a delete takes a deliberate choice of the other button.
    box->setDefaultButton(QMessageBox::Cancel);
    // The box deletes itself after closing, and the QPointer m_dialog then turns null, which lets
    // askToDelete() open the next one.
    box->setAttribute(Qt::WA_DeleteOnClose);
    // The result code of finished is no reliable guide for a button added by hand, so the clicked
    // button itself is compared.
    connect(box, &QMessageBox::finished, this, [this, box, confirm] {
        if (box->clickedButton() == confirm) {
            confirmDelete();
        }
        // Cancel, Escape or closing the window: nothing waits any more.
        m_deleting.reset();
    });
    m_dialog = box;
    box->open();
}

QMessageBox* JournalView::deleteDialog() const
{
    return m_dialog.data();
}

void JournalView::confirmDelete()
{
    // Does nothing when no entry is waiting, so it can be called without a dialog. The local copy
    // keeps the record intact for the whole call, whatever happens to m_deleting meanwhile. The
    // lambda refers to that local, so attempt() has to run it before returning.
    if (m_deleting) {
        const LocalRecord record = *m_deleting;
        m_model.attempt([&] { m_model.deleteRecord(record); });
    }
    m_deleting.reset();
}

// Takes over a freshly made page. Without a navigator around this view nobody would own it, so it
// is deleted here.
void JournalView::push(QWidget* page)
{
    if (!page) {
        return;
    }
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->push(page);
    } else {
        delete page;
    }
}

} // namespace veska
