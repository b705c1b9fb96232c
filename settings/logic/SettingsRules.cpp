/*
 * Holds the settings screen's decisions as free functions without state of their own, apart from
 * two constant tables built on first use. Reads take a Preferences and turn an entry into a switch
 * or a number. Writes hand back a whole changed map and store nothing, so the caller must save the
 * result.
 */
#include "settings/logic/SettingsRules.h"

#include "core/RecordKinds.h"
#include "core/VeskaError.h"

#include <cmath>
#include <limits>

namespace veska::SettingsRules {

void ensureNoActivePractice(bool loaded)
{
    if (loaded) {
        throw VeskaError(practiceLoaded);
    }
}

ActionRule rule(Action action)
{
    // The guarded actions change the server or account, or clear local records; catalog refresh,
    // reminders and export run even while a practice is loaded. Opening the delete dialog is
    // unguarded, but DeleteAccount itself is guarded.
    switch (action) {
    case Action::SaveServer:
        return {Wrapper::Attempt, true};
    case Action::RefreshCatalog:
        return {Wrapper::Runner, false};
    case Action::SignIn:
    case Action::CreateAccount:
    case Action::SignOut:
    case Action::DeleteAccount:
        return {Wrapper::Runner, true};
    case Action::OpenDeleteDialog:
        return {Wrapper::None, false};
    case Action::ClearLocalRecords:
        return {Wrapper::Attempt, true};
    case Action::SaveReminder:
    case Action::TurnRemindersOff:
        return {Wrapper::Runner, false};
    case Action::ExportRecords:
        return {Wrapper::Attempt, false};
    }
    return {Wrapper::None, false};
}

bool comfortRead(const Preferences& preferences, const QString& key)
{
    return preferences.comfortOn(key);
}

Payload comfortWrite(const Preferences& preferences, const QString& key, bool on)
{
    // The change goes into a copy, so the preferences stay as they were and the other entries
    // travel along.
    Payload map = preferences.comfortEntries();
    map[key] = JSONValue(on);
    return map;
}

int paceRead(const Preferences& preferences)
{
    const double value = preferences.pace();
    // Converting a double outside int's range is undefined, so this must come before the cast. The
    // bounds allow for the cut: 2147483647.5 passes and becomes 2147483647, while 2147483648 gives
    // 0.
    if (!std::isfinite(value) || value >= double(std::numeric_limits<int>::max()) + 1.0 ||
        value <= double(std::numeric_limits<int>::min()) - 1.0) {
        return 0;
    }
    return int(std::trunc(value));
}

Payload paceWrite(const Preferences& preferences, int seconds)
{
    Payload map = preferences.comfortEntries();
    map[ComfortKey::pace] = JSONValue(double(seconds));
    return map;
}

QString paceLabel(int seconds)
{
    return QStringLiteral("%1 seconds").arg(seconds);
}

QString privateSyncKey(const QString& scope)
{
    return ComfortKey::syncPrivatePrefix + scope;
}

bool privateSyncRead(const Preferences& preferences, const QString& scope)
{
    return preferences.comfortNotOff(privateSyncKey(scope));
}

Payload privateSyncWrite(const Preferences& preferences, const QString& scope, bool on)
{
    return comfortWrite(preferences, privateSyncKey(scope), on);
}

const std::vector<Choice>& themeTable()
{
    static const std::vector<Choice> table = {
        {QStringLiteral("Evergreen"), QStringLiteral("Evergreen")},
        {QStringLiteral("Moonlit Tide"), QStringLiteral("Sapphire")},
        {QStringLiteral("Morning Sage"), QStringLiteral("Ivory")},
        {QStringLiteral("Dusk Bloom"), QStringLiteral("Dusk")},
        {QStringLiteral("Extra dark"), QStringLiteral("Extra dark")},
    };
    return table;
}

const std::vector<Choice>& languageTable()
{
    static const std::vector<Choice> table = {
        {QStringLiteral("English"), QStringLiteral("en")},
        {QString::fromUtf8("हिंदी"), QStringLiteral("hi")},
        {QString::fromUtf8("ગુજરાતી"), QStringLiteral("gu")},
    };
    return table;
}

int indexOfValue(const std::vector<Choice>& table, const QString& value)
{
    // The match is exact and on the stored value, not the label: "Sapphire" gives 1, "Moonlit
    // Tide" gives -1.
    for (size_t i = 0; i < table.size(); ++i) {
        if (table[i].value == value) {
            return int(i);
        }
    }
    return -1;
}

std::optional<QUrl> accountLink(const QString& storedServer)
{
    if (storedServer.isEmpty()) {
        return std::nullopt;
    }
    const QUrl url(storedServer + QStringLiteral("/web/account.php"), QUrl::StrictMode);
    // Text without a scheme can still parse as a valid relative URL, so the host is checked as
    // well.
    if (!url.isValid() || url.host().isEmpty()) {
        return std::nullopt;
    }
    return url;
}

} // namespace veska::SettingsRules
