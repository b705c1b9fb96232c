#pragma once

#include "core/AppModel.h"
#include "session/PlayerEnvironment.h"

namespace veska {

/// The person's own storage folder and keyring, the wall clock and the build's default server.
AppEnvironment realAppEnvironment();

/// The real sound back-ends: PortAudio for the synthesiser, libsndfile recordings (and the step chime),
/// espeak-ng speech and the application's QSettings for the player's own settings. Everything else
/// keeps the engine's usual choice.
PlayerEnvironment realPlayerEnvironment();

} // namespace veska
