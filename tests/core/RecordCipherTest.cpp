/*
 * Pins down how records are sealed into boxes and opened again with a key that lives in a secret
 * store, here one in memory that counts calls and can be told to fail. Sealing makes the key when
 * there is none; opening makes none. The tests compare failure sentences and then look at the
 * stored items and call counts, to show that a missing, invalid or unreachable key leaves the
 * store as it was.
 */
#include "core/RecordCipher.h"
#include "core/Keychain.h"
#include "core/Sha256.h"
#include "core/VeskaError.h"
#include "support/Failures.h"
#include "tests/support/MemorySecretStore.h"

#include <gtest/gtest.h>

using namespace veska;
using Op = MemorySecretStore::Operation;

namespace {

const char* const invalidKey = "Invalid private record key; data is preserved.";
const char* const keyUnavailable = "Private record key is unavailable; data is preserved.";

using test::failureOf;

const QString scopeA = sha256Hex("https://a.example\nguest");
const QString scopeB = sha256Hex("https://a.example\n42");

// The cipher's failure sentence for a box that does not open, taken from a flipped tag.
std::string authenticationFailure(MemorySecretStore& store)
{
    // Sealing also puts a key into the given store, so boxes a caller seals there afterwards use
    // that same key.
    QByteArray box = RecordCipher::seal(store, scopeA, "x");
    box[box.size() - 1] = char(box[box.size() - 1] ^ 1);
    return failureOf([&] { RecordCipher::open(store, scopeA, box); });
}

} // namespace

TEST(RecordCipher, FirstSealMakesTheKeyAndLaterSealsReuseIt)
{
    MemorySecretStore store;
    const QByteArray plain = "[{\"id\":\"a\"}]";
    const QByteArray first = RecordCipher::seal(store, scopeA, plain);
    const QByteArray key = store.value(Keychain::recordKeyAccount);
    // 32 bytes are ten groups of three and two left over: 40 characters, then three more and one
    // '=', 44 in all.
    EXPECT_EQ(key.size(), 44);
    EXPECT_TRUE(key.endsWith('='));
    EXPECT_EQ(QByteArray::fromBase64(key).size(), 32);

    const QByteArray second = RecordCipher::seal(store, scopeA, plain);
    EXPECT_EQ(store.value(Keychain::recordKeyAccount), key);
    EXPECT_EQ(store.calls(Op::Add), 1);
    EXPECT_EQ(store.calls(Op::Update), 1); // only the first write, which found no item

    EXPECT_EQ(first.size(), 28 + plain.size());
    EXPECT_NE(first, second);
    // A box starts with 12 bytes that are new for each seal, so equal texts under one key still
    // give different boxes.
    EXPECT_NE(first.left(12), second.left(12));
    EXPECT_EQ(RecordCipher::open(store, scopeA, first), plain);
    EXPECT_EQ(RecordCipher::open(store, scopeA, second), plain);
}

TEST(RecordCipher, ShortBoxFailsBeforeTheKeyringIsReadAndEmptyBoxOpens)
{
    MemorySecretStore store;
    store.failAll(SecretStatus::locked);
    // 27 bytes is one less than the box of an empty text takes. The whole store is set to fail, so
    // a keyring error here would mean the key was read before the length was checked.
    const std::string tooShort = failureOf([&] { RecordCipher::open(store, scopeA, QByteArray(27, 'x')); });
    EXPECT_NE(tooShort, "(no failure)");
    EXPECT_EQ(tooShort.find("Keyring"), std::string::npos);
    EXPECT_EQ(store.totalCalls(), 0);

    store.failAll(SecretStatus::success);
    const QByteArray empty = RecordCipher::seal(store, scopeA, QByteArray());
    ASSERT_EQ(empty.size(), 28);
    EXPECT_EQ(RecordCipher::open(store, scopeA, empty), QByteArray());
}

TEST(RecordCipher, ABoxOpensOnlyUnderItsOwnScopeAndUnaltered)
{
    MemorySecretStore store;
    const std::string refused = authenticationFailure(store);
    EXPECT_NE(refused, "(no failure)");

    const QByteArray box = RecordCipher::seal(store, scopeA, "records");
    // A wrong scope, a changed byte, a missing byte and a wrong key give one and the same
    // sentence.
    EXPECT_EQ(failureOf([&] { RecordCipher::open(store, scopeB, box); }), refused);
    for (int i = 0; i < box.size(); ++i) {
        SCOPED_TRACE(i);
        QByteArray flipped = box;
        flipped[i] = char(flipped[i] ^ 0x10);
        EXPECT_EQ(failureOf([&] { RecordCipher::open(store, scopeA, flipped); }), refused);
    }
    // 34 of 35 bytes remain, enough for the length check, so it is the authentication that
    // refuses.
    EXPECT_EQ(failureOf([&] { RecordCipher::open(store, scopeA, box.left(box.size() - 1)); }), refused);

    // Another device's key does not open it either.
    MemorySecretStore other;
    // This seal is there for its side effect: without a key in the other store, opening would fail
    // for the missing key instead.
    RecordCipher::seal(other, scopeA, "");
    EXPECT_EQ(failureOf([&] { RecordCipher::open(other, scopeA, box); }), refused);
}

TEST(RecordCipher, OpeningWithoutKeyItemCreatesNone)
{
    MemorySecretStore store;
    const QByteArray box = RecordCipher::seal(store, scopeA, "records");
    store.erase(Keychain::recordKeyAccount);
    EXPECT_EQ(failureOf([&] { RecordCipher::open(store, scopeA, box); }), keyUnavailable);
    EXPECT_TRUE(store.items().empty());
    EXPECT_EQ(failureOf([&] { RecordCipher::key(store, false); }), keyUnavailable);
    EXPECT_TRUE(store.items().empty());
}

TEST(RecordCipher, InvalidStoredKeyFailsBothWaysAndIsNeverReplaced)
{
    // Keys of 31, 32 and 33 bytes all encode to 44 characters, so the length of the item does not
    // tell a good key. A lenient Base64 decoder would also skip the line breaks and accept the
    // key.
    const QByteArray good = QByteArray(32, '\x5a').toBase64();
    struct Case {
        const char* name;
        QByteArray item;
    };
    const Case cases[] = {
        {"31 bytes", QByteArray(31, '\x01').toBase64()},
        {"33 bytes", QByteArray(33, '\x01').toBase64()},
        {"line break", good.left(20) + '\n' + good.mid(20)},
        {"trailing line break", good + '\n'},
        {"no padding", good.left(43)},
        {"space", good.left(10) + ' ' + good.mid(11)},
        {"not UTF-8", QByteArray("\xff\xfe\xfd", 3) + good.mid(3)},
        {"only bad bytes", QByteArray("\x80", 1)},
        {"url alphabet", good.left(41) + "-_="},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySecretStore store;
        store.put(Keychain::recordKeyAccount, c.item);
        EXPECT_EQ(failureOf([&] { RecordCipher::seal(store, scopeA, "records"); }), invalidKey);
        // 40 bytes pass the length check, so the key is read and its error comes before the box is
        // tried.
        EXPECT_EQ(failureOf([&] { RecordCipher::open(store, scopeA, QByteArray(40, 'x')); }), invalidKey);
        EXPECT_EQ(store.value(Keychain::recordKeyAccount), c.item);
        EXPECT_EQ(store.calls(Op::Update) + store.calls(Op::Add) + store.calls(Op::Remove), 0);
    }
}

// A keyring that cannot answer must never look like one without a key: that would make a new key.
TEST(RecordCipher, KeyringFailuresArePassedOnAndNoKeyIsMade)
{
    struct Case {
        const char* name;
        Op failing;
        int status;
        const char* sentence;
    };
    const Case cases[] = {
        {"locked", Op::Read, SecretStatus::locked, "Keyring is unavailable (-25308)."},
        {"no provider", Op::Read, SecretStatus::notAvailable, "Keyring is unavailable (-25291)."},
        {"key not stored", Op::Add, SecretStatus::dismissed, "Could not save the keyring token."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemorySecretStore store;
        // In the last case reading and updating still work and find no item; the failure comes
        // when the new key is to be added.
        store.failOn(c.failing, c.status);
        EXPECT_EQ(failureOf([&] { RecordCipher::seal(store, scopeA, "records"); }), c.sentence);
        EXPECT_TRUE(store.items().empty());
    }
}

TEST(RecordCipher, RefusedKeyCreationWritesNothing)
{
    MemorySecretStore store;
    EXPECT_EQ(failureOf([&] { RecordCipher::seal(store, scopeA, "records", [] { return false; }); }),
              keyUnavailable);
    EXPECT_TRUE(store.items().empty());
    EXPECT_EQ(store.calls(Op::Update) + store.calls(Op::Add), 0);

    // The check is asked only when a key would be made.
    RecordCipher::seal(store, scopeA, "records");
    int asked = 0;
    RecordCipher::seal(store, scopeA, "records", [&] { return ++asked, false; });
    EXPECT_EQ(asked, 0);
}

TEST(Sha256, GivesLowerCaseHex)
{
    // Scopes built this way name the record files, so another letter case or form would lead to
    // other file names.
    EXPECT_EQ(sha256Hex("abc"),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
}
