/*
 * Shows the page of all routines or all collections, with a name field for new ones and, for
 * routines, template tiles. The model's records are the only source of the cards: actions save or
 * delete through AppModel, and its recordsChanged signal leads to rebuild, which replaces every
 * card and chains the keyboard order again. Changes of the catalog or of the player's practice
 * rebuild the cards too, since minutes and Play buttons depend on them. Card controls keep their
 * own copies of the record or its id, because the list they were made from is gone when they are
 * pressed. Opening a group or the other kind pushes a new page on the Navigator.
 */
#include "records/GroupsView.h"

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "core/VeskaError.h"
#include "design/Card.h"
#include "design/ChipStrip.h"
#include "design/ChipToggle.h"
#include "design/ClampedLabel.h"
#include "design/EmptyState.h"
#include "design/IconBadge.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/Icons.h"
#include "design/Navigator.h"
#include "design/PaintedButton.h"
#include "design/RoundIcon.h"
#include "design/SectionTitle.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "records/GroupDetail.h"
#include "records/RecordsLook.h"
#include "records/logic/GroupLogic.h"
#include "session/PlayerModel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace veska {

namespace {

/// The link of one group card: its name over its count and minutes. The whole face opens the detail.
class GroupLink : public PaintedButton {
public:
    GroupLink(Theme& theme, const QString& name, qsizetype count, qint64 minutes, QWidget* parent)
        : PaintedButton(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("groupLink"));
        setAccessibleName(name);
        // The description repeats in words what the two chips show, for example "3 practices, 25
        // min".
        setAccessibleDescription(QStringLiteral("%1 practices, %2 min").arg(count).arg(minutes));
        setCursor(Qt::PointingHandCursor);
        auto* column = new QVBoxLayout(this);
        column->setContentsMargins(4, 4, 4, 4);
        column->setSpacing(6);
        m_name = new ClampedLabel(name, 2, this);
        column->addWidget(m_name);
        auto* chips = new QHBoxLayout;
        chips->setSpacing(6);
        m_count = new IconChip(QStringLiteral("list"), QString::number(count), std::nullopt, this);
        m_count->setObjectName(QStringLiteral("countChip"));
        m_minutes =
            new IconChip(QStringLiteral("clock"), QStringLiteral("%1 min").arg(minutes), std::nullopt, this);
        m_minutes->setObjectName(QStringLiteral("minutesChip"));
        chips->addWidget(m_count);
        chips->addWidget(m_minutes);
        chips->addStretch(1);
        column->addLayout(chips);
        for (QWidget* child : {static_cast<QWidget*>(m_name), static_cast<QWidget*>(m_count),
                               static_cast<QWidget*>(m_minutes)}) {
            // The label and chips lie on top of the button; letting the mouse through them makes a
            // press anywhere on the face count as a press on the link.
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        restyle();
    }

    // Sets the colours and font that depend on the theme. The constructor calls it last, once the
    // label and chips exist; later calls come from GroupsView::restyle.
    void restyle()
    {
        const Palette p = m_theme.palette();
        m_name->setFont(Typography::font(TextStyle::Title3, this, QFont::DemiBold));
        QPalette text = m_name->palette();
        text.setColor(QPalette::WindowText, Theme::primary(p));
        text.setColor(QPalette::ButtonText, Theme::primary(p));
        m_name->setPalette(text);
        m_count->setTint(p.accentColor);
        m_minutes->setTint(p.accentColor);
        update();
    }

    // The link is as large as its layout of name and chips asks for, so a longer name can make the
    // card taller.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        // The outline is drawn one pixel inside the widget so that its edge is not cut off: a 200
        // by 60 link gets a ring from (1, 1) to (199, 59).
        outline.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        paintFocusRing(painter, outline, m_theme.palette().accentColor);
    }

private:
    Theme& m_theme;
    QLabel* m_name;
    IconChip* m_count;
    IconChip* m_minutes;
};

} // namespace

const std::vector<GroupsView::Template>& GroupsView::templates()
{
    // Built on the first call and kept, so references into the table stay valid for the life of
    // the program. It pairs icons and labels with routineTemplates() by index, which needs at
    // least two entries there, in the order morning, evening.
    static const std::vector<Template> table = [] {
        const auto& routines = routineTemplates();
        return std::vector<Template>{
            {QStringLiteral("sun"), QStringLiteral("Morning"), routines[0].name, routines[0].sessionIds},
            {QStringLiteral("moon"), QStringLiteral("Evening"), routines[1].name, routines[1].sessionIds}};
    }();
    return table;
}

// Any kind other than RecordKind::routine is treated as a collection, here and in isRoutine. The
// fixed parts are built once; only the cards are made again later.
GroupsView::GroupsView(AppModel& model, PlayerModel& player, Theme& theme, const QString& kind,
                       GroupLinks links, QWidget* parent)
    : CanvasPage(theme,
                 kind == RecordKind::routine ? QStringLiteral("Small rituals. Your way.")
                                             : QStringLiteral("Group what you love."),
                 kind == RecordKind::routine ? QStringLiteral("Your daily rhythm")
                                             : QStringLiteral("Collections"),
                 parent),
      m_model(model), m_player(player), m_theme(theme), m_kind(kind), m_links(std::move(links))
{
    setObjectName(isRoutine() ? QStringLiteral("routinesPage") : QStringLiteral("collectionsPage"));
    setPageName(isRoutine() ? QStringLiteral("Routines") : QStringLiteral("Collections"));

    // 1. The link to the other kind's page.
    auto* strip = new ChipStrip(this);
    m_kindLink = new ChipToggle(theme, QStringLiteral("list"),
                                isRoutine() ? QStringLiteral("Collections") : QStringLiteral("Routines"));
    m_kindLink->setObjectName(QStringLiteral("kindLink"));
    m_kindLink->setChoice(false);
    connect(m_kindLink, &QAbstractButton::clicked, this, &GroupsView::openOtherKind);
    strip->addChip(m_kindLink);
    addContent(strip);

    // 2. The create row.
    auto* createRow = new QWidget(this);
    auto* createLayout = new QHBoxLayout(createRow);
    createLayout->setContentsMargins(0, 0, 0, 0);
    createLayout->setSpacing(8);
    m_name = new QLineEdit(createRow);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setPlaceholderText(QStringLiteral("Name"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    m_name->setClearButtonEnabled(false);
    createLayout->addWidget(m_name, 1);
    m_new = new QPushButton(QStringLiteral("New"), createRow);
    m_new->setObjectName(QStringLiteral("newButton"));
    m_new->setAccessibleName(QStringLiteral("New"));
    m_new->setCursor(Qt::PointingHandCursor);
    // create reports a bad name by throwing, so it has to run inside attempt.
    connect(m_new, &QPushButton::clicked, this, [this] { m_model.attempt([this] { create(); }); });
    // Enter goes through the button's click, so both ways of creating share the same guarded path.
    connect(m_name, &QLineEdit::returnPressed, m_new, &QPushButton::click);
    createLayout->addWidget(m_new);
    createRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addContent(createRow);

    // 3-4. The empty state or the cards.
    m_empty = new EmptyState(
        theme, isRoutine() ? QStringLiteral("routine") : QStringLiteral("list"),
        isRoutine() ? QStringLiteral("No routine yet") : QStringLiteral("No collection yet"), this);
    m_empty->setObjectName(QStringLiteral("emptyState"));
    addContent(m_empty);
    m_list = new QWidget(this);
    m_list->setObjectName(QStringLiteral("groupList"));
    auto* listLayout = new QVBoxLayout(m_list);
    listLayout->setContentsMargins(0, 0, 0, 0);
    listLayout->setSpacing(12);
    m_list->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addContent(m_list);

    // 5. The templates.
    if (isRoutine()) {
        addContent(new SectionTitle(theme, QStringLiteral("Templates"), this));
        auto* tiles = new QWidget(this);
        auto* tileRow = new QHBoxLayout(tiles);
        tileRow->setContentsMargins(0, 0, 0, 0);
        tileRow->setSpacing(10);
        for (const Template& t : templates()) {
            auto* tile = new IconTile(theme, t.icon, t.label, false, QString(), tiles);
            tile->setObjectName(QStringLiteral("templateTile"));
            const QString label = t.label;
            connect(tile, &QAbstractButton::clicked, this,
                    [this, label] { m_model.attempt([&] { addTemplate(label); }); });
            tileRow->addWidget(tile, 1);
            m_templates.push_back(tile);
        }
        tiles->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        addContent(tiles);
    }
    addStretch();

    // This is the fixed start of the keyboard order; rebuild continues it from m_new.
    setTabOrder(m_kindLink, m_name);
    setTabOrder(m_name, m_new);

    connect(&model, &AppModel::recordsChanged, this, &GroupsView::rebuild);
    // A card's minutes are worked out from the catalog, so a new catalog needs new cards as well
    // as new tile texts.
    connect(&model, &AppModel::practicesChanged, this, &GroupsView::rebuild);
    connect(&model, &AppModel::practicesChanged, this, &GroupsView::refreshTemplates);
    // Whether Play is enabled is decided when a card is built, so a practice being loaded or
    // unloaded has to rebuild the cards.
    connect(&player, &PlayerModel::practiceChanged, this, &GroupsView::rebuild);
    connect(&theme, &Theme::changed, this, &GroupsView::restyle);
    // No rows exist yet, so this first call styles only the New button; each GroupLink styles
    // itself when made.
    restyle();
    refreshTemplates();
    rebuild();
}

bool GroupsView::isRoutine() const
{
    return m_kind == RecordKind::routine;
}

void GroupsView::restyle()
{
    const Palette p = m_theme.palette();
    m_new->setStyleSheet(RecordsLook::prominentStyle(p));
    m_new->setIcon(Icons::icon(QStringLiteral("plus"), p.onAccentColor, IconWeight::Semibold, 32, 0, 14));
    for (const Row& row : m_rows) {
        // The cast holds because buildRow puts nothing but a GroupLink in row.link.
        static_cast<GroupLink*>(row.link)->restyle();
    }
}

void GroupsView::refreshTemplates()
{
    for (std::size_t i = 0; i < m_templates.size(); ++i) {
        // The tiles were added in the order of templates(), so one index serves both lists.
        const qint64 minutes = GroupLogic::minutes(templates()[i].sessionIds, m_model.practices());
        m_templates[i]->setExtra(QStringLiteral("%1 min").arg(minutes));
    }
}

// Makes all cards again from the model's current records, keeping the keyboard focus on the same
// control of the same group where it still exists.
void GroupsView::rebuild()
{
    // Has to be read before the old cards are retired, while the focused control can still be
    // found.
    const QString focus = RecordsLook::focusKey(this, m_list);
    for (const Row& row : m_rows) {
        // A card's own Duplicate button can lead here from inside its click, so the old cards are
        // handed to retire and not deleted on the spot.
        RecordsLook::retire(row.card);
    }
    m_rows.clear();
    const auto groups = m_model.recordsOfKind(m_kind);
    m_empty->setVisible(groups.empty());
    // The order runs from New through each card and on to the templates. With one empty routine
    // and one filled routine it is New, link, Duplicate, Delete, then link, Play, Duplicate,
    // Delete, then the tiles.
    QWidget* previous = m_new;
    for (const LocalRecord& group : groups) {
        Row row = buildRow(group);
        m_list->layout()->addWidget(row.card);
        for (QWidget* control : {static_cast<QWidget*>(row.link), static_cast<QWidget*>(row.play),
                                 static_cast<QWidget*>(row.duplicate), static_cast<QWidget*>(row.remove)}) {
            // Play is missing for collections and for empty routines; the chain then passes from
            // the link straight to Duplicate.
            if (control) {
                setTabOrder(previous, control);
                previous = control;
            }
        }
        m_rows.push_back(row);
    }
    // The tiles outlive a rebuild, but the control before them may be new, so they are linked
    // again each time.
    if (!m_templates.empty()) {
        for (IconTile* tile : m_templates) {
            setTabOrder(previous, tile);
            previous = tile;
        }
    }
    // Comes last, because the control with the remembered key exists only once the new cards are
    // built.
    RecordsLook::restoreFocus(m_list, focus);
}

// Builds one card and returns its controls; the caller puts it in the list and in the keyboard
// order.
GroupsView::Row GroupsView::buildRow(const LocalRecord& group)
{
    Row row;
    row.recordID = group.id;
    auto* card = new Card(m_theme, m_list);
    card->setObjectName(QStringLiteral("groupCard"));
    row.card = card;
    auto* line = new QWidget(card);
    auto* layout = new QHBoxLayout(line);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const Palette p = m_theme.palette();
    layout->addWidget(new IconBadge(isRoutine() ? QStringLiteral("routine") : QStringLiteral("list"), 48,
                                    p.accentColor, line));

    const QString name = GroupLogic::name(group.payload, isRoutine() ? QStringLiteral("My routine")
                                                                     : QStringLiteral("My collection"));
    const qsizetype count = GroupLogic::count(group.payload);
    const qint64 minutes = GroupLogic::minutes(GroupLogic::idList(group.payload), m_model.practices());
    auto* link = new GroupLink(m_theme, name, count, minutes, line);
    // The group's id plus a suffix for the control names the same control across rebuilds, so the
    // focus can return to it even when the cards change places.
    RecordsLook::setFocusKey(link, group.id + QStringLiteral("/link"));
    // Only the id is kept, because GroupDetail looks the record up itself.
    const QString id = group.id;
    connect(link, &QAbstractButton::clicked, this, [this, id] { openDetail(id); });
    layout->addWidget(link, 1);
    row.link = link;

    // A routine without entries gets no Play button at all, while one that cannot start right now
    // gets a disabled one.
    if (isRoutine() && count > 0) {
        row.play =
            new RoundIcon(m_theme, QStringLiteral("play"), QStringLiteral("Play routine"), 44, true, line);
        row.play->setObjectName(QStringLiteral("playRoutineButton"));
        // Enabled only while the player holds no practice.
        RecordsLook::dimWhenDisabled(row.play, !m_player.practice().has_value(), 0.35);
        row.play->setAccessibleDescription(name);
        RecordsLook::setFocusKey(row.play, group.id + QStringLiteral("/play"));
        connect(row.play, &QAbstractButton::clicked, this, [this, group] { play(group); });
        layout->addWidget(row.play);
    }
    row.duplicate =
        new RoundIcon(m_theme, QStringLiteral("repeat"), QStringLiteral("Duplicate"), 38, false, line);
    row.duplicate->setObjectName(QStringLiteral("duplicateButton"));
    row.duplicate->setAccessibleDescription(name);
    RecordsLook::setFocusKey(row.duplicate, group.id + QStringLiteral("/duplicate"));
    connect(row.duplicate, &QAbstractButton::clicked, this,
            [this, group] { m_model.attempt([&] { duplicate(group); }); });
    layout->addWidget(row.duplicate);
    row.remove = new RoundIcon(m_theme, QStringLiteral("trash"), QStringLiteral("Delete"), 38, false, line);
    row.remove->setObjectName(QStringLiteral("deleteButton"));
    row.remove->setAccessibleDescription(name);
    RecordsLook::setFocusKey(row.remove, group.id + QStringLiteral("/delete"));
    connect(row.remove, &QAbstractButton::clicked, this, [this, group] { askDelete(group); });
    layout->addWidget(row.remove);
    card->addContent(line);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    return row;
}

// Saves a new, empty group under the typed name. It throws VeskaError with the problem's text when
// the name is refused, so callers need to go through attempt.
void GroupsView::create()
{
    const QString typed = m_name->text();
    if (const auto problem = GroupLogic::nameProblem(typed)) {
        throw VeskaError(*problem);
    }
    m_model.save(
        m_kind,
        Payload{{PayloadKey::name, JSONValue(typed)}, {PayloadKey::sessionIds, JSONValue(JSONArray{})}},
        AppModel::newID());
    // Reached only when the save has not thrown; after a refusal or a failed save the typed name
    // stays in the field to be corrected.
    m_name->clear();
}

// Saves a new routine from the template with this label; a label not in the table saves nothing.
// Each press takes a new id, so pressing a tile twice gives two routines.
void GroupsView::addTemplate(const QString& label)
{
    for (const Template& t : templates()) {
        if (t.label != label) {
            continue;
        }
        JSONArray ids;
        for (const QString& id : t.sessionIds) {
            ids.push_back(JSONValue(id));
        }
        // The kind is fixed as routine and the stored name is the template's name, not the label
        // on the tile.
        m_model.save(RecordKind::routine,
                     Payload{{PayloadKey::name, JSONValue(t.name)},
                             {PayloadKey::sessionIds, JSONValue(std::move(ids))}},
                     AppModel::newID());
        return;
    }
}

// The whole payload is saved under a new id, so the copy has the same name and the same list, and
// later changes to either leave the other alone.
void GroupsView::duplicate(const LocalRecord& group)
{
    m_model.save(m_kind, group.payload, AppModel::newID());
}

void GroupsView::askDelete(const LocalRecord& group)
{
    // While a question is open, another request is ignored, so m_deleting cannot change to a
    // different group under it.
    if (m_confirmation) {
        return;
    }
    // The box is answered later, through signals, so the record has to be held until then.
    m_deleting = group;
    auto* box = new QMessageBox(this);
    box->setObjectName(QStringLiteral("deleteConfirmation"));
    box->setWindowTitle(QStringLiteral("Delete this group?"));
    box->setTextFormat(Qt::PlainText);
    box->setText(QStringLiteral("Delete this group?"));
    box->setIcon(QMessageBox::Warning);
    QPushButton* remove = box->addButton(QStringLiteral("Delete"), QMessageBox::DestructiveRole);
    remove->setObjectName(QStringLiteral("confirmDeleteButton"));
    QPushButton* cancel = box->addButton(QMessageBox::Cancel);
    // Cancel answers both Enter, as the box opens, and Escape, so deleting takes a deliberate
    // choice of the other button.
    box->setDefaultButton(cancel);
    box->setEscapeButton(cancel);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // buttonClicked comes before finished, so m_deleting is still set when confirmDelete reads it.
    connect(box, &QMessageBox::buttonClicked, this, [this, remove](QAbstractButton* clicked) {
        if (clicked == remove) {
            confirmDelete();
        }
    });
    // Closed any other way: nothing waits for the confirmation any more.
    connect(box, &QMessageBox::finished, this, [this] { m_deleting.reset(); });
    m_confirmation = box;
    // open returns at once and does not wait for the answer, unlike exec.
    box->open();
}

// Deletes the record held by askDelete, if there is one, and then lets go of it, so a second call
// deletes nothing.
void GroupsView::confirmDelete()
{
    if (m_deleting) {
        // The deletion works on its own copy and does not depend on m_deleting staying set while
        // the model reports the change.
        const LocalRecord group = *m_deleting;
        m_model.attempt([&] { m_model.deleteRecord(group); });
    }
    m_deleting.reset();
}

// Static and with its parameters by value: the coroutine keeps its own player pointer and payload
// while suspended and never touches the page, which may be closed by then.
QCoro::Task<void> GroupsView::playWork(PlayerModel* player, Payload payload)
{
    co_await player->playRoutine(std::move(payload));
}

void GroupsView::play(const LocalRecord& group)
{
    PlayerModel* player = &m_player;
    const Payload payload = group.payload;
    // The lambda given to run captures no page either. It only calls playWork, whose parameters
    // live in the coroutine itself, so nothing depends on the lambda's captures lasting until the
    // routine has started.
    m_model.run([player, payload] { return playWork(player, payload); });
}

void GroupsView::openDetail(const QString& recordID)
{
    // Without a Navigator around the page nothing is created and the press has no effect.
    if (Navigator* navigator = Navigator::of(this)) {
        navigator->push(new GroupDetail(m_model, m_player, m_theme, recordID, m_links));
    }
}

void GroupsView::openOtherKind()
{
    if (Navigator* navigator = Navigator::of(this)) {
        // A new page of the opposite kind is pushed each time, with the same links handed on so
        // that its details can open the outside pages too.
        navigator->push(new GroupsView(m_model, m_player, m_theme,
                                       isRoutine() ? RecordKind::collection : RecordKind::routine, m_links));
    }
}

void GroupsView::showEvent(QShowEvent* event)
{
    CanvasPage::showEvent(event);
    // A page pushed over another takes the focus, so that the keyboard starts on it; the root page
    // leaves it where the person is (the sidebar, usually).
    if (!event->spontaneous() && m_focusOnShow) {
        // Cleared before the root check, so the first ordinary show uses up the chance even when
        // the page is the root; coming back to the page later leaves the focus alone.
        m_focusOnShow = false;
        Navigator* navigator = Navigator::of(this);
        if (navigator && navigator->rootPage() != this) {
            m_name->setFocus(Qt::OtherFocusReason);
        }
    }
}

} // namespace veska
