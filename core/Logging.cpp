#include "core/Logging.h"

namespace veska {

Q_LOGGING_CATEGORY(lcStore, "orlenby.store")
Q_LOGGING_CATEGORY(lcSync, "orlenby.sync")
Q_LOGGING_CATEGORY(lcKeyring, "orlenby.keyring")
Q_LOGGING_CATEGORY(lcMedia, "orlenby.media")
Q_LOGGING_CATEGORY(lcReminders, "orlenby.reminders")
Q_LOGGING_CATEGORY(lcSettings, "orlenby.settings")
Q_LOGGING_CATEGORY(lcApp, "orlenby.app")

} // namespace veska
