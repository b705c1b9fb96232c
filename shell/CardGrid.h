#pragma once

#include "core/Catalog.h"

#include <QWidget>

#include <vector>

namespace veska {

class AppModel;
class Theme;
class ColumnGridLayout;
class PlayerModel;
class PracticeCard;

/// The practice cards of a list in a grid whose column count follows the width: as many columns of at
/// least 260 points as fit (never fewer than one), 14 points apart both ways. An empty list shows
/// nothing. Changing the list keeps the cards of practices that stay (their photos are not fetched
/// again) and shows them in the new order.
class CardGrid : public QWidget {
    Q_OBJECT

public:
    CardGrid(AppModel& model, PlayerModel& player, Theme& theme, std::vector<Practice> items = {},
             QWidget* parent = nullptr);

    void setItems(std::vector<Practice> items);
    const std::vector<Practice>& items() const { return m_items; }
    /// The cards in item order.
    std::vector<PracticeCard*> cards() const;
    /// The number of columns at the current width.
    int columnCount() const;

    static constexpr int minimumColumnWidth = 260;
    static constexpr int spacing = 14;

private:
    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    std::vector<Practice> m_items;
    ColumnGridLayout* m_layout;
};

} // namespace veska
