/*
 * Supplies GroupsView with functions that create the shell's own pages, so that view can open them
 * without knowing their classes.
 */
#include "shell/GroupPages.h"

#include "records/GroupsView.h"
#include "shell/ExploreView.h"
#include "shell/PracticeDetail.h"
#include "shell/logic/CatalogFilter.h"

namespace veska::GroupPages {

GroupLinks links(AppModel& model, PlayerModel& player, Theme& theme)
{
    GroupLinks l;
    // The functions hold references, so the model, player and theme have to outlive every copy of
    // the links.
    l.practicePage = [&model, &player, &theme](const Practice& practice) -> QWidget* {
        return new PracticeDetail(model, player, theme, practice);
    };
    l.explorePage = [&model, &player, &theme]() -> QWidget* {
        return new ExploreView(model, player, theme, CatalogFilter::all, 0);
    };
    return l;
}

GroupsView* groupsView(AppModel& model, PlayerModel& player, Theme& theme, const QString& kind)
{
    return new GroupsView(model, player, theme, kind, links(model, player, theme));
}

} // namespace veska::GroupPages
