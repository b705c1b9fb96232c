#pragma once

#include "records/LibraryLinks.h"

namespace veska {

class AppModel;
class FileSaver;
class LearnView;
class OfflineView;
class PlayerModel;
class SavedView;
class Theme;

/// The saved, learn and offline pages as the shell shows them: linked to the shell's practice page,
/// its card grid, the collections and trends pages, and the system browser.
namespace LibraryPages {
/// `saver` is handed to the trends page behind the saved page's "Trends" tile (may be null).
LibraryLinks links(AppModel& model, PlayerModel& player, Theme& theme, FileSaver* saver);
SavedView* savedView(AppModel& model, PlayerModel& player, Theme& theme, FileSaver* saver);
LearnView* learnView(AppModel& model, PlayerModel& player, Theme& theme);
OfflineView* offlineView(AppModel& model, PlayerModel& player, Theme& theme);
} // namespace LibraryPages

} // namespace veska
