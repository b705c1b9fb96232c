#pragma once

#include <QString>
#include <QWidget>

#include <vector>

namespace veska {

class AppModel;
class Theme;
class IconTile;
class PlayerModel;

/// Four goal tiles in a row of equal columns (spacing 10): "Relax", "Stress", "Sleep" and "Head"
/// (announced as "Headache comfort"). The tile of `selected` is highlighted (none for the empty
/// text). A click opens the catalog browser with that goal and no length limit on the nearest
/// `Navigator` (and emits `goalChosen`).
class GoalTiles : public QWidget {
    Q_OBJECT

public:
    GoalTiles(AppModel& model, PlayerModel& player, Theme& theme, const QString& selected = QString(),
              QWidget* parent = nullptr);

    /// The tiles in table order.
    const std::vector<IconTile*>& tiles() const { return m_tiles; }

Q_SIGNALS:
    void goalChosen(const QString& goal);

private:
    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    std::vector<IconTile*> m_tiles;
};

} // namespace veska
