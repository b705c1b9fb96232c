/*
 * Checks the texts by which the sync page describes pending records and the two sides of a
 * conflict. A side's payload is fetched by localPayload or remotePayload, its deleted state by
 * localDeleted or remoteDeleted, and sideText joins the two into what is shown. An absent payload
 * reads as the "missing" text.
 */
#include "records/logic/SyncText.h"
#include "core/RecordKinds.h"

#include <gtest/gtest.h>

using namespace veska;
using namespace veska::SyncText;

namespace {

// The pending flag has three states: true, false, and std::nullopt for a record that carries no
// flag.
LocalRecord record(const QString& id, std::optional<bool> pending, bool deleted = false, Payload payload = {})
{
    LocalRecord r;
    r.id = id;
    r.kind = RecordKind::journal;
    r.pending = pending;
    r.deleted = deleted;
    r.payload = std::move(payload);
    return r;
}

} // namespace

TEST(SyncText, PendingCountsTombstonesButNotAnAbsentFlag)
{
    EXPECT_EQ(pendingCount({}), 0);
    // "a" and the tombstone "b" count. "c" is false and "d" has no flag, which leaves 2.
    EXPECT_EQ(pendingCount({record("a", true), record("b", true, true), record("c", false),
                            record("d", std::nullopt)}),
              2);
}

TEST(SyncText, ASideReadsAsCompactSortedJson)
{
    // The keys are written here with type first, and the text must still put rating first.
    const Payload payload{{PayloadKey::type, JSONValue("stress")}, {PayloadKey::rating, JSONValue(5)}};
    EXPECT_EQ(sideText(payload), QStringLiteral(R"({"rating":5,"type":"stress"})"));
    EXPECT_EQ(sideText(std::nullopt), missing);
}

TEST(SyncText, TheDeviceSideIsTheFirstRecordWithTheIdEvenATombstone)
{
    const Payload last{{PayloadKey::note, JSONValue("last words")}};
    // Two records share the id. The later one is live but empty, so a lookup that skipped
    // tombstones would return an empty payload instead of the last words.
    const std::vector<LocalRecord> records = {record("x", true, true, last), record("x", false, false, {})};
    ASSERT_TRUE(localPayload(records, "x"));
    EXPECT_EQ(*localPayload(records, "x"), last);
    EXPECT_FALSE(localPayload(records, "nothing"));

    Conflict withoutServer{"x", std::nullopt};
    EXPECT_EQ(sideText(remotePayload(withoutServer)), missing);
    Conflict deletedThere{"x", record("x", std::nullopt, true, last)};
    EXPECT_EQ(sideText(remotePayload(deletedThere)), QStringLiteral(R"({"note":"last words"})"));
}

TEST(SyncText, ADeletedSideSaysSoBeforeItsLastCopy)
{
    const Payload last{{PayloadKey::note, JSONValue("last words")}};
    const QString json = QStringLiteral(R"({"note":"last words"})");
    const std::vector<LocalRecord> records = {record("gone", true, true, last),
                                              record("live", true, false, last)};
    // The two conflicts are crossed: "live" is deleted on the server and "gone" is deleted on the
    // device. A mix-up of the sides would therefore put the mark on the wrong text.
    const Conflict deletedThere{"live", record("live", std::nullopt, true, last)};
    const Conflict liveThere{"gone", record("gone", std::nullopt, false, last)};
    // The rows hold finished texts, worked out while the table is built, so the loop below just
    // compares them.
    struct Case {
        const char* name;
        QString text;
        QString shown;
    } cases[] = {
        {"device tombstone", sideText(localPayload(records, "gone"), localDeleted(records, "gone")),
         deletedMark + json},
        {"device live", sideText(localPayload(records, "live"), localDeleted(records, "live")), json},
        {"device missing", sideText(localPayload(records, "none"), localDeleted(records, "none")), missing},
        {"server tombstone", sideText(remotePayload(deletedThere), remoteDeleted(deletedThere)),
         deletedMark + json},
        {"server live", sideText(remotePayload(liveThere), remoteDeleted(liveThere)), json},
        {"server missing", sideText(std::nullopt, remoteDeleted(Conflict{"x", std::nullopt})), missing},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.text, c.shown);
    }
}

TEST(SyncText, BytesThatAreNotUtf8ShowNothing)
{
    // The bytes ff and fe cannot occur in UTF-8, and one bad byte empties the whole text rather
    // than leaving replacement characters. The bytes c3 a9 are a valid pair and read as é.
    EXPECT_EQ(bytesText(QByteArray("{\"a\":\"\xff\xfe\"}")), QString());
    EXPECT_EQ(bytesText(QByteArray("{\"a\":\"\xc3\xa9\"}")), QStringLiteral("{\"a\":\"é\"}"));
}
