/*
 * Checks reading, writing and removing the keyring token against an in-memory store that counts
 * calls and can be told to fail. Writing an empty value removes the item; any other value is first
 * tried as an update and added only if there is no item yet. Store failures reach the caller as
 * exceptions with a fixed sentence, and the stored items must be the same before and after.
 */
#include "core/Keychain.h"
#include "core/VeskaError.h"
#include "support/Failures.h"
#include "tests/support/MemorySecretStore.h"

#include <gtest/gtest.h>

using namespace veska;
using Op = MemorySecretStore::Operation;

namespace {

using test::failureOf;

} // namespace

TEST(Keychain, MissingItemReadsEmptyAndRemovesWithoutFailure)
{
    MemorySecretStore store;
    EXPECT_EQ(Keychain::read(store, Keychain::tokenAccount), QString());
    // An empty value asks for removal, and removing what is not there counts as done. No empty
    // item may be created instead.
    EXPECT_NO_THROW(Keychain::write(store, QString(), Keychain::tokenAccount));
    EXPECT_TRUE(store.items().empty());
}

TEST(Keychain, SecondWriteUpdatesTheOneItemInPlace)
{
    MemorySecretStore store;
    Keychain::write(store, QStringLiteral("first"), Keychain::tokenAccount);
    Keychain::write(store, QStringLiteral("second"), Keychain::tokenAccount);
    EXPECT_EQ(store.items().size(), 1u);
    // Only the first write adds; the second finds the item and goes through the update.
    EXPECT_EQ(store.calls(Op::Add), 1);
    EXPECT_EQ(Keychain::read(store, Keychain::tokenAccount), QStringLiteral("second"));

    Keychain::write(store, QString(), Keychain::tokenAccount);
    EXPECT_FALSE(store.contains(Keychain::tokenAccount));
}

TEST(Keychain, TokenBytesThatAreNotUtf8ReadAsEmpty)
{
    MemorySecretStore store;
    // The length is given explicitly: two bytes that cannot occur in UTF-8, then six for " token".
    // Reading as text gives an empty string, while readData returns the bytes unchanged.
    store.put(Keychain::tokenAccount, QByteArray("\xff\xfe token", 8));
    EXPECT_EQ(Keychain::read(store, Keychain::tokenAccount), QString());
    EXPECT_EQ(Keychain::readData(store, Keychain::tokenAccount), QByteArray("\xff\xfe token", 8));
}

// A failing store is never read as "no item", and a failed write leaves every item as it was.
TEST(Keychain, EachFailureHasItsSentenceAndChangesNoItem)
{
    struct Case {
        const char* name;
        Op failing;
        int status;
        QString value; // written; empty means removal; null means a read
        bool itemExists;
        const char* sentence;
    };
    // Failed reads carry the status number in their sentence, failed writes do not. In "update
    // with no bus" there is no item, yet the failure is reported for the update: only a plain "not
    // found" may lead on to an add.
    const Case cases[] = {
        {"locked read", Op::Read, SecretStatus::locked, QString(), true, "Keyring is unavailable (-25308)."},
        {"dismissed read", Op::Read, SecretStatus::dismissed, QString(), true,
         "Keyring is unavailable (-128)."},
        {"no bus", Op::Read, SecretStatus::notAvailable, QString(), false,
         "Keyring is unavailable (-25291)."},
        {"provider error", Op::Read, SecretStatus::failed, QString(), true,
         "Keyring is unavailable (-2070)."},
        {"update locked", Op::Update, SecretStatus::locked, QStringLiteral("new"), true,
         "Could not update the keyring token."},
        {"update with no bus", Op::Update, SecretStatus::notAvailable, QStringLiteral("new"), false,
         "Could not update the keyring token."},
        {"add refused", Op::Add, SecretStatus::failed, QStringLiteral("new"), false,
         "Could not save the keyring token."},
        {"remove refused", Op::Remove, SecretStatus::dismissed, QStringLiteral(""), true,
         "Could not remove keyring token."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySecretStore store;
        if (c.itemExists) {
            store.put(Keychain::tokenAccount, "old");
        }
        // Taken after the item is put in and before the failure is armed, so it is the state that
        // must survive.
        const auto before = store.items();
        store.failOn(c.failing, c.status);
        const std::string got = failureOf([&] {
            // Must be isNull, not isEmpty: the removal case holds QStringLiteral(""), which is
            // empty but not null and has to reach write.
            if (c.value.isNull()) {
                Keychain::read(store, Keychain::tokenAccount);
            } else {
                Keychain::write(store, c.value, Keychain::tokenAccount);
            }
        });
        EXPECT_EQ(got, c.sentence);
        EXPECT_EQ(store.items(), before);
        if (c.failing == Op::Update) {
            EXPECT_EQ(store.calls(Op::Add), 0) << "a failed update must never add a second item";
        }
    }
}

TEST(Keychain, FoundItemWithoutDataIsAFailure)
{
    // Claims success but hands over no bytes. That must not pass for an empty token, so the read
    // fails, with the success status 0 in its sentence.
    struct NoData : MemorySecretStore {
        SecretRead read(const QString&) override { return SecretRead{SecretStatus::success, std::nullopt}; }
    } store;
    EXPECT_EQ(failureOf([&] { Keychain::read(store, Keychain::tokenAccount); }),
              "Keyring is unavailable (0).");
}
