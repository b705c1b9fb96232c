/*
 * Builds one tile for each of the catalog filter's goal choices and turns a click into a signal
 * and a new ExploreView opened on that goal. The highlight is decided once, at construction, by
 * comparing `selected` with each key.
 */
#include "shell/GoalTiles.h"

#include "design/IconTile.h"
#include "design/Navigator.h"
#include "shell/ExploreView.h"
#include "shell/logic/CatalogFilter.h"

#include <QGridLayout>

namespace veska {

GoalTiles::GoalTiles(AppModel& model, PlayerModel& player, Theme& theme, const QString& selected,
                     QWidget* parent)
    : QWidget(parent), m_model(model), m_player(player), m_theme(theme)
{
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    int column = 0;
    for (const GoalChoice& goal : CatalogFilter::goalChoices()) {
        auto* tile = new IconTile(theme, goal.icon, goal.label, selected == goal.key, std::nullopt, this);
        tile->setAccessibleName(goal.accessibleLabel);
        grid->addWidget(tile, 0, column);
        grid->setColumnStretch(column, 1);
        ++column;
        m_tiles.push_back(tile);
        const QString key = goal.key;
        connect(tile, &QAbstractButton::clicked, this, [this, key] {
            // Emitted even when no Navigator is found; in that case no page is created at all, so
            // nothing is left to delete.
            Q_EMIT goalChosen(key);
            if (Navigator* navigator = Navigator::of(this)) {
                navigator->push(new ExploreView(m_model, m_player, m_theme, key, 0));
            }
        });
    }
}

} // namespace veska
