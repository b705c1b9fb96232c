#pragma once

#include "core/Preferences.h"

#include <QString>
#include <QUrl>

#include <optional>
#include <vector>

namespace veska {

/// The pure rules of the settings screen: the guard against a loaded practice, which actions it covers,
/// the comfort, pace and private-sync readings and writes, the theme and language tables and the
/// account page link.
namespace SettingsRules {

inline const QString practiceLoaded =
    QStringLiteral("Finish the active practice before switching account or server.");
inline const QString storageUnavailable = QStringLiteral("Local storage is unavailable.");

/// Throws `VeskaError(practiceLoaded)` while a practice is loaded (running or paused).
void ensureNoActivePractice(bool practiceLoaded);

enum class Action {
    SaveServer,
    RefreshCatalog,
    SignIn,
    CreateAccount,
    SignOut,
    OpenDeleteDialog,
    DeleteAccount,
    ClearLocalRecords,
    SaveReminder,
    TurnRemindersOff,
    ExportRecords,
};
enum class Wrapper { None, Attempt, Runner };

struct ActionRule {
    Wrapper wrapper;
    bool guarded;
};
/// How each control of the screen runs its action and whether a loaded practice refuses it.
ActionRule rule(Action action);

/// A comfort switch: on only for the JSON value true.
bool comfortRead(const Preferences& preferences, const QString& key);
/// The comfort map (an empty one when absent) with `key` set to the bool `on`; other entries stay.
Payload comfortWrite(const Preferences& preferences, const QString& key, bool on);

/// The breathing cycle in whole seconds: the entry read as a number and cut toward zero, 10 when
/// absent; a value that is not finite or out of the whole-number range reads as 0 (selects nothing).
int paceRead(const Preferences& preferences);
Payload paceWrite(const Preferences& preferences, int seconds);
/// The picker's choices, in order.
inline constexpr int paceChoices[] = {8, 10, 12};
/// "10 seconds".
QString paceLabel(int seconds);

/// "sync_private_" followed by the scope of the moment.
QString privateSyncKey(const QString& scope);
/// Off only for the JSON value false.
bool privateSyncRead(const Preferences& preferences, const QString& scope);
Payload privateSyncWrite(const Preferences& preferences, const QString& scope, bool on);

struct Choice {
    QString label;
    QString value;
};
/// Theme picker: label shown, value stored.
const std::vector<Choice>& themeTable();
/// Navigation language picker: label shown, value stored.
const std::vector<Choice>& languageTable();
/// The row holding `value`, or -1 when none does.
int indexOfValue(const std::vector<Choice>& table, const QString& value);

/// The account page in the browser: the stored server followed by "/web/account.php", only when the
/// stored server is not empty and the joined text is a valid URL with a host.
std::optional<QUrl> accountLink(const QString& storedServer);

} // namespace SettingsRules

} // namespace veska
