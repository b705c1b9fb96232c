#include "shell/LibraryPages.h"

#include "core/RecordKinds.h"
#include "platform/UrlOpener.h"
#include "records/LearnView.h"
#include "records/OfflineView.h"
#include "records/SavedView.h"
#include "records/TrendsView.h"
#include "shell/CardGrid.h"
#include "shell/GroupPages.h"
#include "shell/PracticeDetail.h"

namespace veska::LibraryPages {

LibraryLinks links(AppModel& model, PlayerModel& player, FileSaver* saver)
{
    LibraryLinks l;
    l.practicePage = [&model, &player](const Practice& practice) -> QWidget* {
        return new PracticeDetail(model, player, practice);
    };
    l.practiceGrid = [&model, &player](const std::vector<Practice>& practices) -> QWidget* {
        return new CardGrid(model, player, practices);
    };
    l.collectionsPage = [&model, &player]() -> QWidget* {
        return GroupPages::groupsView(model, player, RecordKind::collection);
    };
    l.learnPage = [&model, &player]() -> QWidget* { return learnView(model, player); };
    l.trendsPage = [&model, saver]() -> QWidget* { return new TrendsView(model, saver); };
    l.offlinePage = [&model, &player]() -> QWidget* { return offlineView(model, player); };
    l.openUrl = [](const QUrl& url) { return UrlOpener::open(url); };
    return l;
}

SavedView* savedView(AppModel& model, PlayerModel& player, FileSaver* saver)
{
    return new SavedView(model, player, links(model, player, saver));
}

LearnView* learnView(AppModel& model, PlayerModel& player)
{
    return new LearnView(model, links(model, player, nullptr));
}

OfflineView* offlineView(AppModel& model, PlayerModel& player)
{
    return new OfflineView(model, player);
}

} // namespace veska::LibraryPages
