#pragma once

#include <QLoggingCategory>

/// The application's log categories below the session engine. Warnings go to standard error through
/// Qt's logging and can be switched with QT_LOGGING_RULES (for example "orlenby.*.warning=false").
/// A line says what failed and what happens instead; it never holds a token, a key, a password or the
/// content of a record.
namespace veska {

/// Storage folder, record files, preferences, checkpoint and caches.
Q_DECLARE_LOGGING_CATEGORY(lcStore)
/// Server calls and synchronisation.
Q_DECLARE_LOGGING_CATEGORY(lcSync)
/// The person's keyring (the token and the record key; never their values).
Q_DECLARE_LOGGING_CATEGORY(lcKeyring)
/// Media downloads and pictures.
Q_DECLARE_LOGGING_CATEGORY(lcMedia)
/// Reminders and their schedule.
Q_DECLARE_LOGGING_CATEGORY(lcReminders)
/// The settings pages.
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
/// Start-up and the desktop around the application (the single instance, links).
Q_DECLARE_LOGGING_CATEGORY(lcApp)

} // namespace veska
