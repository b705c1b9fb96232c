#pragma once

#include "core/AppModel.h"
#include "session/PlayerEnvironment.h"

#include <functional>

namespace veska {

/// The person's own storage folder and keyring, the wall clock and the build's default server.
/// `secrets` is the keyring from startReadingSecrets, when there is one already.
AppEnvironment realAppEnvironment(std::shared_ptr<SecretStore> secrets = {});

/// The person's keyring, already reading the items that loading the model asks for (the session token
/// and the record key), so that their answers come while the rest of start-up goes on.
std::shared_ptr<SecretStore> startReadingSecrets();

/// The real sound back-ends: PortAudio for the synthesiser, libsndfile recordings (and the step chime),
/// espeak-ng speech, the application's QSettings for the player's own settings and the desktop's media
/// controls over MPRIS as "org.mpris.MediaPlayer2.orlenby". Everything else keeps the engine's usual
/// choice.
PlayerEnvironment realPlayerEnvironment();

/// What the media controls' "raise" runs (the main window comes forward); nothing without them.
void setMediaControlsRaise(const PlayerEnvironment& environment, std::function<void()> raise);

} // namespace veska
