/*
 * Lays out a row of link tiles that is made once, above two containers whose contents are thrown
 * away and made again whenever the model reports changed practices or records. The constructor
 * connects those signals and then fills the containers with one direct call to rebuild(). A click
 * on a mix tile goes to playMix(), which plays on the practice that the last rebuild() stored.
 * Page links are looked up and their pages built only at the click.
 */
#include "records/SavedView.h"

#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "design/ColumnGridLayout.h"
#include "design/EmptyState.h"
#include "design/IconTile.h"
#include "design/Navigator.h"
#include "design/SectionTitle.h"
#include "design/Theme.h"
#include "records/RecordsLook.h"
#include "records/logic/LibraryRules.h"
#include "session/PlayerModel.h"

#include <QAction>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace veska {

namespace {

// A free coroutine keeps its arguments in its own frame, so the practice and the mix live as long
// as the task does. `player` is a bare pointer and has to outlive the task.
QCoro::Task<void> playWork(PlayerModel* player, Practice practice, Payload mix)
{
    co_await player->start(std::move(practice), std::move(mix));
}

} // namespace

SavedView::SavedView(AppModel& model, PlayerModel& player, Theme& theme, LibraryLinks links, QWidget* parent)
    : CanvasPage(theme, QStringLiteral("Keep a little calm close."), QStringLiteral("Saved"), parent),
      m_model(model), m_theme(theme), m_player(player), m_links(std::move(links))
{
    setObjectName(QStringLiteral("savedPage"));
    auto* tiles = new QWidget(this);
    auto* row = new QHBoxLayout(tiles);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    const struct {
        const char* label;
        const char* icon;
        std::function<QWidget*()> LibraryLinks::*page;
    } links_[] = {{"Collections", "list", &LibraryLinks::collectionsPage},
                  {"Learn", "library", &LibraryLinks::learnPage},
                  {"Trends", "chart", &LibraryLinks::trendsPage},
                  {"Offline", "download", &LibraryLinks::offlinePage}};
    for (const auto& link : links_) {
        const QString label = QString::fromUtf8(link.label);
        auto* tile = new IconTile(theme, QString::fromUtf8(link.icon), label, false, std::nullopt, tiles);
        tile->setObjectName(QStringLiteral("link_") + label);
        tile->setAccessibleName(label);
        // Copied out because `link` refers to an array that ends with the constructor, while the
        // click handler runs later.
        const auto member = link.page;
        connect(tile, &IconTile::clicked, this, [this, member] { open(m_links.*member); });
        row->addWidget(tile, 0, Qt::AlignVCenter);
        m_links_.push_back(tile);
    }
    row->addStretch();
    addContent(tiles);

    // This container and the one for the mixes stay in place for the life of the page, so
    // rebuild() can swap their contents without disturbing the order of the sections.
    m_favourites = new QWidget(this);
    auto* favourites = new QVBoxLayout(m_favourites);
    favourites->setContentsMargins(0, 0, 0, 0);
    addContent(m_favourites);

    m_mixes = new QWidget(this);
    auto* mixes = new QVBoxLayout(m_mixes);
    mixes->setContentsMargins(0, 0, 0, 0);
    addContent(m_mixes);
    addStretch();

    connect(&model, &AppModel::practicesChanged, this, &SavedView::rebuild);
    connect(&model, &AppModel::recordsChanged, this, &SavedView::rebuild);
    rebuild();
}

void SavedView::open(const std::function<QWidget*()>& page)
{
    Navigator* navigator = Navigator::of(this);
    // Both are tested before page() runs: calling an empty std::function throws, and a page made
    // without a navigator would have nowhere to go.
    if (navigator && page) {
        navigator->push(page());
    }
}

void SavedView::rebuild()
{
    // Read before the old tiles are retired. A key, unlike a pointer, can still be matched to the
    // new tile that stands for the same mix.
    const QString focus = RecordsLook::focusKey(this, m_mixes);
    for (QWidget* container : {m_favourites, m_mixes}) {
        // takeAt() hands over the layout item, which has to be deleted here. Deleting it leaves
        // the widget alone, so the widget is retired separately.
        while (QLayoutItem* item = container->layout()->takeAt(0)) {
            if (QWidget* w = item->widget()) {
                RecordsLook::retire(w);
            }
            delete item;
        }
    }
    // Cleared so that the accessors never hand out a retired widget; the branches below set only
    // some of these again.
    m_empty = nullptr;
    m_grid = nullptr;
    m_mixesTitle = nullptr;
    m_mixTiles.clear();

    const auto favourites = LibraryRules::favourites(
        m_model.practices(), [this](const Practice& p) { return m_model.isFavourite(p); });
    // With favourites but no grid factory in the links, neither branch runs and the section stays
    // blank.
    if (favourites.empty()) {
        m_empty = new EmptyState(m_theme, QStringLiteral("heart"),
                                 QStringLiteral("Tap ♥ on a practice to keep it here"), m_favourites);
        m_favourites->layout()->addWidget(m_empty);
    } else if (m_links.practiceGrid) {
        m_grid = m_links.practiceGrid(favourites);
        m_grid->setParent(m_favourites);
        m_grid->setObjectName(QStringLiteral("favourites"));
        m_favourites->layout()->addWidget(m_grid);
    }

    m_mixPractice = LibraryRules::mixPractice(m_model.practices());
    // Without a practice to play on, the mixes section stays empty and mixTiles() has no entries.
    if (!m_mixPractice) {
        return;
    }
    m_mixesTitle = new SectionTitle(m_theme, QStringLiteral("Sound mixes"), m_mixes);
    m_mixes->layout()->addWidget(m_mixesTitle);
    auto* grid = new QWidget(m_mixes);
    auto* columns = new ColumnGridLayout(140, 10, grid);
    columns->setContentsMargins(0, 0, 0, 0);
    auto addTile = [&](const QString& icon, const QString& label, const QString& key) {
        auto* tile = new IconTile(m_theme, icon, label, false, std::nullopt, grid);
        tile->setAccessibleName(label);
        RecordsLook::setFocusKey(tile, key);
        columns->addWidget(tile);
        m_mixTiles.push_back(tile);
        return tile;
    };
    auto* shoreline = addTile(QStringLiteral("waves"), shorelineMixName, QStringLiteral("shoreline"));
    shoreline->setObjectName(QStringLiteral("mix_shoreline"));
    connect(shoreline, &IconTile::clicked, this, [this] { playMix(shorelineMix()); });
    for (const LocalRecord& preset : LibraryRules::liveOfKind(m_model.records(), RecordKind::preset)) {
        auto* tile = addTile(QStringLiteral("tone"), LibraryRules::mixName(preset.payload), preset.id);
        tile->setObjectName(QStringLiteral("mix_") + preset.id);
        tile->setAccessibleDescription(QStringLiteral("Saved sound mix; its menu deletes it"));
        // The click handler needs its own copy, as `preset` is only a loop reference.
        const Payload mix = preset.payload;
        connect(tile, &IconTile::clicked, this, [this, mix] { playMix(mix); });
        auto* remove =
            new QAction(QIcon::fromTheme(QStringLiteral("user-trash")), QStringLiteral("Delete mix"), tile);
        remove->setObjectName(QStringLiteral("deleteMix"));
        connect(remove, &QAction::triggered, this, [this, preset] { deleteMix(preset); });
        tile->addAction(remove);
        // With this policy Qt builds the context menu from the tile's own actions.
        tile->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    m_mixes->layout()->addWidget(grid);
    RecordsLook::restoreFocus(m_mixes, focus);
}

void SavedView::playMix(const Payload& mix)
{
    if (!m_mixPractice || m_model.busy()) {
        return;
    }
    PlayerModel* player = &m_player;
    // Copied because a rebuild() may replace m_mixPractice before the task is done with it.
    const Practice practice = *m_mixPractice;
    m_model.run([player, practice, mix] { return playWork(player, practice, mix); });
}

// Leaves the tiles as they are: they change only when a model signal leads to rebuild().
void SavedView::deleteMix(const LocalRecord& preset)
{
    m_model.attempt([&] { m_model.deleteRecord(preset); });
}

} // namespace veska
