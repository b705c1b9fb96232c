#pragma once

#include "design/CardSheet.h"
#include "player/PersonalSceneView.h"

#include <optional>

namespace veska {

class AppModel;
class PlayerModel;
class Theme;

/// The imagery sheet over the player: a framed card headed "Imagery" holding the personal scene of the
/// loaded practice, or only "Done" when none is loaded. A new sheet each time it opens, so its choices
/// and its motion clock start afresh; while it stays open it follows what the player loads.
class ImagerySheet : public CardSheet {
    Q_OBJECT

public:
    ImagerySheet(AppModel& model, PlayerModel& player, Theme& theme, QWidget* parent,
                 PersonalSceneView::HeaderFactory header = {});

    /// Shows the scene of `practice` (keeping the choices made), or the empty sheet without one.
    void follow(const std::optional<Practice>& practice);

    /// The scene (hidden while nothing is loaded), or null before anything was.
    PersonalSceneView* scene() const { return m_scene; }

private:
    AppModel& m_model;
    PlayerModel& m_player;
    Theme& m_theme;
    PersonalSceneView::HeaderFactory m_header;
    QWidget* m_content = nullptr;
    QWidget* m_empty = nullptr;
    PersonalSceneView* m_scene = nullptr;
};

} // namespace veska
