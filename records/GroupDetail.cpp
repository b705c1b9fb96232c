/*
 * Shows one stored group, a routine or a collection, and lets the person rename, reorder, trim and
 * play it. The page keeps the record's id and looks the record up anew for each refresh and edit.
 * A refresh throws the whole body away and builds it again from the stored payload, carrying over
 * the focus and the number of rows already made. Edits change a copy of the payload and save it
 * through the model, whose change signals lead back to the refresh. The name field sits outside
 * the body, so a refresh does not disturb what is being typed.
 */
#include "records/GroupDetail.h"

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "core/VeskaError.h"
#include "design/Card.h"
#include "design/ChipStrip.h"
#include "design/ChipToggle.h"
#include "design/ClampedLabel.h"
#include "design/EmptyState.h"
#include "design/Eyebrow.h"
#include "design/IconBadge.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/Icons.h"
#include "design/LazyColumn.h"
#include "design/MetaChips.h"
#include "design/Navigator.h"
#include "design/PaintedButton.h"
#include "design/RoundIcon.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "design/logic/Look.h"
#include "records/RecordsLook.h"
#include "records/RoutineStepEditor.h"
#include "records/logic/GroupLogic.h"
#include "session/PlayerModel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

namespace veska {

namespace {

// Passed to GroupLogic::name for both the page title and the name field, so the two agree.
const QString defaultName = QStringLiteral("My routine");

/// The prefix of a row's focus keys, so focus comes back to the same control of the same row.
QString rowKey(qsizetype position)
{
    // The position is the key, not the entry's id, so an entry listed twice still has distinct
    // keys. The remove button of the third row gets "2/removeButton".
    return QString::number(position) + QLatin1Char('/');
}

/// The entry's position, counted from 1, in a small accent circle.
class PositionBadge : public QWidget {
public:
    PositionBadge(Theme& theme, qsizetype position, QWidget* parent)
        : QWidget(parent), m_theme(theme), m_text(QString::number(position + 1))
    {
        setFixedSize(26, 26);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette p = m_theme.palette();
        painter.setPen(Qt::NoPen);
        painter.setBrush(p.accentColor);
        painter.drawEllipse(QRectF(rect()));
        painter.setPen(p.onAccentColor);
        painter.setFont(Typography::font(TextStyle::Footnote, this, QFont::DemiBold));
        painter.drawText(rect(), Qt::AlignCenter, m_text);
    }

private:
    Theme& m_theme;
    QString m_text;
};

/// The link to a practice's own page: its method badge, its title and its facts.
class PracticeLink : public PaintedButton {
public:
    PracticeLink(Theme& theme, const Practice& practice, QWidget* parent)
        : PaintedButton(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("practiceLink"));
        setAccessibleName(practice.title);
        setCursor(Qt::PointingHandCursor);
        // The badge, title and facts keep the colours of this moment. A theme change reaches them
        // because the page rebuilds its body on Theme::changed.
        const Palette p = theme.palette();
        auto* row = new QHBoxLayout(this);
        row->setContentsMargins(4, 4, 4, 4);
        row->setSpacing(12);
        auto* badge = new IconBadge(Look::methodIcon(practice.method), 42, p.accentColor, this);
        row->addWidget(badge);
        auto* column = new QVBoxLayout;
        column->setSpacing(6);
        auto* title = new ClampedLabel(practice.title, 2, this);
        title->setFont(Typography::font(TextStyle::Headline, this));
        // Both roles are set because a child of a button takes over the button's background role,
        // and its text is then drawn with ButtonText instead of WindowText.
        QPalette text = title->palette();
        text.setColor(QPalette::WindowText, Theme::primary(p));
        text.setColor(QPalette::ButtonText, Theme::primary(p));
        title->setPalette(text);
        column->addWidget(title);
        auto* facts = new MetaChips(practice, Theme::secondary(p), this);
        column->addWidget(facts, 0, Qt::AlignLeft);
        row->addLayout(column, 1);
        // Mouse events pass through the children, so pressing or hovering anywhere on the row acts
        // on the link itself.
        for (QWidget* child :
             {static_cast<QWidget*>(badge), static_cast<QWidget*>(title), static_cast<QWidget*>(facts)}) {
            child->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    }

    // The hints come from the layout, so the link grows with its title and facts.
    QSize sizeHint() const override { return layout()->sizeHint(); }
    QSize minimumSizeHint() const override { return layout()->minimumSize(); }

protected:
    void paintEvent(QPaintEvent*) override
    {
        // The children paint themselves; what is left is the focus ring, whose outline lies one
        // pixel inside the edge so that its stroke is not cut off.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath outline;
        outline.addRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 8, 8);
        paintFocusRing(painter, outline, m_theme.palette().accentColor);
    }

private:
    Theme& m_theme;
};

/// The step editor's link: the sliders symbol in the accent colour on a raised 38-point circle.
class StepEditorLink : public PaintedButton {
public:
    StepEditorLink(Theme& theme, QWidget* parent) : PaintedButton(parent), m_theme(theme)
    {
        setObjectName(QStringLiteral("stepEditorLink"));
        setAccessibleName(QStringLiteral("Duration, guidance and sound"));
        setToolTip(QStringLiteral("Duration, guidance and sound"));
        setCursor(Qt::PointingHandCursor);
        setFixedSize(38, 38);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette p = m_theme.palette();
        const QRectF circle(0, 0, 38, 38);
        painter.setPen(Qt::NoPen);
        painter.setBrush(p.raisedColor);
        painter.drawEllipse(circle);
        // The symbol takes 40% of the circle: 15.2 wide, starting (38 - 15.2) / 2 = 11.4 from the
        // left and top.
        const double side = 38 * 0.4;
        Icons::draw(painter, QRectF((38 - side) / 2, (38 - side) / 2, side, side),
                    QStringLiteral("slider.horizontal.3"), p.accentColor, IconWeight::Medium);
        QPainterPath ring;
        ring.addEllipse(circle.adjusted(1, 1, -1, -1));
        paintFocusRing(painter, ring, p.accentColor);
    }

private:
    Theme& m_theme;
};

} // namespace

// The base class starts with the "unavailable" title; the refresh at the end of the constructor
// puts in the real one if the record exists.
GroupDetail::GroupDetail(AppModel& model, PlayerModel& player, Theme& theme, const QString& recordID,
                         GroupLinks links, QWidget* parent)
    : CanvasPage(theme, GroupLogic::unavailable, QStringLiteral("Collection"), parent), m_model(model),
      m_player(player), m_theme(theme), m_recordID(recordID), m_links(std::move(links))
{
    setObjectName(QStringLiteral("groupDetailPage"));

    // Made once and kept for the life of the page. Inside the rebuilt body, the typed text and the
    // cursor would be lost whenever any record changed.
    m_nameRow = new QWidget(this);
    auto* nameLayout = new QHBoxLayout(m_nameRow);
    nameLayout->setContentsMargins(0, 0, 0, 0);
    nameLayout->setSpacing(8);
    m_name = new QLineEdit(m_nameRow);
    m_name->setObjectName(QStringLiteral("nameField"));
    m_name->setPlaceholderText(QStringLiteral("Name"));
    m_name->setAccessibleName(QStringLiteral("Name"));
    nameLayout->addWidget(m_name, 1);
    m_saveName =
        new RoundIcon(theme, QStringLiteral("check"), QStringLiteral("Save name"), 38, false, m_nameRow);
    m_saveName->setObjectName(QStringLiteral("saveNameButton"));
    connect(m_saveName, &QAbstractButton::clicked, this, &GroupDetail::rename);
    // Return goes through the button, so both ways of saving the name end in the same rename.
    connect(m_name, &QLineEdit::returnPressed, m_saveName, &QAbstractButton::click);
    nameLayout->addWidget(m_saveName);
    m_nameRow->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    addContent(m_nameRow);

    // A fixed place for the replaceable body: each new body goes into this holder, which keeps it
    // between the name row and the stretch.
    m_bodyHolder = new QWidget(this);
    m_bodyHolder->setObjectName(QStringLiteral("groupBody"));
    auto* holder = new QVBoxLayout(m_bodyHolder);
    holder->setContentsMargins(0, 0, 0, 0);
    holder->setSpacing(0);
    m_bodyHolder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    addContent(m_bodyHolder);
    addStretch();

    connect(&model, &AppModel::recordsChanged, this, &GroupDetail::refresh);
    connect(&model, &AppModel::practicesChanged, this, &GroupDetail::refresh);
    connect(&theme, &Theme::changed, this, &GroupDetail::refresh);
    // Play is enabled or disabled while the body is built, so a change of the player's practice
    // has to rebuild it too.
    connect(&player, &PlayerModel::practiceChanged, this, &GroupDetail::refresh);
    // Has to come last, as it uses the name row and the body holder made above.
    refresh();
}

const LocalRecord* GroupDetail::record() const
{
    // The result is null when no live record has this id, so callers check it each time. It is
    // looked up again for each use and not stored.
    return GroupLogic::liveRecord(m_model.records(), m_recordID);
}

void GroupDetail::refresh()
{
    // The focus key and the row count are read before the old body is retired, because both come
    // from its widgets.
    const QString focus = m_body ? RecordsLook::focusKey(this, m_body) : QString();
    const std::size_t built = m_entries ? m_entries->builtCount() : 0;
    if (m_body) {
        // A refresh can be reached from a signal of a control inside this very body, such as the
        // sleep switch, so the old widgets have to outlive the current call.
        RecordsLook::retire(m_body);
        m_body = nullptr;
    }
    // These all point into the old body. They are cleared up front because the new body may not
    // set them again: a collection has no Play, chips or switch, an empty group has no entry list,
    // and a filled one has no empty state.
    m_rows.clear();
    m_entries = nullptr;
    m_rowTail = nullptr;
    m_play = nullptr;
    m_auto = m_ask = nullptr;
    m_sleep = nullptr;
    m_empty = nullptr;
    m_add = nullptr;

    const LocalRecord* group = record();
    setTitle(group ? GroupLogic::name(group->payload, defaultName) : GroupLogic::unavailable);
    setSubtitle(group && group->kind == RecordKind::routine ? QStringLiteral("Routine")
                                                            : QStringLiteral("Collection"));
    // A screen reader names the page after the group rather than after its kind.
    setPageName(title());
    m_nameRow->setVisible(group != nullptr);
    // Without a record the page keeps just its "unavailable" title and no body. m_body stays null,
    // which the next refresh allows for.
    if (!group) {
        return;
    }
    // Play starts from this copy, so it plays the routine as it was last drawn.
    m_drawnPayload = group->payload;
    buildBody(*group, built);
    // Needs the finished body, including the rows built again, since the control that had the
    // focus may sit in any of them.
    RecordsLook::restoreFocus(m_body, focus);
}

void GroupDetail::buildBody(const LocalRecord& group, std::size_t keepBuilt)
{
    const QStringList ids = GroupLogic::idList(group.payload);
    // Kept as a member because rows are also made long after this call, when the list is scrolled.
    // It must be set before buildEntries.
    m_drawnIds = ids;
    m_drawnRoutine = group.kind == RecordKind::routine;
    m_body = new QWidget(m_bodyHolder);
    auto* column = new QVBoxLayout(m_body);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(18);
    // The tab order is strung together afresh for each body, starting from the last control that
    // survives a refresh. The builders below run from top to bottom, so Tab follows what is seen.
    m_tabTail = m_saveName;
    if (group.kind == RecordKind::routine) {
        buildPlay(*column, ids);
        buildTransition(*column, group);
        buildSleep(*column, group);
    }
    buildEntries(*column, ids, keepBuilt);
    buildAdd(*column);
    m_bodyHolder->layout()->addWidget(m_body);
}

void GroupDetail::chain(QWidget* control)
{
    // Places the control directly after the current tail, so controls have to be passed in the
    // order Tab should visit them.
    setTabOrder(m_tabTail, control);
    m_tabTail = control;
}

void GroupDetail::buildPlay(QVBoxLayout& column, const QStringList& ids)
{
    const Palette p = m_theme.palette();
    m_play = new QPushButton(QStringLiteral("Play"), m_body);
    m_play->setObjectName(QStringLiteral("playButton"));
    m_play->setAccessibleName(QStringLiteral("Play"));
    m_play->setCursor(Qt::PointingHandCursor);
    m_play->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The padding rule comes after the shared style, so it wins where both set the same property.
    m_play->setStyleSheet(RecordsLook::prominentStyle(p) +
                          QStringLiteral("QPushButton { padding-top: 10px; padding-bottom: 10px; }"));
    m_play->setIcon(
        Icons::icon(QStringLiteral("play.fill"), p.onAccentColor, IconWeight::Semibold, 32, 0, 16));
    // Off while the player already has a practice, and off for a routine without entries.
    m_play->setEnabled(!m_player.practice().has_value() && !ids.isEmpty());
    // The focus key lets a refresh find the new Play button when the old one had the focus.
    RecordsLook::setFocusKey(m_play, QStringLiteral("play"));
    connect(m_play, &QPushButton::clicked, this, &GroupDetail::play);
    column.addWidget(m_play);
    chain(m_play);
}

void GroupDetail::buildTransition(QVBoxLayout& column, const LocalRecord& group)
{
    column.addWidget(new Eyebrow(m_theme, QStringLiteral("Between practices"), m_body));
    auto* chips = new ChipStrip(m_body);
    const QString transition = GroupLogic::transition(group.payload);
    // Each chip compares the stored value on its own, so at most one is on, and a value other than
    // "auto" or "ask" would light neither.
    m_auto = new ChipToggle(m_theme, QStringLiteral("play"), QStringLiteral("Auto"), transition == "auto");
    m_auto->setObjectName(QStringLiteral("autoChip"));
    m_ask = new ChipToggle(m_theme, QStringLiteral("bell"), QStringLiteral("Ask me"), transition == "ask");
    m_ask->setObjectName(QStringLiteral("askChip"));
    RecordsLook::setFocusKey(m_auto, QStringLiteral("auto"));
    RecordsLook::setFocusKey(m_ask, QStringLiteral("ask"));
    connect(m_auto, &QAbstractButton::clicked, this, [this] { setTransition(QStringLiteral("auto")); });
    connect(m_ask, &QAbstractButton::clicked, this, [this] { setTransition(QStringLiteral("ask")); });
    chips->addChip(m_auto);
    chips->addChip(m_ask);
    column.addWidget(chips);
    // The chips are made without a parent, and setTabOrder works within one window, so they are
    // chained after the strip has them.
    chain(m_auto);
    chain(m_ask);
}

void GroupDetail::buildSleep(QVBoxLayout& column, const LocalRecord& group)
{
    const Palette p = m_theme.palette();
    m_sleep = new QCheckBox(QStringLiteral("Sleep mode"), m_body);
    m_sleep->setObjectName(QStringLiteral("sleepSwitch"));
    m_sleep->setAccessibleName(QStringLiteral("Sleep mode"));
    m_sleep->setIcon(Icons::icon(QStringLiteral("moon"), p.accentColor, IconWeight::Regular, 32));
    // The stored value is set before the signal is connected. The other way round, drawing a
    // routine with sleep mode on would itself trigger a save.
    m_sleep->setChecked(GroupLogic::sleepMode(group.payload));
    m_sleep->setStyleSheet(QStringLiteral("QCheckBox { color: %1; }").arg(Theme::primary(p).name()));
    RecordsLook::setFocusKey(m_sleep, QStringLiteral("sleep"));
    connect(m_sleep, &QCheckBox::toggled, this, &GroupDetail::setSleepMode);
    column.addWidget(m_sleep, 0, Qt::AlignLeft);
    chain(m_sleep);
}

void GroupDetail::buildEntries(QVBoxLayout& column, const QStringList& ids, std::size_t keepBuilt)
{
    // With no entries m_entries stays null, so the next refresh counts 0 built rows, and "Add
    // practices" follows the last control above in the tab order.
    if (ids.isEmpty()) {
        m_empty = new EmptyState(m_theme, QStringLiteral("plus"),
                                 QStringLiteral("Add practices from Explore"), m_body);
        m_empty->setObjectName(QStringLiteral("emptyState"));
        column.addWidget(m_empty);
        return;
    }
    // A routine may hold thousands of entries (a sync can bring any number): rows are made as they are
    // scrolled to, so the page opens at once and each row gets its full height.
    m_entries = new LazyColumn(18, m_body);
    m_entries->setObjectName(QStringLiteral("entryList"));
    // Rows continue the tab order from the last control above the list. This is set before setRows
    // because buildRow reads it as soon as a row is made.
    m_rowTail = m_tabTail;
    m_entries->setRows(std::size_t(ids.size()), [this](std::size_t index, QWidget* parent) {
        return buildRow(qsizetype(index), parent);
    });
    // Makes as many rows as were there before the refresh, so the focused row exists again. The
    // smaller count ends the loop when the list has shrunk: with 40 rows built and 39 entries
    // left, it stops at 39.
    while (m_entries->builtCount() < std::min(keepBuilt, m_entries->rowCount())) {
        m_entries->buildMore();
    }
    column.addWidget(m_entries);
    // "Add practices" is chained after the last row made so far; rows made later are slipped in
    // before it.
    m_tabTail = m_rowTail;
}

void GroupDetail::buildAdd(QVBoxLayout& column)
{
    m_add = new IconTile(m_theme, QStringLiteral("plus"), QStringLiteral("Add practices"), false,
                         std::nullopt, m_body);
    m_add->setObjectName(QStringLiteral("addPracticesTile"));
    RecordsLook::setFocusKey(m_add, QStringLiteral("add"));
    connect(m_add, &QAbstractButton::clicked, this, [this] {
        Navigator* navigator = Navigator::of(this);
        // Without a navigator or an explore page to open, the tile does nothing.
        if (navigator && m_links.explorePage) {
            navigator->push(m_links.explorePage());
        }
    });
    column.addWidget(m_add, 0, Qt::AlignLeft);
    chain(m_add);
}

QWidget* GroupDetail::buildRow(qsizetype position, QWidget* parent)
{
    Row row;
    auto* card = new Card(m_theme, parent);
    card->setObjectName(QStringLiteral("entryCard"));
    row.card = card;
    // The position counts from 0 within the ids last drawn, not within the rows made so far.
    const QString& id = m_drawnIds[position];
    // Null when the id matches no known practice. The row is still drawn, so the entry can be
    // moved or removed.
    const Practice* practice = GroupLogic::practiceOf(id, m_model.practices());
    // For position 2 this reads "3." and the title, or the raw id when the practice is unknown.
    // The title is filled in last, so a "%1" inside it stays as it is.
    const QString spoken = QStringLiteral("%1. %2").arg(position + 1).arg(practice ? practice->title : id);
    buildRowTitle(row, *card, position, practice, spoken);
    buildRowControls(row, *card, m_drawnRoutine, position, m_drawnIds.size(), practice, spoken);
    // Rows made later still come before "Add practices": each follows the last control of the row before.
    for (QWidget* control : {static_cast<QWidget*>(row.practiceLink), static_cast<QWidget*>(row.earlier),
                             static_cast<QWidget*>(row.later), static_cast<QWidget*>(row.stepEditor),
                             static_cast<QWidget*>(row.remove)}) {
        // The link is null for an unknown practice, and the step editor is null for that and for
        // any collection; the chain skips them.
        if (control) {
            // setTabOrder inserts the control right after the tail, ahead of whatever followed it,
            // which keeps "Add practices" behind rows made on scrolling.
            setTabOrder(m_rowTail, control);
            m_rowTail = control;
        }
    }
    m_rows.push_back(row);
    return card;
}

void GroupDetail::buildRowTitle(Row& row, Card& card, qsizetype position, const Practice* practice,
                                const QString& spoken)
{
    const Palette p = m_theme.palette();
    const QString key = rowKey(position);
    auto* first = new QWidget(&card);
    auto* firstLayout = new QHBoxLayout(first);
    firstLayout->setContentsMargins(0, 0, 0, 0);
    firstLayout->setSpacing(12);
    firstLayout->addWidget(new PositionBadge(m_theme, position, first), 0, Qt::AlignVCenter);
    if (practice) {
        auto* link = new PracticeLink(m_theme, *practice, first);
        // The accessible name stays the bare title; the description adds the position, which tells
        // apart two entries of the same practice.
        link->setAccessibleDescription(spoken);
        RecordsLook::setFocusKey(link, key + QStringLiteral("practice"));
        // The click uses its own copy, since the pointer leads into the model's practices and
        // these may change before the click.
        const Practice shown = *practice;
        connect(link, &QAbstractButton::clicked, this, [this, shown] {
            Navigator* navigator = Navigator::of(this);
            if (navigator && m_links.practicePage) {
                navigator->push(m_links.practicePage(shown));
            }
        });
        firstLayout->addWidget(link, 1);
        row.practiceLink = link;
    } else {
        // An unknown practice has no page to open, so a plain chip takes the place of the link.
        auto* chip =
            new IconChip(QStringLiteral("close"), QStringLiteral("Unavailable"), Theme::secondary(p), first);
        chip->setObjectName(QStringLiteral("unavailableChip"));
        chip->setAccessibleDescription(spoken);
        firstLayout->addWidget(chip, 0, Qt::AlignVCenter);
        firstLayout->addStretch(1);
        row.unavailableChip = chip;
    }
    first->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card.addContent(first);
}

void GroupDetail::buildRowControls(Row& row, Card& card, bool routine, qsizetype position, qsizetype count,
                                   const Practice* practice, const QString& spoken)
{
    const QString key = rowKey(position);
    auto* second = new QWidget(&card);
    auto* secondLayout = new QHBoxLayout(second);
    secondLayout->setContentsMargins(0, 0, 0, 0);
    secondLayout->setSpacing(6);
    secondLayout->addStretch(1);
    auto addRound = [&](const QString& icon, const QString& label, const QString& name) {
        auto* button = new RoundIcon(m_theme, icon, label, 38, false, second);
        button->setObjectName(name);
        // The buttons have the same labels in every row, so the description says which entry they
        // act on.
        button->setAccessibleDescription(spoken);
        RecordsLook::setFocusKey(button, key + name);
        secondLayout->addWidget(button);
        return button;
    };
    row.earlier =
        addRound(QStringLiteral("up"), QStringLiteral("Move earlier"), QStringLiteral("moveEarlierButton"));
    // The first entry cannot go earlier and the last cannot go later. With a single entry both
    // conditions fail: 0 > 0 and 0 < 0.
    RecordsLook::dimWhenDisabled(row.earlier, position > 0, 0.35);
    connect(row.earlier, &QAbstractButton::clicked, this, [this, position] { move(position, -1); });
    row.later =
        addRound(QStringLiteral("down"), QStringLiteral("Move later"), QStringLiteral("moveLaterButton"));
    RecordsLook::dimWhenDisabled(row.later, position < count - 1, 0.35);
    connect(row.later, &QAbstractButton::clicked, this, [this, position] { move(position, +1); });
    // The step editor is given a practice, so the link needs a known one, and step settings are
    // offered for routines alone.
    if (routine && practice) {
        auto* editor = new StepEditorLink(m_theme, second);
        editor->setAccessibleDescription(spoken);
        RecordsLook::setFocusKey(editor, key + QStringLiteral("step"));
        const Practice shown = *practice;
        connect(editor, &QAbstractButton::clicked, this, [this, shown] {
            if (Navigator* navigator = Navigator::of(this)) {
                // The editor gets the record's id and the practice, not the row's position.
                navigator->push(new RoutineStepEditor(m_model, m_theme, m_recordID, shown));
            }
        });
        secondLayout->addWidget(editor);
        row.stepEditor = editor;
    }
    row.remove = addRound(QStringLiteral("trash"), QStringLiteral("Remove"), QStringLiteral("removeButton"));
    // The position is fixed when the row is made; a change of the records rebuilds the rows with
    // new ones.
    connect(row.remove, &QAbstractButton::clicked, this, [this, position] { remove(position); });
    second->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    card.addContent(second);
}

void GroupDetail::save(const LocalRecord& group, const Payload& payload)
{
    // Saving under the group's own kind and id writes to this same record.
    m_model.save(group.kind, payload, group.id);
}

void GroupDetail::rename()
{
    const LocalRecord* group = record();
    if (!group) {
        return;
    }
    // A copy is taken because the pointer leads into the model's records, which the save below
    // changes. The other edits do the same.
    const LocalRecord copy = *group;
    const QString typed = m_name->text();
    // The lambda refers to local variables, so it relies on attempt running it before returning.
    m_model.attempt([&] {
        // Thrown inside attempt, so a name with a problem is handled the same way as a refused
        // save.
        if (const auto problem = GroupLogic::nameProblem(typed)) {
            throw VeskaError(*problem);
        }
        // Starting from the whole stored payload keeps every other key, including those this page
        // knows nothing about.
        Payload payload = copy.payload;
        payload[PayloadKey::name] = JSONValue(typed);
        save(copy, payload);
    });
}

void GroupDetail::setTransition(const QString& transition)
{
    const LocalRecord* group = record();
    if (!group) {
        return;
    }
    const LocalRecord copy = *group;
    m_model.attempt([&] {
        Payload payload = copy.payload;
        payload[PayloadKey::transition] = JSONValue(transition);
        save(copy, payload);
    });
}

void GroupDetail::setSleepMode(bool on)
{
    const LocalRecord* group = record();
    if (!group) {
        return;
    }
    const LocalRecord copy = *group;
    m_model.attempt([&] {
        Payload payload = copy.payload;
        payload[PayloadKey::sleepMode] = JSONValue(on);
        save(copy, payload);
    });
    // A refused save leaves the switch showing what is stored.
    if (m_sleep &&
        m_sleep->isChecked() != GroupLogic::sleepMode(record() ? record()->payload.get() : Payload{})) {
        // Rebuilding draws the switch from the stored value. The check for null above is needed
        // because the save may already have led to a refresh that cleared or replaced the switch.
        refresh();
    }
}

void GroupDetail::move(qsizetype position, int step)
{
    const LocalRecord* group = record();
    if (!group) {
        return;
    }
    const LocalRecord copy = *group;
    // An empty result means there is nothing to change, so nothing is saved.
    if (const auto payload = GroupLogic::moved(copy.payload, position, step)) {
        m_model.attempt([&] { save(copy, *payload); });
    }
}

void GroupDetail::remove(qsizetype position)
{
    const LocalRecord* group = record();
    if (!group) {
        return;
    }
    const LocalRecord copy = *group;
    // The entry is named by position, not id, so the right one of two equal entries is taken out.
    if (const auto payload = GroupLogic::removed(copy.payload, position)) {
        m_model.attempt([&] { save(copy, *payload); });
    }
}

QCoro::Task<void> GroupDetail::playWork(PlayerModel* player, Payload payload)
{
    // Player and payload arrive by value because a coroutine keeps copies of its parameters, while
    // the captures of a lambda go away with the lambda. Nothing here touches the page, which may
    // be closed while the routine plays.
    co_await player->playRoutine(std::move(payload));
}

void GroupDetail::play()
{
    PlayerModel* player = &m_player;
    const Payload payload = m_drawnPayload;
    // The lambda captures the player and a copy of the payload but not the page, so the work does
    // not depend on the page staying open.
    m_model.run([player, payload] { return playWork(player, payload); });
}

void GroupDetail::showEvent(QShowEvent* event)
{
    CanvasPage::showEvent(event);
    // Spontaneous events come from the window system, for instance when the window is restored.
    // Refilling the name then would wipe out unsaved typing.
    if (event->spontaneous()) {
        return;
    }
    // Filled each time the page is shown again (coming back from the step editor, say), never while
    // the person may be typing in it.
    const LocalRecord* group = record();
    m_name->setText(group ? GroupLogic::name(group->payload, defaultName) : QString());
    // Cleared on first use, so coming back to the page does not pull the focus to the name again.
    if (m_focusOnShow) {
        m_focusOnShow = false;
        m_name->setFocus(Qt::OtherFocusReason);
    }
}

} // namespace veska
