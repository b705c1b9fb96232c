#include "shell/GroupPages.h"

#include "records/GroupsView.h"
#include "shell/ExploreView.h"
#include "shell/PracticeDetail.h"
#include "shell/logic/CatalogFilter.h"

namespace veska::GroupPages {

GroupLinks links(AppModel& model, PlayerModel& player)
{
    GroupLinks l;
    l.practicePage = [&model, &player](const Practice& practice) -> QWidget* {
        return new PracticeDetail(model, player, practice);
    };
    l.explorePage = [&model, &player]() -> QWidget* {
        return new ExploreView(model, player, CatalogFilter::all, 0);
    };
    return l;
}

GroupsView* groupsView(AppModel& model, PlayerModel& player, const QString& kind)
{
    return new GroupsView(model, player, kind, links(model, player));
}

} // namespace veska::GroupPages
