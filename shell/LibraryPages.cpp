/*
 * Builds the saved, learn and offline pages and the callbacks through which they open further
 * pages. The callbacks hold the model, player and theme by reference, so those three must outlive
 * every copy of the links. A page is constructed only when its callback runs, which lets the learn
 * link lead back to a function that itself builds links.
 */
#include "shell/LibraryPages.h"

#include "core/RecordKinds.h"
#include "records/LearnView.h"
#include "records/OfflineView.h"
#include "records/SavedView.h"
#include "records/TrendsView.h"
#include "shell/CardGrid.h"
#include "shell/GroupPages.h"
#include "shell/PracticeDetail.h"

#include <QDesktopServices>

namespace veska::LibraryPages {

// No parent widget is passed to the pages made here, so whoever calls a link has to place or
// delete the result.
LibraryLinks links(AppModel& model, PlayerModel& player, Theme& theme, FileSaver* saver)
{
    LibraryLinks l;
    l.practicePage = [&model, &player, &theme](const Practice& practice) -> QWidget* {
        return new PracticeDetail(model, player, theme, practice);
    };
    l.practiceGrid = [&model, &player, &theme](const std::vector<Practice>& practices) -> QWidget* {
        return new CardGrid(model, player, theme, practices);
    };
    l.collectionsPage = [&model, &player, &theme]() -> QWidget* {
        return GroupPages::groupsView(model, player, theme, RecordKind::collection);
    };
    l.learnPage = [&model, &player, &theme]() -> QWidget* { return learnView(model, player, theme); };
    // The saver is captured as a plain pointer, null included, and must stay valid as long as the
    // link can be used.
    l.trendsPage = [&model, &theme, saver]() -> QWidget* { return new TrendsView(model, theme, saver); };
    l.offlinePage = [&model, &player, &theme]() -> QWidget* { return offlineView(model, player, theme); };
    l.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    return l;
}

SavedView* savedView(AppModel& model, PlayerModel& player, Theme& theme, FileSaver* saver)
{
    return new SavedView(model, player, theme, links(model, player, theme, saver));
}

// With a null saver in these links, a trends page opened through them gets none either.
LearnView* learnView(AppModel& model, PlayerModel& player, Theme& theme)
{
    return new LearnView(model, theme, links(model, player, theme, nullptr));
}

OfflineView* offlineView(AppModel& model, PlayerModel& player, Theme& theme)
{
    return new OfflineView(model, player, theme);
}

} // namespace veska::LibraryPages
