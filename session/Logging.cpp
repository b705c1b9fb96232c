/*
 * Defines the two log categories that the session engine writes to.
 */
#include "session/Logging.h"

namespace veska {

Q_LOGGING_CATEGORY(lcPlayer, "orlenby.player")
Q_LOGGING_CATEGORY(lcAudio, "orlenby.audio")

} // namespace veska
