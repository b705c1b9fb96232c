#pragma once

namespace veska {

/// Whether the command line asks for "--remind": the service manager's timer starts the application
/// so when a weekly reminder is due.
bool isRemindCommand(int argc, char** argv);

/// The whole "--remind" run: shows the due reminder over the desktop's notification service and ends.
/// It builds no window and loads no records, keyring or sound; it reads only the scheduled set and the
/// quiet hours from the storage folder, and shows nothing when the reminders were turned off, the
/// wall clock is in the quiet hours or no reminder is due (the timer fired over two minutes late).
/// Returns the process status: 0, also when nothing was due; 1 when the reminder could not be shown.
int runRemindCommand(int argc, char** argv);

} // namespace veska
