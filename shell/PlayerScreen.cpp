#include "shell/PlayerScreen.h"

#include "player/PlayerView.h"
#include "shell/Artwork.h"
#include "shell/HomeView.h"

namespace veska {

PlayerView* newPlayerScreen(AppModel& model, PlayerModel& player, Theme& theme)
{
    auto* screen = new PlayerView(model, player, theme);
    screen->setHomePage([&model, &player, &theme] { return new HomeView(model, player, theme); });
    // The imagery sheet's preview is the practice's own header picture, as on its page.
    screen->setHeaderFactory([&model, &theme](const Practice& practice) -> QWidget* {
        return new Artwork(model, theme, practice);
    });
    return screen;
}

} // namespace veska
