#pragma once

#include "player/PlayerView.h"

namespace veska {

class AppModel;
class PlayerModel;
class Theme;

/// The player screen as the shell presents it, from the main window and from a practice page: its
/// "Home" tile opens the home page on the screen's own page stack.
PlayerView* newPlayerScreen(AppModel& model, PlayerModel& player, Theme& theme);

} // namespace veska
