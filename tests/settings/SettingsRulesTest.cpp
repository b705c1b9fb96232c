/*
 * Checks the rules behind the settings screen as plain calls, without a widget, a model or a
 * server. Readers take a Preferences and answer with a usable value whatever JSON is stored.
 * Writers return a complete comfort map and leave the Preferences they were given alone, so a test
 * assigns the result back before it reads again. The remaining tests pin the practice guard, the
 * table of actions, the label tables and the account link.
 */
#include "settings/logic/SettingsRules.h"

#include "core/RecordKinds.h"
#include "core/VeskaError.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace veska;
using namespace veska::SettingsRules;

namespace {

// The map is replaced as a whole, so the result holds this one entry and nothing else. A plain
// Preferences{} stands for the other state, in which no map was ever stored.
Preferences withComfort(const QString& key, const JSONValue& value)
{
    Preferences p;
    Payload map;
    map[key] = value;
    p.comfort = map;
    return p;
}

const QString scopeA = QString(64, QLatin1Char('a'));
const QString scopeB = QString(64, QLatin1Char('b'));

} // namespace

TEST(SettingsRules, GuardRefusesOnlyWhileAPracticeIsLoaded)
{
    EXPECT_NO_THROW(ensureNoActivePractice(false));
    // Caught by hand rather than with EXPECT_THROW, because the sentence shown to the user is
    // checked as well as the exception type.
    try {
        ensureNoActivePractice(true);
        FAIL() << "a loaded practice must refuse";
    } catch (const VeskaError& error) {
        EXPECT_EQ(QString::fromStdString(error.what()), practiceLoaded);
    }
}

TEST(SettingsRules, AccountServerAndClearingAreGuardedButRefreshAndRemindersAreNot)
{
    // The wrapper and the guard are independent columns: RefreshCatalog runs on the Runner
    // unguarded, while SaveServer is guarded under Attempt. Opening the delete dialog is free; the
    // deletion itself is what the guard refuses.
    struct Case {
        Action action;
        Wrapper wrapper;
        bool guarded;
    } cases[] = {
        {Action::SaveServer, Wrapper::Attempt, true},     {Action::RefreshCatalog, Wrapper::Runner, false},
        {Action::SignIn, Wrapper::Runner, true},          {Action::CreateAccount, Wrapper::Runner, true},
        {Action::SignOut, Wrapper::Runner, true},         {Action::OpenDeleteDialog, Wrapper::None, false},
        {Action::DeleteAccount, Wrapper::Runner, true},   {Action::ClearLocalRecords, Wrapper::Attempt, true},
        {Action::SaveReminder, Wrapper::Runner, false},   {Action::TurnRemindersOff, Wrapper::Runner, false},
        {Action::ExportRecords, Wrapper::Attempt, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.action));
        EXPECT_EQ(rule(c.action).wrapper, c.wrapper);
        EXPECT_EQ(rule(c.action).guarded, c.guarded);
    }
}

TEST(SettingsRules, ComfortSwitchesAreOnOnlyForTheJsonValueTrue)
{
    // No map at all reads as off. The text "true" and the number 1 are off too, so a reader must
    // compare with the JSON boolean and not convert.
    EXPECT_FALSE(comfortRead(Preferences{}, ComfortKey::eyesOpen));
    EXPECT_TRUE(comfortRead(withComfort(ComfortKey::eyesOpen, JSONValue(true)), ComfortKey::eyesOpen));
    EXPECT_FALSE(comfortRead(withComfort(ComfortKey::eyesOpen, JSONValue("true")), ComfortKey::eyesOpen));
    EXPECT_FALSE(comfortRead(withComfort(ComfortKey::eyesOpen, JSONValue(1)), ComfortKey::eyesOpen));
}

TEST(SettingsRules, AWriteSetsItsKeyAndKeepsTheEngineEntries)
{
    EXPECT_EQ(comfortWrite(Preferences{}, ComfortKey::noTones, true),
              (Payload{{ComfortKey::noTones, JSONValue(true)}}));
    // The chime entry is seeded as false, a value that a rewrite from defaults could easily drop;
    // it must come through the pace write unchanged.
    const Preferences p = withComfort(ComfortKey::stepChime, JSONValue(false));
    const Payload written = paceWrite(p, 12);
    EXPECT_EQ(written.at(ComfortKey::stepChime), JSONValue(false));
    ASSERT_TRUE(written.at(ComfortKey::pace).isNumber());
    EXPECT_EQ(written.at(ComfortKey::pace), JSONValue(12.0));
}

TEST(SettingsRules, PaceReadsWholeSecondsAndNeverFailsOnOddValues)
{
    // Fractions are cut towards zero, so -9.7 gives -9 and not -10. Infinity and 1e300 do not fit
    // an int, and a bare cast of them is undefined in C++, hence the expected 0. A missing value
    // gives the default 10, not 0.
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* what;
        std::optional<JSONValue> value;
        int seconds;
    } cases[] = {
        {"absent", std::nullopt, 10},      {"twelve", JSONValue(12.0), 12}, {"text 8", JSONValue("8"), 8},
        {"9.7", JSONValue(9.7), 9},        {"-9.7", JSONValue(-9.7), -9},   {"text x", JSONValue("x"), 0},
        {"text nan", JSONValue("nan"), 0}, {"infinite", JSONValue(inf), 0}, {"huge", JSONValue(1e300), 0},
        {"bool", JSONValue(true), 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Preferences p = c.value ? withComfort(ComfortKey::pace, *c.value) : Preferences{};
        EXPECT_EQ(paceRead(p), c.seconds);
    }
    EXPECT_EQ(paceLabel(10), QStringLiteral("10 seconds"));
}

TEST(SettingsRules, PrivateSyncIsPerScopeAndOffOnlyForFalse)
{
    EXPECT_EQ(privateSyncKey(scopeA), QStringLiteral("sync_private_") + scopeA);
    // The opposite default to the comfort switches: a missing entry, the number 0 and the text
    // "false" all leave sync on, and the JSON value false alone turns it off.
    Preferences p;
    EXPECT_TRUE(privateSyncRead(p, scopeA));
    p.comfort = privateSyncWrite(p, scopeA, false);
    EXPECT_FALSE(privateSyncRead(p, scopeA));
    EXPECT_TRUE(privateSyncRead(p, scopeB));
    EXPECT_TRUE(privateSyncRead(withComfort(privateSyncKey(scopeA), JSONValue(0)), scopeA));
    EXPECT_TRUE(privateSyncRead(withComfort(privateSyncKey(scopeA), JSONValue("false")), scopeA));
}

TEST(SettingsRules, ThemeAndLanguageTablesMapLabelsToStoredValues)
{
    ASSERT_EQ(themeTable().size(), 5u);
    EXPECT_EQ(themeTable()[1].label, QStringLiteral("Moonlit Tide"));
    EXPECT_EQ(themeTable()[1].value, QStringLiteral("Sapphire"));
    EXPECT_EQ(themeTable()[2].label, QStringLiteral("Morning Sage"));
    EXPECT_EQ(themeTable()[2].value, QStringLiteral("Ivory"));
    EXPECT_EQ(themeTable()[3].value, QStringLiteral("Dusk"));
    // The lookup goes by stored value, so the label "Moonlit Tide" is not found although row 1
    // shows it.
    EXPECT_EQ(indexOfValue(themeTable(), QStringLiteral("Extra dark")), 4);
    EXPECT_EQ(indexOfValue(themeTable(), QStringLiteral("Moonlit Tide")), -1);
    ASSERT_EQ(languageTable().size(), 3u);
    EXPECT_EQ(languageTable()[1].label, QString::fromUtf8("हिंदी"));
    EXPECT_EQ(indexOfValue(languageTable(), QStringLiteral("gu")), 2);
}

TEST(SettingsRules, AccountLinkNeedsAStoredValidServer)
{
    EXPECT_FALSE(accountLink(QString()).has_value());
    EXPECT_FALSE(accountLink(QStringLiteral("not a server")).has_value());
    const auto link = accountLink(QStringLiteral("https://h/x"));
    ASSERT_TRUE(link.has_value());
    EXPECT_EQ(link->toString(), QStringLiteral("https://h/x/web/account.php"));
}
