#pragma once

#include "records/GroupsView.h"

#include <QString>

namespace veska {

class AppModel;
class PlayerModel;
class Theme;

/// The routines and collections pages as the shell shows them: linked to the shell's own practice
/// page and catalog browser.
namespace GroupPages {

/// A practice's page and the catalog browser on "All" and any length, built fresh on each use.
GroupLinks links(AppModel& model, PlayerModel& player, Theme& theme);
/// The page of `kind` ("routine" or "collection").
GroupsView* groupsView(AppModel& model, PlayerModel& player, Theme& theme, const QString& kind);

} // namespace GroupPages

} // namespace veska
