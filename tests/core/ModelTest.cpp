/*
 * Reads and writes the application's documents (catalog, learning, records, server replies,
 * preferences) and pins down which texts are accepted. Each test starts from a minimal valid text,
 * often changes one spot of it, and checks the decoded value, the refusal or the text written
 * back. Required members must be present and of the right type, while optional ones may be
 * missing. Encoded text is compared byte for byte, so member order and the absence of spaces count
 * as part of the result.
 */
#include "core/Catalog.h"
#include "core/Codec.h"
#include "core/Learning.h"
#include "core/LocalRecord.h"
#include "core/Preferences.h"
#include "core/RecordKinds.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace veska;

namespace {

// Holds exactly the twelve required members, so removing any one makes it invalid. The edits below
// search for pieces of this text, so a change in its spelling or spacing must be carried over to
// them.
const QByteArray practiceJson =
    R"({"id":"p","title":"T","method":"breathing","goals":["relax"],"duration":120,)"
    R"("description":"D","mode":"breathing","evidence":"E","evidence_note":"N",)"
    R"("sources":[],"sound":"none","steps":[{"at":0,"text":"In"},{"at":60,"text":"Out"}]})";

QByteArray catalogWith(const QByteArray& practice)
{
    return "{\"sessions\":[" + practice + "]}";
}

// Only a DecodeError counts as a refusal. Any other exception escapes and fails the test instead
// of passing for "not readable".
template <class T> bool decodes(const QByteArray& bytes)
{
    try {
        Codec::decode<T>(bytes);
        return true;
    } catch (const DecodeError&) {
        return false;
    }
}

// `base` with its one `from` replaced by `to`; the case fails when `from` is not there.
QByteArray edited(QByteArray base, const QByteArray& from, const QByteArray& to)
{
    EXPECT_TRUE(base.contains(from)) << from.constData();
    // QByteArray::replace changes each match, so `from` has to be long enough to occur once:
    // "at":60 names the second step only.
    return base.replace(from, to);
}

const QByteArray bookJson =
    R"({"id":"b","title":"T","author":"A","category":"C","summary":"S","takeaways":["x"],)"
    R"("practice_id":"p","source":"https://example.org","note":"N"})";
const QByteArray programmeJson =
    R"({"id":"g","title":"T","description":"D","days":[{"title":"Day","session_ids":["p"],)"
    R"("reflection":"R"}],"sleep":true})";

// Has no method note and an empty book list, so that only the programme decides whether the text
// is read.
QByteArray learningWith(const QByteArray& programme)
{
    return "{\"editorial_note\":\"E\",\"books\":[],\"programmes\":[" + programme + "]}";
}

const QByteArray serverRecordJson =
    R"({"id":"1","kind":"favorite","payload":{"session_id":"p"},"version":4,"deleted":false})";

// The values equal Preferences::defaults(), which a test below relies on; a changed default has to
// be changed here too.
const QByteArray requiredPreferences =
    R"({"server":"","theme":"Evergreen","large_text":false,"reduced_motion":false,"voice":false,)"
    R"("language":"en","reminder_enabled":false,"reminder_time":"20:30","quiet_start":"22:00",)"
    R"("quiet_end":"07:00","reminder_days":[1,2,3,4,5,6,7]})";

} // namespace

TEST(Model, PracticeWithoutOptionalMembersWritesBackTheTwelveRequired)
{
    const auto catalog = Codec::decode<Catalog>(catalogWith(practiceJson));
    ASSERT_EQ(catalog.sessions.size(), 1u);
    const auto& p = catalog.sessions[0];
    EXPECT_FALSE(p.imageAsset || p.audioAsset || p.audioRole || p.imageFocus || p.mediaAttribution ||
                 p.reviewedBy || p.reviewedAt);
    // Read back as plain JSON to count the members really written. Twelve means the seven optional
    // ones are left out, not written as null.
    const auto back = Codec::decode<JSONValue>(Codec::encode(p)).objectValue();
    EXPECT_EQ(back.size(), 12u);
    EXPECT_EQ(back.count(QStringLiteral("evidence_note")), 1u);
}

TEST(Model, CatalogReadIsStrictAboutRequiredAndWholeNumbers)
{
    // The camel-case spelling of a member is accepted on reading as well, although writing uses
    // evidence_note.
    const QByteArray camel = edited(practiceJson, "evidence_note", "evidenceNote");
    // Two things in one text: an empty audio_asset must count as present, and the unknown member
    // "extra" must be ignored.
    const QByteArray emptyAudio =
        edited(practiceJson, R"("sound":"none")", R"("sound":"none","audio_asset":"","extra":{"x":1})");

    EXPECT_TRUE(decodes<Catalog>(R"({"sessions":[]})"));
    // An empty list is a valid catalog, but null does not stand in for a list.
    EXPECT_FALSE(decodes<Catalog>(R"({"sessions":null})"));
    EXPECT_EQ(Codec::decode<Catalog>(catalogWith(camel)).sessions[0].evidenceNote, QStringLiteral("N"));
    const auto p = Codec::decode<Catalog>(catalogWith(emptyAudio)).sessions[0];
    ASSERT_TRUE(p.audioAsset.has_value());
    EXPECT_TRUE(p.audioAsset->isEmpty());
}

TEST(Model, FailedReadSaysWhatIsWrongInPlainWords)
{
    const QByteArray fractionalStep = edited(practiceJson, R"("at":60)", R"("at":12.5)");
    try {
        Codec::decode<Catalog>(catalogWith(fractionalStep));
        // Reached only if nothing was thrown; without it a text wrongly accepted would pass the
        // test.
        FAIL();
    } catch (const DecodeError& e) {
        // The path leads to the exact value, with positions counted from 0: steps[1] is the second
        // step, the one changed to 12.5.
        EXPECT_STREQ(
            e.what(),
            "The data could not be read: the value \"sessions[0].steps[1].at\" is not a whole number.");
    }
    try {
        Codec::decode<Catalog>("{\"sessions\":[");
        FAIL();
    } catch (const DecodeError& e) {
        EXPECT_STREQ(e.what(), "The data could not be read: it is not valid JSON.");
    }
}

TEST(Model, LearningOptionalAndRequiredMembers)
{
    const auto noProgrammes =
        Codec::decode<Learning>("{\"editorial_note\":\"E\",\"books\":[" + bookJson + "]}");
    EXPECT_FALSE(noProgrammes.programmes.has_value());
    EXPECT_FALSE(noProgrammes.methodNote.has_value());
    // The editorial note is required, unlike the programmes and the method note missing above.
    EXPECT_FALSE(decodes<Learning>("{\"books\":[" + bookJson + "]}"));
    EXPECT_TRUE(decodes<Learning>(learningWith(programmeJson)));
}

TEST(Model, RecordBookkeepingMembers)
{
    const QByteArray& server = serverRecordJson;
    const auto r = Codec::decode<LocalRecord>(server);
    EXPECT_FALSE(r.isPending());
    // The input lists id first, but members are written in key order. No pending member appears,
    // because none was read.
    EXPECT_EQ(
        Codec::encode(r),
        QByteArray(
            R"({"deleted":false,"id":"1","kind":"favorite","payload":{"session_id":"p"},"version":4})"));
    // For an optional member null means the same as missing; a required one, such as a title, is
    // refused when null.
    const QByteArray nullPending = edited(server, "\"deleted\":false", "\"deleted\":false,\"pending\":null");
    EXPECT_FALSE(Codec::decode<LocalRecord>(nullPending).pending.has_value());

    // An upload carries the version the change is based on, so version 4 leaves as base_version 4
    // and "version" itself is gone.
    const auto upload = Codec::encode(UploadRecord::from(Codec::decode<LocalRecord>(server)));
    EXPECT_EQ(
        upload,
        QByteArray(
            R"({"base_version":4,"deleted":false,"id":"1","kind":"favorite","payload":{"session_id":"p"}})"));
}

TEST(Model, ServerReplyShapes)
{
    const auto c = Codec::decode<SyncReply>(R"({"accepted":[],"conflicts":[{"id":"x"}]})");
    ASSERT_EQ(c.conflicts.size(), 1u);
    // A conflict may come with nothing but its id, so code that uses the remote record has to
    // check for it first.
    EXPECT_FALSE(c.conflicts[0].remote.has_value());
    EXPECT_FALSE(decodes<SyncReply>(R"({"accepted":[]})"));

    const auto auth = Codec::decode<AuthReply>(R"({"user":{"id":42,"name":"A"}})");
    // The server may send the id as a number; payloadText gives it as text, so callers need not
    // care which it was.
    EXPECT_EQ(JSONValue::payloadText(QStringLiteral("id"), QString(), auth.user), QStringLiteral("42"));
    EXPECT_FALSE(auth.token.has_value());

    // The envelope is read without judging its data. The empty object is refused only when dataAs
    // asks for an AuthReply, which needs a user; that lets an error reply be read whatever its
    // data looks like.
    const auto refused = Codec::decode<Envelope>(R"({"ok":false,"error":"Wrong password.","data":{}})");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, QStringLiteral("Wrong password."));
    EXPECT_THROW(refused.dataAs<AuthReply>(), DecodeError);
    const auto bare = Codec::decode<Envelope>(R"({"ok":true})");
    EXPECT_TRUE(bare.ok);
    EXPECT_FALSE(bare.data.has_value());
    EXPECT_TRUE(Codec::decode<Envelope>(R"({"ok":true,"data":true})").dataAs<bool>());
    // "ok" is the one member required here; data and error may be missing.
    EXPECT_FALSE(decodes<Envelope>(R"({"data":true})"));
}

TEST(Model, PreferencesWithOnlyTheRequiredMembersRoundTrip)
{
    const auto p = Codec::decode<Preferences>(requiredPreferences);
    EXPECT_FALSE(p.comfort.has_value());
    EXPECT_FALSE(p.user.has_value());
    EXPECT_EQ(Codec::encode(p),
              QByteArray(R"({"language":"en","large_text":false,"quiet_end":"07:00","quiet_start":"22:00",)"
                         R"("reduced_motion":false,"reminder_days":[1,2,3,4,5,6,7],"reminder_enabled":false,)"
                         R"("reminder_time":"20:30","server":"","theme":"Evergreen","voice":false})"));
    // Ties the defaults to the text above: a new default that gets written, or a changed one,
    // shows up here.
    EXPECT_EQ(Codec::encode(p), Codec::encode(Preferences::defaults()));
}

TEST(Model, EditedDocumentsAreReadOrRefusedByTheirRules)
{
    enum class Kind { Catalog, Learning, Record, Records, Preferences };
    // Each row makes one edit to a valid text, so a refusal can only come from that edit. `base`
    // is a reference to one of the constants above, which outlive the table.
    const struct {
        const char* name;
        Kind kind;
        const QByteArray& base;
        QByteArray from;
        QByteArray to;
        bool reads;
    } cases[] = {
        {"a practice without steps", Kind::Catalog, practiceJson,
         R"(,"steps":[{"at":0,"text":"In"},{"at":60,"text":"Out"}])", "", false},
        {"a step at a fractional second", Kind::Catalog, practiceJson, R"("at":60)", R"("at":12.5)", false},
        {"a null title", Kind::Catalog, practiceJson, R"("title":"T")", R"("title":null)", false},
        {"a number as the title", Kind::Catalog, practiceJson, R"("title":"T")", R"("title":5)", false},
        {"a whole number written as a float", Kind::Catalog, practiceJson, R"("duration":120)",
         R"("duration":120.0)", true},
        {"a programme's sleep as a number", Kind::Learning, programmeJson, "\"sleep\":true", "\"sleep\":1",
         false},
        {"a record's pending as text", Kind::Record, serverRecordJson, "\"deleted\":false",
         "\"deleted\":false,\"pending\":\"yes\"", false},
        {"a record's pending as null", Kind::Record, serverRecordJson, "\"deleted\":false",
         "\"deleted\":false,\"pending\":null", true},
        {"a fractional version in a record list", Kind::Records, serverRecordJson, "\"version\":4",
         "\"version\":3.5", false},
        {"preferences without reminder days", Kind::Preferences, requiredPreferences,
         R"(,"reminder_days":[1,2,3,4,5,6,7])", "", false},
        {"the voice switch as a number", Kind::Preferences, requiredPreferences, R"("voice":false)",
         R"("voice":0)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray bytes = edited(c.base, c.from, c.to);
        bool reads = false;
        // The kind picks the type to decode and the text wrapped around the edited piece:
        // practices and programmes need their enclosing document, and Records puts the single
        // record into a list.
        switch (c.kind) {
        case Kind::Catalog:
            reads = decodes<Catalog>(catalogWith(bytes));
            break;
        case Kind::Learning:
            reads = decodes<Learning>(learningWith(bytes));
            break;
        case Kind::Record:
            reads = decodes<LocalRecord>(bytes);
            break;
        case Kind::Records:
            reads = decodes<std::vector<LocalRecord>>("[" + bytes + "]");
            break;
        case Kind::Preferences:
            reads = decodes<Preferences>(bytes);
            break;
        }
        EXPECT_EQ(reads, c.reads);
    }
}

TEST(Model, ComfortEntriesFollowTheirReadingRules)
{
    Preferences none = Preferences::defaults();
    // Without any entries each reader has its own default: comfortOn says no, comfortNotOff and
    // syncsPrivate say yes, and the pace is 10.
    EXPECT_FALSE(none.comfortOn(ComfortKey::startSilent));
    EXPECT_EQ(none.pace(), 10);
    EXPECT_TRUE(none.comfortNotOff(ComfortKey::stepChime));
    EXPECT_TRUE(none.syncsPrivate(QStringLiteral("abc")));

    Preferences p = Preferences::defaults();
    // The numbers 1 and 0 are there to show that they do not count as true and false. comfortOn
    // needs a real true and comfortNotOff is false only for a real false, so sleepMode stays off
    // and mediaNotice stays on.
    p.comfort = Payload{{ComfortKey::sleepMode, JSONValue(1)},
                        {ComfortKey::mediaNotice, JSONValue(0)},
                        {ComfortKey::stepChime, JSONValue(false)},
                        {ComfortKey::noTones, JSONValue(true)},
                        {ComfortKey::pace, JSONValue(QStringLiteral("12"))},
                        {ComfortKey::syncPrivatePrefix + QStringLiteral("abc"), JSONValue(false)},
                        {QStringLiteral("someone_elses_key"), JSONValue(QStringLiteral("kept"))}};
    EXPECT_FALSE(p.comfortOn(ComfortKey::sleepMode));
    EXPECT_TRUE(p.comfortOn(ComfortKey::noTones));
    EXPECT_TRUE(p.comfortNotOff(ComfortKey::mediaNotice));
    EXPECT_FALSE(p.comfortNotOff(ComfortKey::stepChime));
    // A number stored as text is read too, by the same rule as payloadNumber.
    EXPECT_EQ(p.pace(), 12);
    EXPECT_FALSE(p.syncsPrivate(QStringLiteral("abc")));
    EXPECT_TRUE(p.syncsPrivate(QStringLiteral("def")));
    // An entry this code does not know must survive reading and writing, or saving the preferences
    // would drop it.
    const auto back = Codec::decode<Preferences>(Codec::encode(p));
    EXPECT_EQ(back.comfort->at(QStringLiteral("someone_elses_key")), JSONValue(QStringLiteral("kept")));

    p.comfort = Payload{{ComfortKey::pace, JSONValue(true)}};
    // The default of 10 is for a missing entry only. One that is present but not a number gives 0,
    // so callers must be ready for a pace of 0.
    EXPECT_EQ(p.pace(), 0);
}
