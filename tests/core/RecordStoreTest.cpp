/*
 * Exercises the store that keeps a list of records per scope, in memory and in a file named after
 * the scope, sealed with the record cipher. A change is encoded, sealed and written as a whole
 * list; the memory follows only when the write succeeded. The tests therefore look from three
 * sides: at the list the running store returns, at the bytes in the file, and at what a second
 * store opened on the same folder reads. Later tests replace the sealing by a function that
 * returns its input, so that file bytes can be compared directly.
 */
#include "core/RecordStore.h"
#include "core/Codec.h"
#include "core/Keychain.h"
#include "core/RecordCipher.h"
#include "core/RecordKinds.h"
#include "core/Sha256.h"
#include "core/VeskaError.h"
#include "support/FailingWriter.h"
#include "support/Failures.h"
#include "support/TestSupport.h"
#include "tests/support/MemorySecretStore.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QUuid>

#include <map>
#include <random>

#include <gtest/gtest.h>

using namespace veska;
using veska::test::readFile;
using veska::test::writeFile;

namespace {

const char* const keyUnavailable = "Private record key is unavailable; data is preserved.";

const QString scopeA = sha256Hex("https://a.example\nguest");
const QString scopeB = sha256Hex("https://a.example\n42");

using test::failureOf;

// The payload depends on the id alone, so two records with one id hold equal payloads whatever
// their kind or version; tests that must tell a server copy apart set another payload. Leaving out
// pending gives an absent value, which is kept apart from false but counts as not pending.
LocalRecord rec(const QString& id, const QString& kind = RecordKind::favorite, qint64 version = 0,
                std::optional<bool> pending = std::nullopt, std::optional<QString> revision = std::nullopt)
{
    LocalRecord r;
    r.id = id;
    r.kind = kind;
    r.payload = Payload{{QStringLiteral("name"), JSONValue(id + QStringLiteral(" payload"))}};
    r.version = version;
    r.pending = pending;
    r.localRevision = std::move(revision);
    return r;
}

QStringList idsOf(const std::vector<LocalRecord>& list)
{
    QStringList ids;
    for (const auto& r : list) {
        ids << r.id;
    }
    return ids;
}

// Gives the first record with the id, as a reference into the list, so the list has to outlive it.
// A missing id fails the test but returns an empty record, so that the checks after it can still
// run.
const LocalRecord& byId(const std::vector<LocalRecord>& list, const QString& id)
{
    static const LocalRecord none;
    for (const auto& r : list) {
        if (r.id == id) {
            return r;
        }
    }
    ADD_FAILURE() << "no record " << id.toStdString();
    return none;
}

// The length of 36 rules out the form with braces, which QUuid would also read; the comparison
// with toUpper rules out lower-case digits.
bool isUpperCaseUuid(const std::optional<QString>& text)
{
    return text && text->size() == 36 && *text == text->toUpper() && !QUuid::fromString(*text).isNull();
}

// Members are built in the order they stand: the store takes root and secrets, and root takes dir,
// so they have to come before it. Each test gets a fresh set, with the store already open when its
// body starts.
class RecordStoreTest : public ::testing::Test {
protected:
    QByteArray fileBytes(const QString& scope) const { return readFile(store.fileURL(scope)); }
    bool fileExists(const QString& scope) const { return QFile::exists(store.fileURL(scope)); }
    QStringList filesInRoot() const { return QDir(root).entryList(QDir::Files | QDir::Hidden); }

    veska::test::TempDir dir;
    QString root = dir.file(QStringLiteral("storage/records"));
    MemorySecretStore secrets;
    RecordStore store{root, secrets};
};

} // namespace

TEST_F(RecordStoreTest, LoadingWithoutFileGivesEmptyListAndCreatesNothing)
{
    EXPECT_TRUE(QDir(root).exists());
    EXPECT_TRUE(store.load(scopeA).empty());
    EXPECT_TRUE(filesInRoot().isEmpty());
    // Reading must not make a key: there is nothing to seal yet.
    EXPECT_TRUE(secrets.items().empty());
    EXPECT_EQ(store.fileURL(scopeA), root + QLatin1Char('/') + scopeA + QStringLiteral(".json"));
}

TEST_F(RecordStoreTest, EmptyListSealsToFortyBytes)
{
    store.save(scopeA, {});
    const QByteArray bytes = fileBytes(scopeA);
    // 10 bytes of magic, 28 that the cipher adds and 2 for the text [].
    EXPECT_EQ(bytes.size(), 40);
    EXPECT_TRUE(bytes.startsWith("VESKAENC1\n"));
    EXPECT_TRUE(store.load(scopeA).empty());
}

TEST_F(RecordStoreTest, PlainFileIsReadAndRewrittenSealed)
{
    const std::vector<LocalRecord> records = {rec("b", RecordKind::journal, 3, false), rec("a")};
    const QByteArray plain = Codec::encodeRecords(records);
    writeFile(store.fileURL(scopeA), plain);

    // This load has a side effect: it finds plain JSON and writes the file back sealed, which the
    // next check sees.
    EXPECT_EQ(Codec::encodeRecords(store.load(scopeA)), plain);
    EXPECT_TRUE(fileBytes(scopeA).startsWith(RecordStore::magic()));
    EXPECT_EQ(Codec::encodeRecords(store.load(scopeA)), plain);
}

TEST_F(RecordStoreTest, PlainFileStaysWhenItsSealingFails)
{
    const QByteArray plain = Codec::encodeRecords({rec("a")});
    writeFile(store.fileURL(scopeA), plain);
    // Sealing needs a new key, and storing it fails here; the load then fails as a whole instead
    // of returning records from a file it could not seal.
    secrets.failOn(MemorySecretStore::Operation::Add, SecretStatus::failed);

    EXPECT_EQ(failureOf([&] { store.load(scopeA); }), "Could not save the keyring token.");
    EXPECT_EQ(fileBytes(scopeA), plain);
    EXPECT_EQ(filesInRoot(), QStringList{scopeA + QStringLiteral(".json")});
}

// A file is sealed only when its first ten bytes are the magic; anything else is read as JSON.
TEST_F(RecordStoreTest, FilesWithoutTheWholeMagicAreReadAsPlainJson)
{
    store.save(scopeA, {rec("a")});
    const QByteArray sealed = fileBytes(scopeA);
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    // An empty file is a failure, unlike an absent one, which loads as an empty list.
    const Case cases[] = {
        {"tenth byte not a line feed", QByteArray("VESKAENC1X") + sealed.mid(10)},
        {"cut to the nine letters", sealed.left(9)},
        {"cut below the magic", sealed.left(5)},
        {"empty file", QByteArray()},
    };
    const QByteArray key = secrets.value(Keychain::recordKeyAccount);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(store.fileURL(scopeA), c.bytes);
        // Read as after a restart: a running store keeps the records it has.
        RecordStore opened{root, secrets};
        EXPECT_THROW(opened.load(scopeA), DecodeError);
        // A change has to fail as well: starting from an empty list would replace the file by one
        // that holds just the new record.
        EXPECT_THROW(opened.upsert(scopeA, RecordKind::favorite, {}, "x", false), DecodeError);
        EXPECT_EQ(fileBytes(scopeA), c.bytes);
        EXPECT_EQ(secrets.value(Keychain::recordKeyAccount), key);
    }
}

TEST_F(RecordStoreTest, DamagedOrForeignSealedFileFailsWithTheCiphersErrorAndIsNotTouched)
{
    store.save(scopeA, {rec("a"), rec("b")});
    const QByteArray sealed = fileBytes(scopeA);
    // After the 10 bytes of magic the nonce takes offsets 10 to 21 and the ciphertext starts at
    // 22, so 10, 30 and the last byte hit the three parts of the box.
    auto flip = [&](int at) {
        QByteArray b = sealed;
        b[at] = char(b[at] ^ 0x01);
        return b;
    };
    struct Case {
        const char* name;
        QString scope;
        QByteArray bytes;
    };
    // Cutting at 37 leaves a box one byte below the minimum of 28. The last case is an intact file
    // of scopeA put in the place of scopeB's, which fails because a box opens under its own scope
    // alone.
    const Case cases[] = {
        {"nonce bit", scopeA, flip(10)},
        {"ciphertext bit", scopeA, flip(30)},
        {"tag bit", scopeA, flip(int(sealed.size()) - 1)},
        {"one byte short", scopeA, sealed.left(sealed.size() - 1)},
        {"box of 27 bytes", scopeA, sealed.left(10 + 27)},
        {"magic only", scopeA, sealed.left(10)},
        {"another profile's file", scopeB, sealed},
    };
    const auto keyItems = secrets.items();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(store.fileURL(c.scope), c.bytes);
        // The expected sentence comes from the cipher itself, given the same bytes without the
        // magic; the store has to pass it on unchanged.
        const std::string expected =
            failureOf([&] { RecordCipher::open(secrets, c.scope, c.bytes.mid(10)); });
        ASSERT_NE(expected, "(no failure)");
        RecordStore opened{root, secrets};
        EXPECT_EQ(failureOf([&] { opened.load(c.scope); }), expected);
        EXPECT_EQ(failureOf([&] { opened.upsert(c.scope, RecordKind::favorite, {}, "c", false); }), expected);
        EXPECT_EQ(failureOf([&] { opened.deleteRecord(c.scope, "a"); }), expected);
        EXPECT_EQ(failureOf([&] { opened.merge(c.scope, {rec("r")}, false); }), expected);
        EXPECT_EQ(fileBytes(c.scope), c.bytes);
        EXPECT_EQ(secrets.items(), keyItems);
        // Puts the good file back, so the scopeB case runs beside an intact file of scopeA.
        writeFile(store.fileURL(scopeA), sealed);
    }
}

TEST_F(RecordStoreTest, SealedFileWithoutKeyStaysByteIdentical)
{
    store.upsert(scopeA, RecordKind::journal, {}, "j1", false);
    const QByteArray before = fileBytes(scopeA);
    secrets.erase(Keychain::recordKeyAccount);

    // The running store cannot seal the change; a store opened later cannot read the file.
    EXPECT_EQ(failureOf([&] { store.upsert(scopeA, RecordKind::journal, {}, "j2", false); }), keyUnavailable);
    // The refused record j2 is not in memory either; j1 is still served from there, with no key at
    // hand.
    EXPECT_EQ(idsOf(store.load(scopeA)), QStringList{"j1"});
    RecordStore opened{root, secrets};
    EXPECT_EQ(failureOf([&] { opened.load(scopeA); }), keyUnavailable);
    EXPECT_EQ(failureOf([&] { opened.upsert(scopeA, RecordKind::journal, {}, "j2", false); }),
              keyUnavailable);
    EXPECT_EQ(fileBytes(scopeA), before);
    EXPECT_TRUE(secrets.items().empty());
}

// A new key beside a file sealed under the lost one would leave that file unreadable for good.
TEST_F(RecordStoreTest, NoKeyWhileAnotherProfilesFileIsSealedRefusesToMakeOne)
{
    store.upsert(scopeA, RecordKind::journal, {}, "j1", false);
    const QByteArray before = fileBytes(scopeA);
    secrets.erase(Keychain::recordKeyAccount);

    EXPECT_EQ(failureOf([&] { store.upsert(scopeB, RecordKind::favorite, {}, "f", false); }), keyUnavailable);
    // An empty list needs the key too, since it is sealed like a full one.
    EXPECT_EQ(failureOf([&] { store.save(scopeB, {}); }), keyUnavailable);
    EXPECT_FALSE(fileExists(scopeB));
    EXPECT_TRUE(secrets.items().empty());
    EXPECT_EQ(fileBytes(scopeA), before);
    EXPECT_EQ(filesInRoot(), QStringList{scopeA + QStringLiteral(".json")});

    // A plain file of another profile holds nothing sealed, so it does not stand in the way.
    writeFile(store.fileURL(scopeA), Codec::encodeRecords({rec("a")}));
    store.save(scopeB, {});
    EXPECT_TRUE(secrets.contains(Keychain::recordKeyAccount));
}

TEST_F(RecordStoreTest, UpsertKeepsTheVersionRenewsTheRevisionAndMovesTheRecordLast)
{
    // The id a stands twice, with versions 7 and 9, to show which of them an upsert goes by and
    // that both give way to the one new record.
    store.save(scopeA, {rec("a", RecordKind::routine, 7, false), rec("b"), rec("a", RecordKind::routine, 9)});

    const LocalRecord fresh = store.upsert(scopeA, RecordKind::favorite, {}, "n", false);
    EXPECT_EQ(fresh.version, 0);
    EXPECT_EQ(fresh.pending, std::optional<bool>(true));
    EXPECT_TRUE(isUpperCaseUuid(fresh.localRevision));

    const Payload payload{{QStringLiteral("name"), JSONValue("new")}};
    const LocalRecord changed = store.upsert(scopeA, RecordKind::routine, payload, "a", false);
    EXPECT_EQ(changed.version, 7); // the first record with the id
    EXPECT_TRUE(isUpperCaseUuid(changed.localRevision));
    EXPECT_NE(changed.localRevision, fresh.localRevision);

    const auto list = store.load(scopeA);
    EXPECT_EQ(idsOf(list), (QStringList{"b", "n", "a"}));
    EXPECT_EQ(Codec::encodeRecords({list.back()}), Codec::encodeRecords({changed}));
}

TEST_F(RecordStoreTest, DeleteLeavesAPendingTombstoneLastAndAnAbsentIdWritesNothing)
{
    store.save(scopeA, {rec("a", RecordKind::journal, 4, false), rec("b")});
    const QByteArray before = fileBytes(scopeA);
    store.deleteRecord(scopeA, "missing");
    // Sealing the same list again would give other bytes because of the new nonce, so equal bytes
    // show that nothing was written.
    EXPECT_EQ(fileBytes(scopeA), before);

    store.deleteRecord(scopeA, "a");
    const auto list = store.load(scopeA);
    ASSERT_EQ(idsOf(list), (QStringList{"b", "a"}));
    // The tombstone is the old record with deleted set: kind, payload and version 4 stay, while
    // pending and the revision are new.
    const LocalRecord& tomb = list.back();
    EXPECT_TRUE(tomb.deleted);
    EXPECT_TRUE(tomb.isPending());
    EXPECT_EQ(tomb.kind, RecordKind::journal);
    EXPECT_EQ(tomb.payload, rec("a").payload);
    EXPECT_EQ(tomb.version, 4);
    EXPECT_TRUE(isUpperCaseUuid(tomb.localRevision));
}

TEST_F(RecordStoreTest, AcceptedCopiesSettleInPlaceUnlessChangedMeanwhile)
{
    // Four cases of a stored record against a sent one: equal revision, another revision, none on
    // both sides, and not sent at all. The fifth id, gone, is sent and accepted but no longer
    // stored, and must not come back.
    store.save(scopeA, {rec("same", RecordKind::routine, 1, true, "R1"),
                        rec("changed", RecordKind::routine, 1, true, "R2"),
                        rec("norev", RecordKind::routine, 1, true),
                        rec("unsent", RecordKind::routine, 1, true, "R4")});
    const std::vector<LocalRecord> sent = {
        rec("same", RecordKind::routine, 1, true, "R1"), rec("changed", RecordKind::routine, 1, true, "OLD"),
        rec("norev", RecordKind::routine, 1, true), rec("gone", RecordKind::routine)};
    LocalRecord acceptedSame = rec("same", RecordKind::routine, 2);
    acceptedSame.payload = Payload{{QStringLiteral("name"), JSONValue("server")}};
    const std::vector<LocalRecord> accepted = {
        acceptedSame, rec("changed", RecordKind::routine, 5), rec("norev", RecordKind::routine, 3),
        rec("unsent", RecordKind::routine, 8), rec("gone", RecordKind::routine, 9)};
    store.markAccepted(scopeA, sent, accepted);

    const auto list = store.load(scopeA);
    EXPECT_EQ(idsOf(list), (QStringList{"same", "changed", "norev", "unsent"}));

    // Nothing changed since sending, so the server's copy replaces the record and the revision
    // goes.
    const LocalRecord& same = byId(list, "same");
    EXPECT_EQ(same.pending, std::optional<bool>(false));
    EXPECT_EQ(same.version, 2);
    EXPECT_EQ(same.payload, acceptedSame.payload);
    EXPECT_FALSE(same.localRevision.has_value());

    // Edited after sending (R2 against OLD): the local content and its revision stay pending, but
    // the version moves to 5, the one the server's copy has.
    const LocalRecord& changed = byId(list, "changed");
    EXPECT_TRUE(changed.isPending());
    EXPECT_EQ(changed.version, 5);
    EXPECT_EQ(changed.localRevision, std::optional<QString>("R2"));
    EXPECT_EQ(changed.payload, rec("changed").payload);

    EXPECT_FALSE(byId(list, "norev").isPending()); // two absent revisions are equal
    // An accepted copy without a sent one is ignored: version 1 stays, not 8.
    EXPECT_EQ(byId(list, "unsent").version, 1);
    EXPECT_TRUE(byId(list, "unsent").isPending());
}

TEST_F(RecordStoreTest, MergePutsTheServersRecordsFirstAndLocalPendingRecordsWin)
{
    // mine and both are pending; stale has pending false and old has none, and neither is in the
    // server's list, so these two are to disappear.
    store.save(scopeA,
               {rec("stale", RecordKind::favorite, 1, false), rec("mine", RecordKind::routine, 1, true, "R"),
                rec("diary", RecordKind::journal, 2, false), rec("both", RecordKind::journal, 0, true, "J"),
                rec("old", RecordKind::favorite, 1)});
    LocalRecord serverMine = rec("mine", RecordKind::routine, 6);
    serverMine.payload = Payload{{QStringLiteral("name"), JSONValue("server")}};
    LocalRecord tombstone = rec("t", RecordKind::favorite, 3);
    tombstone.deleted = true;
    const std::vector<LocalRecord> remote = {rec("z", RecordKind::favorite, 2), serverMine, tombstone,
                                             rec("done", RecordKind::completion, 1),
                                             rec("diary", RecordKind::journal, 3)};

    store.merge(scopeA, remote, false);
    auto list = store.load(scopeA);
    // The server's order is z, mine, t, done, diary. The pending mine drops out of its place there
    // and follows, with both, after the server's records in local order.
    EXPECT_EQ(idsOf(list), (QStringList{"z", "t", "done", "diary", "mine", "both"}));
    EXPECT_EQ(byId(list, "mine").payload, rec("mine").payload);
    EXPECT_TRUE(byId(list, "mine").isPending());
    EXPECT_EQ(byId(list, "z").pending, std::optional<bool>(false));
    EXPECT_TRUE(byId(list, "t").deleted);
    EXPECT_EQ(byId(list, "diary").version, 3);

    // Private records stay out of sync: local ones are kept, the server's are ignored.
    store.save(scopeA,
               {rec("stale", RecordKind::favorite, 1, false), rec("diary", RecordKind::journal, 2, false),
                rec("both", RecordKind::journal, 0, true, "J")});
    // With true, done (completion) and diary (journal) are skipped in the server's list, and the
    // local diary stays at version 2 although it is not pending. mine is no longer stored locally,
    // so this time the server's copy stands in its place; stale goes as before.
    store.merge(scopeA, remote, true);
    list = store.load(scopeA);
    EXPECT_EQ(idsOf(list), (QStringList{"z", "mine", "t", "diary", "both"}));
    EXPECT_EQ(byId(list, "diary").version, 2);
}

TEST_F(RecordStoreTest, ResolveKeepsLocalContentOrTakesTheServersCopy)
{
    const std::vector<LocalRecord> start = {rec("a", RecordKind::routine, 1, true, "R"), rec("b")};
    LocalRecord remote = rec("a", RecordKind::routine, 8, std::nullopt);
    remote.payload = Payload{{QStringLiteral("name"), JSONValue("server")}};

    store.save(scopeA, start);
    // Keeping the local copy when the server has none starts over at version 0 with a new
    // revision, the same state a newly made record has.
    store.resolve(scopeA, Conflict{"a", std::nullopt}, true);
    auto list = store.load(scopeA);
    EXPECT_EQ(idsOf(list), (QStringList{"a", "b"}));
    EXPECT_EQ(list[0].version, 0);
    EXPECT_TRUE(list[0].isPending());
    EXPECT_TRUE(isUpperCaseUuid(list[0].localRevision));
    EXPECT_EQ(list[0].payload, rec("a").payload);

    store.resolve(scopeA, Conflict{"a", remote}, true);
    // With a server copy the local content takes that copy's version, 8.
    EXPECT_EQ(store.load(scopeA)[0].version, 8);

    store.resolve(scopeA, Conflict{"a", remote}, false);
    list = store.load(scopeA);
    // Taking the server's copy moves the record to the end, whereas keeping the local one left it
    // in place.
    EXPECT_EQ(idsOf(list), (QStringList{"b", "a"}));
    EXPECT_EQ(list[1].payload, remote.payload);
    EXPECT_EQ(list[1].pending, std::optional<bool>(false));

    // No server copy and no wish to keep the local one: the record goes altogether, with no
    // tombstone.
    store.resolve(scopeA, Conflict{"b", std::nullopt}, false);
    EXPECT_EQ(idsOf(store.load(scopeA)), QStringList{"a"});

    // Keeping a local record that is not there takes the server's copy, or nothing.
    store.resolve(scopeA, Conflict{"c", rec("c", RecordKind::favorite, 2)}, true);
    store.resolve(scopeA, Conflict{"d", std::nullopt}, true);
    list = store.load(scopeA);
    EXPECT_EQ(idsOf(list), (QStringList{"a", "c"}));
    EXPECT_FALSE(list[1].isPending());
}

TEST_F(RecordStoreTest, RemoveScopeRemovesOnlyThatProfilesFile)
{
    EXPECT_NO_THROW(store.removeScope(scopeA));
    store.save(scopeA, {rec("a")});
    store.save(scopeB, {rec("b")});
    const QByteArray other = fileBytes(scopeB);
    store.removeScope(scopeA);
    EXPECT_FALSE(fileExists(scopeA));
    EXPECT_EQ(fileBytes(scopeB), other);
    // The list in memory has to go with the file, or the store would still return a here.
    EXPECT_TRUE(store.load(scopeA).empty());
}

TEST_F(RecordStoreTest, WriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    store.save(scopeA, {rec("a"), rec("b")});
    const QByteArray before = fileBytes(scopeA);
    // A content writer gets the device and the whole content and reports success as a bool; this
    // one writes half of it and then says it failed.
    store.setContentWriter([](QIODevice& device, const QByteArray& content) {
        device.write(content.left(content.size() / 2));
        return false;
    });
    const std::string failure =
        failureOf([&] { store.upsert(scopeA, RecordKind::favorite, {}, "c", false); });
    EXPECT_EQ(failure, "The record file could not be written; the previous file is unchanged.");
    EXPECT_EQ(fileBytes(scopeA), before);
    EXPECT_EQ(filesInRoot(), QStringList{scopeA + QStringLiteral(".json")});

    store.setContentWriter({});
    EXPECT_EQ(idsOf(store.load(scopeA)), (QStringList{"a", "b"}));
}

TEST_F(RecordStoreTest, FolderThatCannotBeMadeOrWrittenFailsAndLosesNothing)
{
    const QString blocker = dir.file(QStringLiteral("plain-file"));
    writeFile(blocker, "not a folder");
    EXPECT_EQ(failureOf([&] { RecordStore(blocker + QStringLiteral("/records"), secrets); }),
              "The records folder could not be created.");

    // The folder turns into a regular file after the store was made: nothing can be written.
    ASSERT_TRUE(QDir(root).removeRecursively());
    // The store made its folder when it was constructed, so this covers a folder that is lost
    // later; the plain file in its place has to keep its content.
    writeFile(root, "not a folder");
    EXPECT_EQ(failureOf([&] { store.save(scopeA, {rec("a")}); }),
              "The record file could not be written; the previous file is unchanged.");
    EXPECT_EQ(readFile(root), QByteArray("not a folder"));
}

TEST(RecordStorePlain, WithoutProtectFilesArePlainAndWithoutUnprotectSealedFilesDoNotOpen)
{
    veska::test::TempDir dir;
    MemorySecretStore secrets;
    const QString root = dir.file(QStringLiteral("records"));
    // The two empty functions stand for protect and unprotect: files are written as bare JSON
    // without the magic, and a file that has the magic cannot be opened.
    RecordStore plain(root, {}, {});
    plain.save(scopeA, {rec("a")});
    EXPECT_EQ(readFile(plain.fileURL(scopeA)), Codec::encodeRecords({rec("a")}));

    RecordStore sealed(root, secrets);
    sealed.save(scopeB, {rec("b")});
    const QByteArray before = readFile(plain.fileURL(scopeB));
    EXPECT_EQ(failureOf([&] { plain.load(scopeB); }),
              "Encrypted record key is unavailable. Data is preserved.");
    EXPECT_EQ(readFile(plain.fileURL(scopeB)), before);
    // Journal and completion count as private; letter case matters, so "Journal" is another kind.
    EXPECT_TRUE(RecordStore::isPrivate(rec("j", RecordKind::journal)));
    EXPECT_TRUE(RecordStore::isPrivate(rec("c", RecordKind::completion)));
    EXPECT_FALSE(RecordStore::isPrivate(rec("c", QStringLiteral("Journal"))));
}

namespace {

// The records a store that was never used reads from the scope's file, as after a restart.
std::vector<LocalRecord> readAfresh(const QString& root, SecretStore& secrets, const QString& scope)
{
    RecordStore fresh{root, secrets};
    return fresh.load(scope);
}

Conflict conflictOf(const QString& id, std::optional<LocalRecord> remote)
{
    return Conflict{id, std::move(remote)};
}

} // namespace

// Every change goes into memory and into the file alike: the list in memory always equals what a store
// opened afterwards reads, also through moves, duplicate ids from the server and settled batches.
TEST_F(RecordStoreTest, RecordsInMemoryEqualTheFileAfterEveryKindOfChange)
{
    LocalRecord remoteDuplicate = rec("d", RecordKind::routine, 4);
    remoteDuplicate.payload = Payload{{QStringLiteral("name"), JSONValue("second copy")}};
    // Each step starts from the list the one before left, so ids is right only in this order;
    // moving or removing a step changes the expectations after it.
    struct Step {
        const char* name;
        std::function<void()> change;
        QStringList ids;
    };
    const Step steps[] = {
        {"save",
         [&] {
             store.save(scopeA, {rec("a"), rec("b"), rec("c")});
         },
         {"a", "b", "c"}},
        {"upsert of a new id",
         [&] { store.upsert(scopeA, RecordKind::journal, {}, "n", false); },
         {"a", "b", "c", "n"}},
        {"upsert of the first id",
         [&] { store.upsert(scopeA, RecordKind::favorite, {}, "a", false); },
         {"b", "c", "n", "a"}},
        {"delete in the middle", [&] { store.deleteRecord(scopeA, "c"); }, {"b", "n", "a", "c"}},
        {"merge with a duplicate id from the server",
         [&] {
             // Of the local records n, a and c are pending and stay behind the server's; b is not
             // and takes the server's version 9. Both copies of d are kept.
             store.merge(
                 scopeA,
                 {rec("d", RecordKind::routine, 3), rec("b", RecordKind::routine, 9), remoteDuplicate},
                 false);
         },
         {"d", "b", "d", "n", "a", "c"}},
        {"accepted batch",
         [&] {
             // Sent copies come from the current list, so their revisions match and both records
             // settle where they stand.
             const auto list = store.load(scopeA);
             const std::vector<LocalRecord> sent = {byId(list, "n"), byId(list, "a")};
             store.markAccepted(scopeA, sent,
                                {rec("n", RecordKind::journal, 1), rec("a", RecordKind::favorite, 1)});
         },
         {"d", "b", "d", "n", "a", "c"}},
        {"upsert of the duplicated id",
         [&] { store.upsert(scopeA, RecordKind::routine, {}, "d", false); },
         {"b", "n", "a", "c", "d"}},
        {"equal conflict settled",
         [&] {
             // The copy differs from the stored tombstone in its version alone, so there is
             // nothing to decide: the record takes version 5 in place.
             LocalRecord server = byId(store.load(scopeA), "c");
             server.version = 5;
             store.settleEqualConflicts(scopeA, {conflictOf("c", server)});
         },
         {"b", "n", "a", "c", "d"}},
        {"resolved for the server's copy",
         [&] { store.resolve(scopeA, conflictOf("b", rec("b", RecordKind::routine, 6)), false); },
         {"n", "a", "c", "d", "b"}},
        {"resolved for the local copy",
         [&] { store.resolve(scopeA, conflictOf("n", std::nullopt), true); },
         {"n", "a", "c", "d", "b"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.change();
        const auto inMemory = store.load(scopeA);
        EXPECT_EQ(idsOf(inMemory), step.ids);
        EXPECT_EQ(Codec::encodeRecords(inMemory), Codec::encodeRecords(readAfresh(root, secrets, scopeA)));
    }
    const auto final = store.load(scopeA);
    // n was settled at version 1 and went back to 0 when resolved with no server copy; d was
    // upserted while it stood twice and kept version 3, that of the first copy.
    EXPECT_TRUE(byId(final, "n").isPending());
    EXPECT_EQ(byId(final, "n").version, 0);
    EXPECT_EQ(byId(final, "c").version, 5);
    EXPECT_EQ(byId(final, "d").version, 3);
}

// Many changes to a long list, with ids that keep coming back: each one finds the record of its id
// wherever the list has moved it since (its version stays), or knows the id is new. The list stays
// within 1,024 records, where its index is at its fullest.
TEST(RecordStoreIndex, EveryChangeFindsTheRecordOfItsIdWhereverItMoved)
{
    // Returns its input in place of both sealing and opening; a file is then the magic and the
    // JSON, and no key is needed.
    const auto same = [](const QString&, const QByteArray& bytes) { return bytes; };
    const test::TempDir dir;
    RecordStore store(dir.path(), same, same);
    std::vector<LocalRecord> start;
    for (int i = 0; i < 1000; ++i) {
        // Versions start at 1, so version 0 can mean an id the store has not seen.
        start.push_back(rec(QString::number(i), RecordKind::favorite, i + 1));
    }
    store.save(scopeA, start);
    // ids and versions are a simple model kept beside the store: the expected order, and the
    // version each id must keep.
    QStringList ids = idsOf(start);
    std::map<QString, qint64> versions;
    for (const LocalRecord& r : start) {
        versions[r.id] = r.version;
    }
    // A fixed seed gives the same sequence in each run, so a failing step can be repeated.
    std::mt19937 random(7);
    for (int step = 0; step < 1500; ++step) {
        // Ids from 0 to 1023: most stand in the list, some come new.
        const QString id = QString::number(random() % 1024);
        if (random() % 4 == 0) {
            store.deleteRecord(scopeA, id);
            // Deleting an id that is not there changes nothing, so the model stays as it is too. A
            // deleted record remains as a tombstone, moves last and keeps its version for a later
            // upsert.
            if (!ids.contains(id)) {
                continue;
            }
        } else {
            const LocalRecord saved = store.upsert(scopeA, RecordKind::journal, {}, id, false);
            ASSERT_EQ(saved.version, versions.count(id) ? versions[id] : 0) << step;
            // emplace leaves an existing entry alone, so this notes 0 for a new id and does not
            // touch a known version.
            versions.emplace(id, 0);
        }
        ids.removeAll(id);
        ids.append(id);
    }
    EXPECT_EQ(idsOf(store.load(scopeA)), ids);
    RecordStore again(dir.path(), same, same);
    EXPECT_EQ(idsOf(again.load(scopeA)), ids);
    // This store got its list from the file, not from the changes above; upserting the front
    // record moves it and must leave one record with its id.
    again.upsert(scopeA, RecordKind::journal, {}, ids.front(), false);
    EXPECT_EQ(idsOf(again.load(scopeA)).count(ids.front()), 1);
}

// A failed write changes neither the file nor the records in memory, whatever the change was.
TEST_F(RecordStoreTest, AFailedWriteLeavesTheFileAndTheRecordsInMemoryAsTheyWere)
{
    store.save(scopeA, {rec("a", RecordKind::favorite, 1, true, QStringLiteral("R1")), rec("b"), rec("c")});
    const auto sent = store.load(scopeA);
    LocalRecord equalOnServer = rec("b", RecordKind::favorite, 7);
    struct Case {
        const char* name;
        std::function<void()> change;
    };
    // Each case has to need a write when it starts from this list; a change that wrote nothing
    // would not meet the failing writer.
    const Case cases[] = {
        {"save", [&] { store.save(scopeA, {}); }},
        {"upsert", [&] { store.upsert(scopeA, RecordKind::journal, {}, "a", false); }},
        {"delete", [&] { store.deleteRecord(scopeA, "b"); }},
        {"accepted batch", [&] { store.markAccepted(scopeA, sent, {rec("a", RecordKind::favorite, 2)}); }},
        {"equal conflict", [&] { store.settleEqualConflicts(scopeA, {conflictOf("b", equalOnServer)}); }},
        {"merge", [&] { store.merge(scopeA, {rec("z")}, false); }},
        {"resolve keeping the local copy",
         [&] { store.resolve(scopeA, conflictOf("c", std::nullopt), true); }},
        {"resolve taking the server's copy",
         [&] { store.resolve(scopeA, conflictOf("a", rec("a", RecordKind::routine, 3)), false); }},
    };
    const QByteArray fileBefore = fileBytes(scopeA);
    const QByteArray listBefore = Codec::encodeRecords(store.load(scopeA));
    // A snapshot taken before the changes, used at the end to show that later writes do not alter
    // a list already given out.
    const RecordStore::Snapshot handedOut = store.records(scopeA);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Even an empty list takes 40 bytes, so a limit of 12 ends each of these writes early,
        // after the magic and 2 bytes of the box.
        store.setContentWriter(test::failAfterBytes(12));
        EXPECT_EQ(failureOf(c.change),
                  "The record file could not be written; the previous file is unchanged.");
        EXPECT_EQ(fileBytes(scopeA), fileBefore);
        EXPECT_EQ(Codec::encodeRecords(store.load(scopeA)), listBefore);
        store.setContentWriter({});
    }
    // The same changes succeed afterwards from the unchanged list; a list handed out earlier stays as it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // These changes run one after another: save empties the list first, so later ones meet ids
        // that are gone, and deleting b then writes nothing.
        EXPECT_EQ(failureOf(c.change), "(no failure)");
        EXPECT_EQ(Codec::encodeRecords(store.load(scopeA)),
                  Codec::encodeRecords(readAfresh(root, secrets, scopeA)));
    }
    EXPECT_EQ(Codec::encodeRecords(*handedOut), listBefore);
}

// Files written before the records were kept in memory open the same, and the same records are written
// back byte for byte. The samples were written with identity sealing (the magic, then the JSON) and with
// the record cipher under a fixed key.
TEST(RecordFileSamples, OpenAndAreWrittenBackByteForByte)
{
    const QString samples = test::sourceDir() + QStringLiteral("/tests/core/data/");
    const QByteArray written = readFile(samples + QStringLiteral("records-plain-seal.json"));
    const auto same = [](const QString&, const QByteArray& bytes) { return bytes; };
    const test::TempDir dir;
    RecordStore store(dir.path(), same, same);
    writeFile(store.fileURL(QStringLiteral("fixture")), written);

    const auto records = store.load(QStringLiteral("fixture"));
    ASSERT_EQ(idsOf(records),
              (QStringList{"C1A0E0F2-5B8D-4C1E-9A57-0D6B4E1F2A01", "J2", "favorite-breath-box", "G4"}));
    EXPECT_EQ(records[0].payload.at(QStringLiteral("before")), JSONValue(4.5));
    // 2^53 - 1, at the edge of what a double holds without gaps, has to come back exact.
    EXPECT_EQ(records[0].payload.at(QStringLiteral("big")), JSONValue(qint64(9007199254740991)));
    EXPECT_TRUE(records[0].payload.at(QStringLiteral("after")).isNull());
    EXPECT_EQ(records[0].version, 7);
    EXPECT_EQ(records[0].pending, std::optional<bool>(false));
    EXPECT_TRUE(
        records[1].payload.at(QStringLiteral("note")).text().contains(QString::fromUtf8("\xF0\x9F\x8C\x99")));
    EXPECT_EQ(records[1].localRevision, QStringLiteral("6F1C2B7A-3D4E-4F50-8A91-B2C3D4E5F607"));
    EXPECT_TRUE(records[2].deleted);
    // Members the file leaves out are read as absent, not as false or empty, or the file could not
    // be written back the same.
    EXPECT_FALSE(records[3].pending.has_value());
    EXPECT_FALSE(records[3].localRevision.has_value());

    // Written back by a store that read the file, and by one handed the same records.
    store.upsert(QStringLiteral("fixture"), RecordKind::favorite, {}, QStringLiteral("x"), false);
    store.deleteRecord(QStringLiteral("fixture"), QStringLiteral("x"));
    // The delete turned the added record into a tombstone; resolving it with no server copy
    // removes it, so the list is again the one read and the three writes have to end in the same
    // bytes.
    store.resolve(QStringLiteral("fixture"), Conflict{QStringLiteral("x"), std::nullopt}, false);
    EXPECT_EQ(readFile(store.fileURL(QStringLiteral("fixture"))), written);
    RecordStore other(dir.file(QStringLiteral("other")), same, same);
    other.save(QStringLiteral("fixture"), records);
    EXPECT_EQ(readFile(other.fileURL(QStringLiteral("fixture"))), written);

    // The sealed sample opens under its key.
    MemorySecretStore secrets;
    secrets.put(Keychain::recordKeyAccount, QByteArray(32, '\x5a').toBase64());
    RecordStore sealed(dir.file(QStringLiteral("sealed")), secrets);
    writeFile(sealed.fileURL(QStringLiteral("fixture")),
              readFile(samples + QStringLiteral("records-sealed.json")));
    EXPECT_EQ(Codec::encodeRecords(sealed.load(QStringLiteral("fixture"))), written.mid(10));
}

// Only a file as this store writes it gives back its records' texts for the next write; any other form
// is written anew from the records.
TEST(RecordFileSamples, FilesOfAnotherFormAreWrittenAsTheRecordsEncode)
{
    const auto same = [](const QString&, const QByteArray& bytes) { return bytes; };
    // The payload text of a and the nested list of b hold commas and closing brackets, so a search
    // for record boundaries that ignored strings or depth would cut in the wrong place.
    const QByteArray canonical = QByteArrayLiteral("[{\"deleted\":false,\"id\":\"a\",\"kind\":\"favorite\","
                                                   "\"payload\":{\"n\":\"x,]\\\"}\"},\"version\":1},"
                                                   "{\"deleted\":false,\"id\":\"b\",\"kind\":\"favorite\","
                                                   "\"payload\":{\"l\":[1,{\"m\":2}]},\"version\":2}]");
    // The three edited forms still read as the same two records, but their texts differ from what
    // the store writes.
    const struct {
        const char* name;
        QByteArray json;
    } cases[] = {
        {"as written", canonical},
        {"camel-case member names",
         QByteArray(canonical).replace("\"deleted\":false,\"id\":\"a\"",
                                       "\"deleted\":false,\"id\":\"a\",\"localRevision\":null")},
        {"white space between records", QByteArray(canonical).replace("},{\"deleted\"", "}, {\"deleted\"")},
        {"an extra member", QByteArray(canonical).replace("\"version\":2}", "\"version\":2,\"extra\":true}")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::TempDir dir;
        RecordStore store(dir.path(), same, same);
        writeFile(store.fileURL(scopeA), RecordStore::magic() + c.json);
        ASSERT_EQ(idsOf(store.load(scopeA)), (QStringList{"a", "b"}));
        store.upsert(scopeA, RecordKind::favorite, {}, "c", false);
        const QByteArray written = readFile(store.fileURL(scopeA)).mid(10);
        EXPECT_EQ(written, Codec::encodeRecords(store.load(scopeA)));
        // The canonical text without its closing bracket, then a comma: a and b come out in the
        // store's own form whatever form they were read in.
        EXPECT_TRUE(written.startsWith(canonical.chopped(1) + ','));
    }
}

namespace {

// A long list as the store writes it (well over a megabyte), so that it is read in several parts at
// once; `tricky` records hold texts and nested lists that look like the boundary between two records.
std::vector<LocalRecord> longList(bool tricky)
{
    // The plain notes alone take 4 x 42 x 6000 = 1,008,000 bytes. Version, pending and rating
    // repeat in cycles of 7, 3 and 11, so neighbouring records differ in more than their ids.
    std::vector<LocalRecord> records;
    for (int i = 0; i < 6000; ++i) {
        LocalRecord r = rec(QStringLiteral("r%1").arg(i), RecordKind::journal, i % 7, i % 3 == 0,
                            QStringLiteral("rev-%1").arg(i));
        Payload payload{{PayloadKey::note,
                         JSONValue(QStringLiteral("Slept badly, woke at four; a walk helped. ").repeated(4))},
                        {PayloadKey::rating, JSONValue(i % 11)}};
        // The note holds a false boundary with an id after it, and a backslash; the list holds a
        // real boundary between objects, one that lies deeper than those between the records.
        if (tricky) {
            payload[PayloadKey::note] = JSONValue(QStringLiteral("},{\"id\":\"fake\"},{ and \\ },{"));
            payload[QStringLiteral("list")] =
                JSONValue(JSONArray{JSONValue(JSONObject{{QStringLiteral("a"), 1}}),
                                    JSONValue(JSONObject{{QStringLiteral("b"), 2}})});
        }
        r.payload = std::move(payload);
        records.push_back(std::move(r));
    }
    return records;
}

} // namespace

// However the parts of a long file fall, the records read are the records written, in their order, and
// a fault anywhere is reported as it stands, with the place of the record it lies in.
TEST(RecordFileSamples, ALongFileReadsAsOneWhereverItsPartsFall)
{
    const auto same = [](const QString&, const QByteArray& bytes) { return bytes; };
    for (const bool tricky : {false, true}) {
        SCOPED_TRACE(tricky ? "texts like boundaries" : "plain texts");
        const test::TempDir dir;
        const std::vector<LocalRecord> written = longList(tricky);
        const QByteArray text = Codec::encodeRecords(written);
        ASSERT_GT(text.size(), 1 << 20);
        RecordStore store(dir.path(), same, same);
        writeFile(store.fileURL(scopeA), RecordStore::magic() + text);
        const std::vector<LocalRecord> read = store.load(scopeA);
        EXPECT_EQ(Codec::encodeRecords(read), text);

        // A change writes the other records' texts as they were read.
        store.upsert(scopeA, RecordKind::favorite, {}, QStringLiteral("new"), false);
        std::vector<LocalRecord> expected = written;
        // The new record's revision is made during the upsert, so it is taken from the store; the
        // other 6000 come from the written list.
        expected.push_back(store.load(scopeA).back());
        EXPECT_EQ(readFile(store.fileURL(scopeA)), RecordStore::magic() + Codec::encodeRecords(expected));
    }

    const QByteArray text = Codec::encodeRecords(longList(false));
    // Ids equal positions here, so this is where the record at index 4500 starts, three quarters
    // into the list.
    const qsizetype late = text.indexOf("{\"deleted\":false,\"id\":\"r4500\"");
    // The first fault keeps the JSON valid and its length the same, and the place it names,
    // [4500], is counted over the whole list, not within the part read. The stray brace and the
    // cut closing bracket break the JSON itself and are reported without a place.
    const struct {
        const char* name;
        QByteArray json;
        std::string refusal;
    } faults[] = {
        {"a record without its id late in the list",
         QByteArray(text).replace(late, int(qstrlen("{\"deleted\":false,\"id\"")),
                                  "{\"deleted\":false,\"ix\""),
         "The data could not be read: the value \"[4500].id\" is missing."},
        {"a broken text late in the list", QByteArray(text).insert(late, "}"),
         "The data could not be read: it is not valid JSON."},
        {"a list left open", text.left(text.size() - 1), "The data could not be read: it is not valid JSON."},
    };
    for (const auto& f : faults) {
        SCOPED_TRACE(f.name);
        const test::TempDir dir;
        RecordStore store(dir.path(), same, same);
        writeFile(store.fileURL(scopeA), RecordStore::magic() + f.json);
        EXPECT_EQ(failureOf([&] { store.load(scopeA); }), f.refusal);
        // Loading can write, as it does for plain files, so this checks that a refused file is
        // left as it was.
        EXPECT_EQ(readFile(store.fileURL(scopeA)), RecordStore::magic() + f.json);
    }
}
