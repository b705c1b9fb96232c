#include "shell/PlayerScreen.h"

#include "player/PlayerView.h"
#include "shell/HomeView.h"

namespace veska {

PlayerView* newPlayerScreen(AppModel& model, PlayerModel& player, Theme& theme)
{
    auto* screen = new PlayerView(model, player, theme);
    screen->setHomePage([&model, &player, &theme] { return new HomeView(model, player, theme); });
    return screen;
}

} // namespace veska
