#pragma once

#include <QByteArray>

#include <memory>

namespace veska {

class RecordingPlayerFactory;

/// The soft chime of 1.8 s that marks a new step: a 16-bit mono WAV made in memory once, played through
/// its own player (not the synthesiser's output).
namespace StepChime {

/// The WAV file's bytes (158,804), made on first use and kept for the life of the process.
const QByteArray& chime();

/// Plays the chime at `volume` (held at 1 at most). Nothing happens when `volume` is not above 0, and a
/// player or device that fails skips this chime without a word. The new player replaces (and so
/// silences and releases) the one of the chime before.
void play(float volume);

/// The volume a step change rings at for a master volume: at least 0.25 and at most 1, whatever the
/// master, the fade-out and the layer levels are.
float volumeForMaster(double master);

/// Where the players come from; the start-up code sets the real one. Until one is set (and after null)
/// no chime sounds. Releases the player of the last chime.
void setPlayerFactory(std::shared_ptr<RecordingPlayerFactory> factory);

} // namespace StepChime
} // namespace veska
