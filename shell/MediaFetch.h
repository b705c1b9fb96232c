#pragma once

#include "design/PhotoLoader.h"

namespace veska {

class AppModel;

/// How the views hand the model's media download to the shared photo views.
namespace MediaFetch {

/// Fetches through `AppModel::fetchMedia` (the model outlives every view).
PhotoLoader::Fetch from(AppModel& model);

} // namespace MediaFetch

} // namespace veska
