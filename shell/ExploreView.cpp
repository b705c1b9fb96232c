/*
 * Keeps the page's filters in one CatalogFilter and shows what it lets through. Clicks and
 * keystrokes end in change(), which edits a copy, stores it if it differs and calls refresh().
 * refresh() writes the filter back into the controls, updates the count and hands the matching
 * practices to the grid. A changed catalog first rebuilds the method chips and then refreshes. The
 * constructor has to create the controls before its closing refresh(), which reads them through
 * their member pointers.
 */
#include "shell/ExploreView.h"

#include "core/AppModel.h"
#include "design/ChipRow.h"
#include "design/ChipToggle.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/Icons.h"
#include "design/RoundedShapes.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "design/logic/Look.h"
#include "shell/CardGrid.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace veska {

namespace {

/// The rounded search box: the magnifying glass and a frameless field on the surface colour.
class SearchBox : public QWidget {
public:
    SearchBox(Theme& theme, QLineEdit* field, QWidget* parent)
        : QWidget(parent), m_theme(theme), m_field(field)
    {
        auto* row = new QHBoxLayout(this);
        // The left margin is 12 + 15 + 6 = 33, which keeps the text clear of the glass that
        // paintEvent() draws from 12 to 27.
        row->setContentsMargins(12 + glassSide + 6, 12, 12, 12);
        // Adding the field to the row makes it a child of this box, whatever parent it was created
        // with, so both are destroyed together.
        row->addWidget(field);
        field->setFrame(false);
        field->setStyleSheet(
            QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }"));
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        // The box shows the field's focus as clearly as the tiles show theirs.
        field->installEventFilter(this);
        theme.repaintOnChange(this);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const Palette p = m_theme.palette();
        Shapes::fillRounded(painter, QRectF(rect()), 14, p.surfaceColor, p.lineColor);
        if (m_field->hasFocus()) {
            // A pen 2 wide is centred on its path, so the ring is inset by 1 to stay inside the
            // widget, and its radius drops from 14 to 13 to follow the fill.
            painter.setPen(QPen(Shapes::withOpacity(p.accentColor, 0.9), 2));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), 13, 13);
        }
        const QRectF glass(12, (height() - glassSide) / 2.0, glassSide, glassSide);
        Icons::draw(painter, glass, QStringLiteral("magnifyingglass"), Theme::secondary(p));
    }

    // Focus events go to the field and not to the box around it, so the ring would stay stale
    // without this. The event is only watched: the base class result lets it travel on to the
    // field.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            update();
        }
        return QWidget::eventFilter(watched, event);
    }

private:
    static constexpr double glassSide = 15;
    Theme& m_theme;
    QLineEdit* m_field;
};

} // namespace

// The filter is set from `goal` and `minutes` before any control exists, so the first refresh()
// already shows the page narrowed to them.
ExploreView::ExploreView(AppModel& model, PlayerModel& player, Theme& theme, const QString& goal,
                         qint64 minutes, QWidget* parent)
    : CanvasPage(theme, QStringLiteral("Find a little ease."), QStringLiteral("Explore"), parent),
      m_model(model), m_player(player), m_theme(theme), m_filter(CatalogFilter::opened(goal, minutes))
{
    // Goal tiles: four equal columns.
    auto* tiles = new QWidget(this);
    auto* tileGrid = new QGridLayout(tiles);
    tileGrid->setContentsMargins(0, 0, 0, 0);
    tileGrid->setHorizontalSpacing(10);
    tileGrid->setVerticalSpacing(10);
    int column = 0;
    for (const GoalChoice& choice : CatalogFilter::goalChoices()) {
        auto* tile = new IconTile(theme, choice.icon, choice.label, false, std::nullopt, tiles);
        tile->setAccessibleName(choice.accessibleLabel);
        tile->setChoice(true);
        tileGrid->addWidget(tile, 0, column);
        tileGrid->setColumnStretch(column, 1);
        ++column;
        // The handler runs long after the loop has ended, so it keeps its own copy of the key and
        // no reference to the loop variable.
        const QString key = choice.key;
        connect(tile, &QAbstractButton::clicked, this, [this, key] {
            change([&](CatalogFilter& f) { f.goal = CatalogFilter::toggledGoal(f.goal, key); });
        });
        m_goalTiles.push_back(tile);
    }
    addContent(tiles);

    // Search: every keystroke refilters; the text is used as typed.
    m_search = new QLineEdit(this);
    m_search->setPlaceholderText(QStringLiteral("Search"));
    m_search->setAccessibleName(QStringLiteral("Search"));
    // Set before the signal is connected: the handler leads to refresh(), which needs chips and a
    // grid that are created further down.
    m_search->setText(m_filter.query);
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        // refresh() may write the query into the field, which emits textChanged again. By then the
        // text equals the stored query, and the round ends here.
        if (text != m_filter.query) {
            change([&](CatalogFilter& f) { f.query = text; });
        }
    });
    addContent(new SearchBox(theme, m_search, this));

    // Method chips, rebuilt when the catalog brings other methods.
    m_methodStrip = new ChipRow(QStringLiteral("Method"), this);
    addContent(m_methodStrip);
    // Has to run before the first refresh(), which takes the front of m_methodChips without asking
    // whether there is one.
    rebuildMethodChips();

    // Length and media chips, then "Clear".
    auto* lengths = new ChipRow(QStringLiteral("Length and media"), this);
    for (const qint64 n : CatalogFilter::lengthChoices()) {
        auto* chip = new ChipToggle(theme, QStringLiteral("clock"), CatalogFilter::lengthLabel(n));
        chip->setAccessibleName(CatalogFilter::lengthSpokenLabel(n));
        // A length is set and not toggled: a click on the length already chosen gives an equal
        // filter, and change() stops there.
        connect(chip, &QAbstractButton::clicked, this,
                [this, n] { change([&](CatalogFilter& f) { f.minutes = n; }); });
        lengths->addChip(chip);
        m_lengthChips.push_back(chip);
    }
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::VLine);
    divider->setFrameShadow(QFrame::Plain);
    divider->setFixedHeight(24);
    // The colour is fixed in the style text, so the paletteChanged handler at the end of the
    // constructor has to write it again.
    divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.palette().lineColor.name()));
    lengths->addChip(divider);
    for (const MediaChoice& choice : CatalogFilter::mediaChoices()) {
        auto* chip = new ChipToggle(theme, choice.icon, choice.label);
        // "Sound" is a method as well: the name says which filter the chip belongs to.
        chip->setAccessibleName(QStringLiteral("Media: ") + choice.label);
        const QString key = choice.key;
        connect(chip, &QAbstractButton::clicked, this, [this, key] {
            change([&](CatalogFilter& f) { f.media = CatalogFilter::toggledMedia(f.media, key); });
        });
        lengths->addChip(chip);
        m_mediaChips.push_back(chip);
    }
    m_clearChip = new ChipToggle(theme, QStringLiteral("close"), QStringLiteral("Clear"));
    m_clearChip->setAccessibleName(QStringLiteral("Clear filters"));
    m_clearChip->setChoice(false);
    connect(m_clearChip, &QAbstractButton::clicked, this, &ExploreView::clear);
    lengths->addChip(m_clearChip);
    addContent(lengths);

    m_count = new IconChip(QStringLiteral("search"), QString());
    addContent(m_count);

    m_grid = new CardGrid(model, player, theme, {}, this);
    addContent(m_grid);
    addStretch();

    // The chips come first because refresh() pairs m_methods with m_methodChips by position and
    // marks the new chips.
    connect(&model, &AppModel::practicesChanged, this, [this] {
        rebuildMethodChips();
        refresh();
    });
    // With the divider as context the connection ends when the divider is destroyed, so the
    // handler never touches a dead frame.
    connect(&theme, &Theme::paletteChanged, divider, [divider, &theme] {
        divider->setStyleSheet(QStringLiteral("color: %1;").arg(theme.palette().lineColor.name()));
    });
    refresh();
}

// Computed afresh from the model on each call; nothing is cached that could fall behind the
// catalog.
std::vector<Practice> ExploreView::filtered() const
{
    return m_filter.filtered(m_model.practices());
}

void ExploreView::clear()
{
    change([](CatalogFilter& f) { f.clear(); });
}

// The one way the controls alter m_filter. An edit that changes nothing costs no refresh. The new
// filter is stored before refresh() runs, because refresh() reads m_filter and can set off the
// search field's handler. Typing "l" after "s" gives a copy with the query "sl", which differs, is
// stored and is shown.
void ExploreView::change(const std::function<void(CatalogFilter&)>& edit)
{
    CatalogFilter next = m_filter;
    edit(next);
    if (next == m_filter) {
        return;
    }
    m_filter = next;
    refresh();
}

void ExploreView::rebuildMethodChips()
{
    const QStringList methods = CatalogFilter::methodChoices(m_model.practices());
    // The first run must not stop here: with an empty catalog both lists are empty and equal, yet
    // the "All" chip still has to be made.
    if (!m_methodChips.empty() && methods == m_methods) {
        return;
    }
    m_methods = methods;
    m_methodStrip->clear();
    // Emptied together with the strip, so no pointer to a removed chip is left for refresh() to
    // use.
    m_methodChips.clear();
    auto* all = new ChipToggle(m_theme, QStringLiteral("leaf"), CatalogFilter::all);
    all->setAccessibleName(QStringLiteral("Method: ") + CatalogFilter::all);
    connect(all, &QAbstractButton::clicked, this,
            [this] { change([](CatalogFilter& f) { f.method = CatalogFilter::all; }); });
    m_methodStrip->addChip(all);
    m_methodChips.push_back(all);
    for (const QString& method : methods) {
        auto* chip = new ChipToggle(m_theme, Look::methodIcon(method), Look::methodLabel(method));
        chip->setAccessibleName(QStringLiteral("Method: ") + Look::methodLabel(method));
        connect(chip, &QAbstractButton::clicked, this, [this, method] {
            change([&](CatalogFilter& f) { f.method = CatalogFilter::toggledMethod(f.method, method); });
        });
        m_methodStrip->addChip(chip);
        m_methodChips.push_back(chip);
    }
}

// Shows m_filter and never edits it. Tiles and chips are matched to their choices by index, which
// holds because the constructor created them by walking the same lists in the same order.
void ExploreView::refresh()
{
    const auto& goals = CatalogFilter::goalChoices();
    for (std::size_t i = 0; i < m_goalTiles.size(); ++i) {
        m_goalTiles[i]->setOn(m_filter.goal == goals[i].key);
    }
    m_methodChips.front()->setOn(m_filter.method == CatalogFilter::all);
    for (int i = 0; i < m_methods.size(); ++i) {
        // Chip 0 is "All", so the chip of method i sits at i + 1: three methods make four chips,
        // and m_methods[2] belongs to the last.
        m_methodChips[std::size_t(i) + 1]->setOn(m_filter.method == m_methods[i]);
    }
    const auto& lengths = CatalogFilter::lengthChoices();
    for (std::size_t i = 0; i < m_lengthChips.size(); ++i) {
        m_lengthChips[i]->setOn(m_filter.minutes == lengths[i]);
    }
    const auto& media = CatalogFilter::mediaChoices();
    for (std::size_t i = 0; i < m_mediaChips.size(); ++i) {
        m_mediaChips[i]->setOn(m_filter.media == media[i].key);
    }
    m_clearChip->setVisible(m_filter.anyFilterSet());
    // QLineEdit::setText() moves the cursor to the end, which would disturb typing in the middle
    // of a word. The text therefore goes back only when it differs, as after clear().
    if (m_search->text() != m_filter.query) {
        m_search->setText(m_filter.query);
    }
    // One list serves both the count and the grid, so the two cannot disagree.
    const std::vector<Practice> shown = filtered();
    m_count->setLabel(CatalogFilter::countLabel(shown.size()));
    m_count->setAccessibleName(CatalogFilter::countSpokenLabel(shown.size()));
    m_grid->setItems(shown);
}

} // namespace veska
