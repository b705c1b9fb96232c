#pragma once

#include "core/Catalog.h"
#include "core/LocalRecord.h"
#include "design/CanvasPage.h"
#include "records/LibraryLinks.h"

#include <optional>
#include <vector>

namespace veska {

class AppModel;
class Theme;
class EmptyState;
class IconTile;
class PlayerModel;
class SectionTitle;

/// What the person keeps close ("Keep a little calm close." / "Saved"): tiles to the collections,
/// learn, trends and offline pages, the favourite practices (or "Tap ♥ on a practice to keep it
/// here"), and, only while the catalog has a practice of mode "audio", the sound mixes: the built-in
/// "Shoreline" and one tile per saved mix, whose context menu holds "Delete mix". Every mix plays on
/// that first "audio" practice. Everything is drawn from the models; the page keeps nothing.
class SavedView : public CanvasPage {
    Q_OBJECT

public:
    SavedView(AppModel& model, PlayerModel& player, Theme& theme, LibraryLinks links = {},
              QWidget* parent = nullptr);

    /// Starts the mix practice with `mix` through the guarded runner (a press while busy is dropped).
    void playMix(const Payload& mix);
    /// Deletes a saved mix at once, without a question.
    void deleteMix(const LocalRecord& preset);

    /// The four link tiles, in order.
    const std::vector<IconTile*>& linkTiles() const { return m_links_; }
    EmptyState* emptyState() const { return m_empty; }
    QWidget* favouritesGrid() const { return m_grid; }
    SectionTitle* mixesTitle() const { return m_mixesTitle; }
    /// "Shoreline" first, then one per saved mix; empty without a mix practice.
    const std::vector<IconTile*>& mixTiles() const { return m_mixTiles; }

private:
    void rebuild();
    void open(const std::function<QWidget*()>& page);

    AppModel& m_model;
    Theme& m_theme;
    PlayerModel& m_player;
    LibraryLinks m_links;
    std::vector<IconTile*> m_links_;
    QWidget* m_favourites = nullptr;
    EmptyState* m_empty = nullptr;
    QWidget* m_grid = nullptr;
    QWidget* m_mixes = nullptr;
    SectionTitle* m_mixesTitle = nullptr;
    std::vector<IconTile*> m_mixTiles;
    std::optional<Practice> m_mixPractice;
};

} // namespace veska
