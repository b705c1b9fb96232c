#include "shell/start/RealEnvironment.h"

#include "core/Keychain.h"
#include "core/StorageFiles.h"
#include "platform/EspeakSpeech.h"
#include "platform/LibsecretStore.h"
#include "platform/MprisNowPlaying.h"
#include "platform/PortAudioOutput.h"
#include "platform/SettingsDefaults.h"
#include "platform/SndfileRecordingPlayer.h"
#include "session/StepChime.h"

#ifndef ORLENBY_DEFAULT_SERVER
#define ORLENBY_DEFAULT_SERVER ""
#endif

namespace veska {

namespace {

const QString keychainService = QStringLiteral("com.corvane.veska.account");

} // namespace

AppEnvironment realAppEnvironment(std::shared_ptr<SecretStore> secrets)
{
    AppEnvironment e;
    e.storageRoot = StorageFiles::defaultFolder();
    e.secrets = secrets ? std::move(secrets) : std::make_shared<LibsecretStore>(keychainService);
    e.clock = systemClock();
    e.defaultServer = QString::fromUtf8(ORLENBY_DEFAULT_SERVER);
    return e;
}

std::shared_ptr<SecretStore> startReadingSecrets()
{
    auto store = std::make_shared<LibsecretStore>(keychainService);
    // In the order loading asks for them.
    store->prefetch({Keychain::tokenAccount, Keychain::recordKeyAccount});
    return store;
}

PlayerEnvironment realPlayerEnvironment()
{
    PlayerEnvironment e;
    e.audioOutputs = PortAudioOutput::factory();
    auto recordings = std::make_shared<SndfileRecordingPlayerFactory>();
    e.recordings = recordings;
    StepChime::setPlayerFactory(recordings);
    e.chime = [](float volume) { StepChime::play(volume); };
    e.speech = std::make_shared<EspeakSpeech>();
    e.defaults = std::make_shared<SettingsDefaults>();
    e.nowPlaying = std::make_shared<MprisNowPlaying>(QStringLiteral("org.mpris.MediaPlayer2.orlenby"));
    return e;
}

void setMediaControlsRaise(const PlayerEnvironment& environment, std::function<void()> raise)
{
    if (auto* mpris = dynamic_cast<MprisNowPlaying*>(environment.nowPlaying.get())) {
        mpris->setRaise(std::move(raise));
    }
}

} // namespace veska
