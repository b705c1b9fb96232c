#include "records/logic/SyncText.h"
#include "core/RecordKinds.h"

#include <gtest/gtest.h>

using namespace veska;
using namespace veska::SyncText;

namespace {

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
    EXPECT_EQ(pendingCount({record("a", true), record("b", true, true), record("c", false),
                            record("d", std::nullopt)}),
              2);
}

TEST(SyncText, ASideReadsAsCompactSortedJson)
{
    const Payload payload{{PayloadKey::type, JSONValue("stress")}, {PayloadKey::rating, JSONValue(5)}};
    EXPECT_EQ(sideText(payload), QStringLiteral(R"({"rating":5,"type":"stress"})"));
    EXPECT_EQ(sideText(std::nullopt), missing);
}

TEST(SyncText, TheDeviceSideIsTheFirstRecordWithTheIdEvenATombstone)
{
    const Payload last{{PayloadKey::note, JSONValue("last words")}};
    const std::vector<LocalRecord> records = {record("x", true, true, last), record("x", false, false, {})};
    ASSERT_TRUE(localPayload(records, "x"));
    EXPECT_EQ(*localPayload(records, "x"), last);
    EXPECT_FALSE(localPayload(records, "nothing"));

    Conflict withoutServer{"x", std::nullopt};
    EXPECT_EQ(sideText(remotePayload(withoutServer)), missing);
    Conflict deletedThere{"x", record("x", std::nullopt, true, last)};
    EXPECT_EQ(sideText(remotePayload(deletedThere)), QStringLiteral(R"({"note":"last words"})"));
}

TEST(SyncText, BytesThatAreNotUtf8ShowNothing)
{
    EXPECT_EQ(bytesText(QByteArray("{\"a\":\"\xff\xfe\"}")), QString());
    EXPECT_EQ(bytesText(QByteArray("{\"a\":\"\xc3\xa9\"}")), QStringLiteral("{\"a\":\"é\"}"));
}
