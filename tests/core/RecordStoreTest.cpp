#include "core/RecordStore.h"
#include "core/Codec.h"
#include "core/Keychain.h"
#include "core/RecordCipher.h"
#include "core/RecordKinds.h"
#include "core/Sha256.h"
#include "core/VeskaError.h"
#include "support/Failures.h"
#include "support/TestSupport.h"
#include "tests/support/MemorySecretStore.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QUuid>

#include <gtest/gtest.h>

using namespace veska;
using veska::test::readFile;
using veska::test::writeFile;

namespace {

const char* const keyUnavailable = "Private record key is unavailable; data is preserved.";

const QString scopeA = sha256Hex("https://a.example\nguest");
const QString scopeB = sha256Hex("https://a.example\n42");

using test::failureOf;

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

bool isUpperCaseUuid(const std::optional<QString>& text)
{
    return text && text->size() == 36 && *text == text->toUpper() && !QUuid::fromString(*text).isNull();
}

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
    EXPECT_TRUE(secrets.items().empty());
    EXPECT_EQ(store.fileURL(scopeA), root + QLatin1Char('/') + scopeA + QStringLiteral(".json"));
}

TEST_F(RecordStoreTest, EmptyListSealsToFortyBytes)
{
    store.save(scopeA, {});
    const QByteArray bytes = fileBytes(scopeA);
    EXPECT_EQ(bytes.size(), 40);
    EXPECT_TRUE(bytes.startsWith("VESKAENC1\n"));
    EXPECT_TRUE(store.load(scopeA).empty());
}

TEST_F(RecordStoreTest, PlainFileIsReadAndRewrittenSealed)
{
    const std::vector<LocalRecord> records = {rec("b", RecordKind::journal, 3, false), rec("a")};
    const QByteArray plain = Codec::encodeRecords(records);
    writeFile(store.fileURL(scopeA), plain);

    EXPECT_EQ(Codec::encodeRecords(store.load(scopeA)), plain);
    EXPECT_TRUE(fileBytes(scopeA).startsWith(RecordStore::magic()));
    EXPECT_EQ(Codec::encodeRecords(store.load(scopeA)), plain);
}

TEST_F(RecordStoreTest, PlainFileStaysWhenItsSealingFails)
{
    const QByteArray plain = Codec::encodeRecords({rec("a")});
    writeFile(store.fileURL(scopeA), plain);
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
        EXPECT_THROW(store.load(scopeA), DecodeError);
        EXPECT_THROW(store.upsert(scopeA, RecordKind::favorite, {}, "x", false), DecodeError);
        EXPECT_EQ(fileBytes(scopeA), c.bytes);
        EXPECT_EQ(secrets.value(Keychain::recordKeyAccount), key);
    }
}

TEST_F(RecordStoreTest, DamagedOrForeignSealedFileFailsWithTheCiphersErrorAndIsNotTouched)
{
    store.save(scopeA, {rec("a"), rec("b")});
    const QByteArray sealed = fileBytes(scopeA);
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
        const std::string expected =
            failureOf([&] { RecordCipher::open(secrets, c.scope, c.bytes.mid(10)); });
        ASSERT_NE(expected, "(no failure)");
        EXPECT_EQ(failureOf([&] { store.load(c.scope); }), expected);
        EXPECT_EQ(failureOf([&] { store.upsert(c.scope, RecordKind::favorite, {}, "c", false); }), expected);
        EXPECT_EQ(failureOf([&] { store.deleteRecord(c.scope, "a"); }), expected);
        EXPECT_EQ(failureOf([&] { store.merge(c.scope, {rec("r")}, false); }), expected);
        EXPECT_EQ(fileBytes(c.scope), c.bytes);
        EXPECT_EQ(secrets.items(), keyItems);
        writeFile(store.fileURL(scopeA), sealed);
    }
}

TEST_F(RecordStoreTest, SealedFileWithoutKeyStaysByteIdentical)
{
    store.upsert(scopeA, RecordKind::journal, {}, "j1", false);
    const QByteArray before = fileBytes(scopeA);
    secrets.erase(Keychain::recordKeyAccount);

    EXPECT_EQ(failureOf([&] { store.load(scopeA); }), keyUnavailable);
    EXPECT_EQ(failureOf([&] { store.upsert(scopeA, RecordKind::journal, {}, "j2", false); }), keyUnavailable);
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
    EXPECT_EQ(fileBytes(scopeA), before);

    store.deleteRecord(scopeA, "a");
    const auto list = store.load(scopeA);
    ASSERT_EQ(idsOf(list), (QStringList{"b", "a"}));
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

    const LocalRecord& same = byId(list, "same");
    EXPECT_EQ(same.pending, std::optional<bool>(false));
    EXPECT_EQ(same.version, 2);
    EXPECT_EQ(same.payload, acceptedSame.payload);
    EXPECT_FALSE(same.localRevision.has_value());

    const LocalRecord& changed = byId(list, "changed");
    EXPECT_TRUE(changed.isPending());
    EXPECT_EQ(changed.version, 5);
    EXPECT_EQ(changed.localRevision, std::optional<QString>("R2"));
    EXPECT_EQ(changed.payload, rec("changed").payload);

    EXPECT_FALSE(byId(list, "norev").isPending()); // two absent revisions are equal
    EXPECT_EQ(byId(list, "unsent").version, 1);
    EXPECT_TRUE(byId(list, "unsent").isPending());
}

TEST_F(RecordStoreTest, MergePutsTheServersRecordsFirstAndLocalPendingRecordsWin)
{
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
    store.resolve(scopeA, Conflict{"a", std::nullopt}, true);
    auto list = store.load(scopeA);
    EXPECT_EQ(idsOf(list), (QStringList{"a", "b"}));
    EXPECT_EQ(list[0].version, 0);
    EXPECT_TRUE(list[0].isPending());
    EXPECT_TRUE(isUpperCaseUuid(list[0].localRevision));
    EXPECT_EQ(list[0].payload, rec("a").payload);

    store.resolve(scopeA, Conflict{"a", remote}, true);
    EXPECT_EQ(store.load(scopeA)[0].version, 8);

    store.resolve(scopeA, Conflict{"a", remote}, false);
    list = store.load(scopeA);
    EXPECT_EQ(idsOf(list), (QStringList{"b", "a"}));
    EXPECT_EQ(list[1].payload, remote.payload);
    EXPECT_EQ(list[1].pending, std::optional<bool>(false));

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
    EXPECT_TRUE(store.load(scopeA).empty());
}

TEST_F(RecordStoreTest, WriteThatFailsHalfwayLeavesTheOldFileWhole)
{
    store.save(scopeA, {rec("a"), rec("b")});
    const QByteArray before = fileBytes(scopeA);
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
    RecordStore plain(root, {}, {});
    plain.save(scopeA, {rec("a")});
    EXPECT_EQ(readFile(plain.fileURL(scopeA)), Codec::encodeRecords({rec("a")}));

    RecordStore sealed(root, secrets);
    sealed.save(scopeB, {rec("b")});
    const QByteArray before = readFile(plain.fileURL(scopeB));
    EXPECT_EQ(failureOf([&] { plain.load(scopeB); }),
              "Encrypted record key is unavailable. Data is preserved.");
    EXPECT_EQ(readFile(plain.fileURL(scopeB)), before);
    EXPECT_TRUE(RecordStore::isPrivate(rec("j", RecordKind::journal)));
    EXPECT_TRUE(RecordStore::isPrivate(rec("c", RecordKind::completion)));
    EXPECT_FALSE(RecordStore::isPrivate(rec("c", QStringLiteral("Journal"))));
}
