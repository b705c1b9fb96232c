#pragma once

namespace veska {

class AppModel;
class Theme;

/// Keeps a `Theme` in step with the model's preferences (theme name, large text, language). Made once
/// by the start-up code before any view, so that a view that follows the preferences reads the new
/// theme.
namespace ThemeBinding {

/// Copies the preferences into `theme` now and on every change, for as long as `theme` lives.
void follow(Theme& theme, const AppModel& model);

} // namespace ThemeBinding

} // namespace veska
