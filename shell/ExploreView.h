#pragma once

#include "design/CanvasPage.h"
#include "shell/logic/CatalogFilter.h"

#include <vector>

class QLineEdit;

namespace veska {

class AppModel;
class Theme;
class CardGrid;
class ChipRow;
class ChipToggle;
class IconChip;
class IconTile;
class PlayerModel;

/// The "Explore" page ("Find a little ease."): the whole catalog narrowed by a goal tile, a search
/// field, a method chip, a length chip and a media chip, with a count chip ("Nothing matches" when
/// nothing is left), a "Clear" chip while any filter is set, and the matching practices as cards.
/// Every change of a filter or of the catalog refilters at once, in place (scroll position and focus
/// stay). The filters live only in the page: a new page starts from its initial values.
class ExploreView : public CanvasPage {
    Q_OBJECT

public:
    /// Opened with a goal key ("All" for any) and a longest length in minutes (0 for any).
    ExploreView(AppModel& model, PlayerModel& player, Theme& theme, const QString& goal = CatalogFilter::all,
                qint64 minutes = 0, QWidget* parent = nullptr);

    const CatalogFilter& filter() const { return m_filter; }
    /// The practices shown, in catalog order.
    std::vector<Practice> filtered() const;
    /// The "Clear" chip's action: every filter back to its initial value.
    void clear();

    // The controls, for the tests and for keyboard focus.
    QLineEdit* searchField() const { return m_search; }
    const std::vector<IconTile*>& goalTiles() const { return m_goalTiles; }
    /// "All" first, then one chip per method of the catalog in ascending order.
    const std::vector<ChipToggle*>& methodChips() const { return m_methodChips; }
    /// "Any", "≤ 3m", "≤ 5m", "≤ 10m".
    const std::vector<ChipToggle*>& lengthChips() const { return m_lengthChips; }
    /// "Audio", "Sound", "Silent".
    const std::vector<ChipToggle*>& mediaChips() const { return m_mediaChips; }
    /// Shown only while a filter is set.
    ChipToggle* clearChip() const { return m_clearChip; }
    IconChip* countChip() const { return m_count; }
    CardGrid* grid() const { return m_grid; }

private:
    void change(const std::function<void(CatalogFilter&)>& edit);
    void rebuildMethodChips();
    void refresh();

    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    CatalogFilter m_filter;
    QLineEdit* m_search = nullptr;
    std::vector<IconTile*> m_goalTiles;
    ChipRow* m_methodStrip = nullptr;
    std::vector<ChipToggle*> m_methodChips;
    QStringList m_methods;
    std::vector<ChipToggle*> m_lengthChips;
    std::vector<ChipToggle*> m_mediaChips;
    ChipToggle* m_clearChip = nullptr;
    IconChip* m_count = nullptr;
    CardGrid* m_grid = nullptr;
};

} // namespace veska
