/*
 * Shows the learning content as a column of programmes that fold open, followed by book cards. The
 * heading and the m_body container are made once; rebuild() empties and refills the container
 * whenever the learning content, the practices or the records change, while a theme change only
 * runs restyle(). Because the widgets are replaced each time, the open programmes are carried over
 * in m_open and the keyboard focus by key. The buttons write through saveDay() and
 * toggleBookmark(), which go through the model, and the page catches up by its signals.
 */
#include "records/LearnView.h"

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "design/Card.h"
#include "design/Navigator.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "records/LibraryLook.h"
#include "records/RecordsLook.h"
#include "records/logic/LibraryRules.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace veska {

namespace {

// Without a style the label keeps the font that LibraryLook::label gave it.
QLabel* textLabel(const QString& text, QWidget* parent, std::optional<TextStyle> style = std::nullopt,
                  LibraryLook::Tone tone = LibraryLook::Tone::Primary)
{
    auto* label = LibraryLook::label(text, parent, tone);
    if (style) {
        label->setFont(Typography::font(*style, parent));
    }
    return label;
}

} // namespace

LearnView::LearnView(AppModel& model, Theme& theme, LibraryLinks links, QWidget* parent)
    : CanvasPage(theme, QStringLiteral("Discover & learn."), QStringLiteral("Learn"), parent), m_model(model),
      m_theme(theme), m_links(std::move(links))
{
    setObjectName(QStringLiteral("learnPage"));
    auto* heading = textLabel(QStringLiteral("Flexible programmes"), this, TextStyle::Title2);
    heading->setObjectName(QStringLiteral("programmesHeading"));
    addContent(heading);
    m_body = new QWidget(this);
    auto* layout = new QVBoxLayout(m_body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    addContent(m_body);
    addStretch();

    // All three signals need a full rebuild: learning supplies the texts, practices decide which
    // books offer "Try a practice", and records decide the bookmark labels.
    connect(&model, &AppModel::learningChanged, this, &LearnView::rebuild);
    connect(&model, &AppModel::practicesChanged, this, &LearnView::rebuild);
    connect(&model, &AppModel::recordsChanged, this, &LearnView::rebuild);
    connect(&theme, &Theme::changed, this, [this] { restyle(); });
    rebuild();
}

// The order matters: focus and open states are read from the old widgets before these go, and
// restored once the new ones exist.
void LearnView::rebuild()
{
    const QString focus = RecordsLook::focusKey(this, m_body);
    // Keep which disclosures were open while the page is shown.
    for (size_t i = 0; i < m_disclosures.size() && i < m_open.size(); ++i) {
        m_open[i] = m_disclosures[i]->isChecked();
    }
    auto* layout = static_cast<QVBoxLayout*>(m_body->layout());
    // takeAt() hands over the layout item, and deleting that item leaves its widget alive, so the
    // widget is retired separately.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* w = item->widget()) {
            RecordsLook::retire(w);
        }
        delete item;
    }
    // These point at retired widgets. m_disclosures must also be empty before the loop below,
    // since buildProgramme() takes its size as the position of the next programme.
    m_disclosures.clear();
    m_books.clear();

    const Learning& learning = m_model.learning();
    auto* note = textLabel(learning.methodNote.value_or(QString()), m_body);
    note->setObjectName(QStringLiteral("methodNote"));
    layout->addWidget(note);
    const std::vector<Programme> programmes = learning.programmes.value_or(std::vector<Programme>{});
    // Added programmes start closed, and states beyond a shorter list are dropped. Has to come
    // before buildProgramme(), which reads m_open.
    m_open.resize(programmes.size(), false);
    for (const Programme& programme : programmes) {
        layout->addWidget(buildProgramme(programme, m_body));
    }
    for (const Book& book : learning.books) {
        QWidget* card = buildBook(book, m_body);
        m_books.push_back(card);
        layout->addWidget(card);
    }
    // New widgets have no theme colours from the last pass, so styling follows the build.
    restyle();
    RecordsLook::restoreFocus(m_body, focus);
}

// The toggles get their sheet after the general pass, so this one is what they end up with. With
// the border removed, the underline is what marks keyboard focus.
void LearnView::restyle()
{
    LibraryLook::restyle(m_theme, this);
    const Palette p = m_theme.palette();
    const QString style =
        QStringLiteral("QToolButton { color: %1; border: none; background: transparent; padding: 4px 0; }"
                       "QToolButton:focus { text-decoration: underline; }")
            .arg(Theme::primary(p).name());
    for (QToolButton* toggle : m_disclosures) {
        toggle->setStyleSheet(style);
    }
}

// Makes one programme: a checkable toggle above a block with the description and a card for each
// day. Must be called in list order, as its place is worked out from the toggles made so far.
QWidget* LearnView::buildProgramme(const Programme& programme, QWidget* parent)
{
    auto* group = new QWidget(parent);
    auto* layout = new QVBoxLayout(group);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toggle = new QToolButton(group);
    toggle->setObjectName(QStringLiteral("programme_") + programme.id);
    toggle->setText(RecordsLook::buttonText(programme.title));
    toggle->setAccessibleName(programme.title);
    toggle->setAccessibleDescription(QStringLiteral("Programme of %1 days").arg(programme.days.size()));
    toggle->setCheckable(true);
    toggle->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    toggle->setAutoRaise(true);
    toggle->setFocusPolicy(Qt::StrongFocus);
    toggle->setFont(Typography::font(TextStyle::Headline, group));
    // The key is built from the programme's id, so it is the same after a rebuild and focus can
    // return to the new toggle.
    RecordsLook::setFocusKey(toggle, toggle->objectName());
    layout->addWidget(toggle);

    auto* content = new QWidget(group);
    auto* inner = new QVBoxLayout(content);
    inner->setContentsMargins(16, 0, 0, 0);
    inner->setSpacing(10);
    inner->addWidget(textLabel(programme.description, content));
    for (int position = 0; position < int(programme.days.size()); ++position) {
        const ProgrammeDay& day = programme.days[size_t(position)];
        auto* card = new Card(m_theme, content);
        // Positions count from 0 but are shown from 1: position 0 reads "Day 1: ..." and its
        // button ends in "_1", while saveDay() still gets 0. The title is filled in last, so a
        // "%1" inside it stays as text.
        const QString heading = QStringLiteral("Day %1: %2").arg(position + 1).arg(day.title);
        card->addContent(textLabel(heading, card, TextStyle::Headline));
        card->addContent(textLabel(day.reflection, card));
        auto* save = LibraryLook::button(QStringLiteral("Save this day as a routine"), card,
                                         LibraryLook::Button::Prominent);
        save->setObjectName(QStringLiteral("saveDay_%1_%2").arg(programme.id).arg(position + 1));
        save->setAccessibleDescription(heading);
        RecordsLook::setFocusKey(save, save->objectName());
        // Captures the whole programme by value, so the click does not depend on the list it was
        // built from.
        connect(save, &QPushButton::clicked, this,
                [this, programme, position] { saveDay(programme, position); });
        card->addContent(save, Qt::AlignLeft);
        inner->addWidget(card);
    }
    layout->addWidget(content);

    // The toggles so far give this programme's index: the third one finds two and reads m_open[2].
    // Its own toggle may only be appended after this.
    const size_t index = m_disclosures.size();
    const bool open = index < m_open.size() && m_open[index];
    // Set before toggled is connected, so the handler does not run yet; arrow and visibility are
    // therefore set by hand to match.
    toggle->setChecked(open);
    toggle->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    content->setVisible(open);
    connect(toggle, &QToolButton::toggled, content, [toggle, content](bool on) {
        toggle->setArrowType(on ? Qt::DownArrow : Qt::RightArrow);
        content->setVisible(on);
    });
    m_disclosures.push_back(toggle);
    return group;
}

// Makes one book's card. The bookmark button is there for any book, the other two only when their
// condition holds.
QWidget* LearnView::buildBook(const Book& book, QWidget* parent)
{
    auto* card = new Card(m_theme, parent);
    card->setObjectName(QStringLiteral("book_") + book.id);
    card->addContent(textLabel(book.title, card, TextStyle::Title2));
    card->addContent(
        textLabel(book.author + QStringLiteral(" · ") + book.category, card, TextStyle::Caption));
    card->addContent(textLabel(book.summary, card));
    for (const QString& takeaway : book.takeaways) {
        card->addContent(textLabel(QStringLiteral("• ") + takeaway, card));
    }
    card->addContent(textLabel(book.note, card, TextStyle::Footnote, LibraryLook::Tone::Secondary));

    auto* actions = new QWidget(card);
    auto* row = new QHBoxLayout(actions);
    row->setContentsMargins(0, 0, 0, 0);
    if (LibraryRules::publisherLinkAllowed(book.source)) {
        auto* link = LibraryLook::button(QStringLiteral("Publisher page"), actions);
        link->setObjectName(QStringLiteral("publisher"));
        link->setAccessibleDescription(book.title);
        const QUrl url(book.source);
        connect(link, &QPushButton::clicked, this, [this, url] {
            // The callback is optional; without it the click does nothing.
            if (m_links.openUrl) {
                m_links.openUrl(url);
            }
        });
        row->addWidget(link);
    }
    // Read when the card is built. The label flips because a change of records rebuilds the page.
    const bool marked = LibraryRules::bookmarkOf(m_model.records(), book.id).has_value();
    const QString label = marked ? QStringLiteral("Remove bookmark") : QStringLiteral("Bookmark");
    auto* bookmark = LibraryLook::button(label, actions);
    bookmark->setObjectName(QStringLiteral("bookmark"));
    bookmark->setAccessibleDescription(book.title);
    // Keyed by book, not by label, so focus stays on the button when "Bookmark" turns into "Remove
    // bookmark".
    RecordsLook::setFocusKey(bookmark, QStringLiteral("bookmark_") + book.id);
    connect(bookmark, &QPushButton::clicked, this, [this, book] { toggleBookmark(book); });
    row->addWidget(bookmark);
    // A book whose practice is not in the catalog gets no button; a later practicesChanged looks
    // again.
    if (const auto practice = LibraryRules::practiceById(m_model.practices(), book.practiceId)) {
        auto* tryIt = LibraryLook::button(QStringLiteral("Try a practice"), actions);
        tryIt->setObjectName(QStringLiteral("tryPractice"));
        tryIt->setAccessibleDescription(practice->title);
        RecordsLook::setFocusKey(tryIt, QStringLiteral("try_") + book.id);
        const Practice p = *practice;
        connect(tryIt, &QPushButton::clicked, this, [this, p] {
            // Looked up on the click, when the page has its place in the window. Both checks come
            // before the page is made, so none is created with nowhere to go.
            Navigator* navigator = Navigator::of(this);
            if (navigator && m_links.practicePage) {
                navigator->push(m_links.practicePage(p));
            }
        });
        row->addWidget(tryIt);
    }
    row->addStretch();
    card->addContent(actions);
    return card;
}

// Position counts from 0. Each call takes a new id, so saving the same day twice gives two
// routines. The message comes last: if building the payload or saving throws, it is not set.
void LearnView::saveDay(const Programme& programme, int position)
{
    m_model.attempt([&] {
        const Payload payload = LibraryRules::programmeDayPayload(programme, position, m_model.practices());
        m_model.save(RecordKind::routine, payload, AppModel::newID());
        m_model.setMessage(LibraryRules::daySaved);
    });
}

void LearnView::toggleBookmark(const Book& book)
{
    // Looks in the records again instead of going by the button's label, so the current state
    // decides. The return leaves only the lambda. The new record's id is derived from the book's
    // id, unlike the fresh one in saveDay().
    m_model.attempt([&] {
        if (const auto existing = LibraryRules::bookmarkOf(m_model.records(), book.id)) {
            m_model.deleteRecord(*existing);
            return;
        }
        m_model.save(RecordKind::bookmark, LibraryRules::bookmarkPayload(book.id),
                     LibraryRules::bookmarkId(book.id));
    });
}

} // namespace veska
