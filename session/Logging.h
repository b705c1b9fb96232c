#pragma once

#include <QLoggingCategory>

/// The session engine's log categories (see core/Logging.h for the rules every line keeps).
namespace veska {

/// The player: sessions, checkpoints, completions.
Q_DECLARE_LOGGING_CATEGORY(lcPlayer)
/// Sound output, recordings, the chime and the voice.
Q_DECLARE_LOGGING_CATEGORY(lcAudio)

} // namespace veska
