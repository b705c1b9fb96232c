/*
 * Adapts the model's media download to the photo loader's callback type.
 */
#include "shell/MediaFetch.h"

#include "core/AppModel.h"

namespace veska::MediaFetch {

PhotoLoader::Fetch from(AppModel& model)
{
    return [&model](QString asset) { return model.fetchMedia(std::move(asset)); };
}

} // namespace veska::MediaFetch
