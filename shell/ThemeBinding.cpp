/*
 * Copies three preferences into the theme at once and again on each preferencesChanged; the theme
 * is the connection's context, so destroying either object ends the copying.
 */
#include "shell/ThemeBinding.h"

#include "core/AppModel.h"
#include "design/Theme.h"

namespace veska::ThemeBinding {

namespace {
void copy(Theme& theme, const Preferences& preferences)
{
    theme.setName(preferences.theme);
    theme.setLargeText(preferences.largeText);
    theme.setLanguage(preferences.language);
}
} // namespace

void follow(Theme& theme, const AppModel& model)
{
    copy(theme, model.preferences());
    QObject::connect(&model, &AppModel::preferencesChanged, &theme,
                     [&theme, &model] { copy(theme, model.preferences()); });
}

} // namespace veska::ThemeBinding
