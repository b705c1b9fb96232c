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

const QByteArray practiceJson =
    R"({"id":"p","title":"T","method":"breathing","goals":["relax"],"duration":120,)"
    R"("description":"D","mode":"breathing","evidence":"E","evidence_note":"N",)"
    R"("sources":[],"sound":"none","steps":[{"at":0,"text":"In"},{"at":60,"text":"Out"}]})";

QByteArray catalogWith(const QByteArray& practice)
{
    return "{\"sessions\":[" + practice + "]}";
}

template <class T> bool decodes(const QByteArray& bytes)
{
    try {
        Codec::decode<T>(bytes);
        return true;
    } catch (const DecodeError&) {
        return false;
    }
}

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
    const auto back = Codec::decode<JSONValue>(Codec::encode(p)).objectValue();
    EXPECT_EQ(back.size(), 12u);
    EXPECT_EQ(back.count(QStringLiteral("evidence_note")), 1u);
}

TEST(Model, CatalogReadIsStrictAboutRequiredAndWholeNumbers)
{
    QByteArray noSteps = practiceJson;
    noSteps.replace(R"(,"steps":[{"at":0,"text":"In"},{"at":60,"text":"Out"}])", "");
    QByteArray fractionalStep = practiceJson;
    fractionalStep.replace(R"("at":60)", R"("at":12.5)");
    QByteArray nullTitle = practiceJson;
    nullTitle.replace(R"("title":"T")", R"("title":null)");
    QByteArray numberTitle = practiceJson;
    numberTitle.replace(R"("title":"T")", R"("title":5)");
    QByteArray wholeAsFloat = practiceJson;
    wholeAsFloat.replace(R"("duration":120)", R"("duration":120.0)");
    QByteArray camel = practiceJson;
    camel.replace("evidence_note", "evidenceNote");
    QByteArray emptyAudio = practiceJson;
    emptyAudio.replace(R"("sound":"none")", R"("sound":"none","audio_asset":"","extra":{"x":1})");

    EXPECT_FALSE(decodes<Catalog>(catalogWith(noSteps)));
    EXPECT_FALSE(decodes<Catalog>(catalogWith(fractionalStep)));
    EXPECT_FALSE(decodes<Catalog>(catalogWith(nullTitle)));
    EXPECT_FALSE(decodes<Catalog>(catalogWith(numberTitle)));
    EXPECT_TRUE(decodes<Catalog>(catalogWith(wholeAsFloat)));
    EXPECT_TRUE(decodes<Catalog>(R"({"sessions":[]})"));
    EXPECT_FALSE(decodes<Catalog>(R"({"sessions":null})"));
    EXPECT_EQ(Codec::decode<Catalog>(catalogWith(camel)).sessions[0].evidenceNote, QStringLiteral("N"));
    const auto p = Codec::decode<Catalog>(catalogWith(emptyAudio)).sessions[0];
    ASSERT_TRUE(p.audioAsset.has_value());
    EXPECT_TRUE(p.audioAsset->isEmpty());
}

TEST(Model, FailedReadSaysWhatIsWrongInPlainWords)
{
    QByteArray fractionalStep = practiceJson;
    fractionalStep.replace(R"("at":60)", R"("at":12.5)");
    try {
        Codec::decode<Catalog>(catalogWith(fractionalStep));
        FAIL();
    } catch (const DecodeError& e) {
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
    const QByteArray book =
        R"({"id":"b","title":"T","author":"A","category":"C","summary":"S","takeaways":["x"],)"
        R"("practice_id":"p","source":"https://example.org","note":"N"})";
    const QByteArray programme =
        R"({"id":"g","title":"T","description":"D","days":[{"title":"Day","session_ids":["p"],)"
        R"("reflection":"R"}],"sleep":true})";
    const auto noProgrammes = Codec::decode<Learning>("{\"editorial_note\":\"E\",\"books\":[" + book + "]}");
    EXPECT_FALSE(noProgrammes.programmes.has_value());
    EXPECT_FALSE(noProgrammes.methodNote.has_value());
    EXPECT_FALSE(decodes<Learning>("{\"books\":[" + book + "]}"));
    EXPECT_TRUE(
        decodes<Learning>("{\"editorial_note\":\"E\",\"books\":[],\"programmes\":[" + programme + "]}"));
    QByteArray sleepNumber = programme;
    sleepNumber.replace("\"sleep\":true", "\"sleep\":1");
    EXPECT_FALSE(
        decodes<Learning>("{\"editorial_note\":\"E\",\"books\":[],\"programmes\":[" + sleepNumber + "]}"));
}

TEST(Model, RecordBookkeepingMembers)
{
    const QByteArray server =
        R"({"id":"1","kind":"favorite","payload":{"session_id":"p"},"version":4,"deleted":false})";
    const auto r = Codec::decode<LocalRecord>(server);
    EXPECT_FALSE(r.isPending());
    EXPECT_EQ(
        Codec::encode(r),
        QByteArray(
            R"({"deleted":false,"id":"1","kind":"favorite","payload":{"session_id":"p"},"version":4})"));
    QByteArray nullPending = server;
    nullPending.replace("\"deleted\":false", "\"deleted\":false,\"pending\":null");
    EXPECT_FALSE(Codec::decode<LocalRecord>(nullPending).pending.has_value());
    QByteArray textPending = server;
    textPending.replace("\"deleted\":false", "\"deleted\":false,\"pending\":\"yes\"");
    EXPECT_FALSE(decodes<LocalRecord>(textPending));
    QByteArray fractionalVersion = server;
    fractionalVersion.replace("\"version\":4", "\"version\":3.5");
    EXPECT_FALSE(decodes<std::vector<LocalRecord>>("[" + fractionalVersion + "]"));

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
    EXPECT_FALSE(c.conflicts[0].remote.has_value());
    EXPECT_FALSE(decodes<SyncReply>(R"({"accepted":[]})"));

    const auto auth = Codec::decode<AuthReply>(R"({"user":{"id":42,"name":"A"}})");
    EXPECT_EQ(JSONValue::payloadText(QStringLiteral("id"), QString(), auth.user), QStringLiteral("42"));
    EXPECT_FALSE(auth.token.has_value());

    const auto refused = Codec::decode<Envelope>(R"({"ok":false,"error":"Wrong password.","data":{}})");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.error, QStringLiteral("Wrong password."));
    EXPECT_THROW(refused.dataAs<AuthReply>(), DecodeError);
    const auto bare = Codec::decode<Envelope>(R"({"ok":true})");
    EXPECT_TRUE(bare.ok);
    EXPECT_FALSE(bare.data.has_value());
    EXPECT_TRUE(Codec::decode<Envelope>(R"({"ok":true,"data":true})").dataAs<bool>());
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
    EXPECT_EQ(Codec::encode(p), Codec::encode(Preferences::defaults()));

    QByteArray noDays = requiredPreferences;
    noDays.replace(R"(,"reminder_days":[1,2,3,4,5,6,7])", "");
    EXPECT_FALSE(decodes<Preferences>(noDays));
    QByteArray numberVoice = requiredPreferences;
    numberVoice.replace(R"("voice":false)", R"("voice":0)");
    EXPECT_FALSE(decodes<Preferences>(numberVoice));
}

TEST(Model, ComfortEntriesFollowTheirReadingRules)
{
    Preferences none = Preferences::defaults();
    EXPECT_FALSE(none.comfortOn(ComfortKey::startSilent));
    EXPECT_EQ(none.pace(), 10);
    EXPECT_TRUE(none.comfortNotOff(ComfortKey::stepChime));
    EXPECT_TRUE(none.syncsPrivate(QStringLiteral("abc")));

    Preferences p = Preferences::defaults();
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
    EXPECT_EQ(p.pace(), 12);
    EXPECT_FALSE(p.syncsPrivate(QStringLiteral("abc")));
    EXPECT_TRUE(p.syncsPrivate(QStringLiteral("def")));
    const auto back = Codec::decode<Preferences>(Codec::encode(p));
    EXPECT_EQ(back.comfort->at(QStringLiteral("someone_elses_key")), JSONValue(QStringLiteral("kept")));

    p.comfort = Payload{{ComfortKey::pace, JSONValue(true)}};
    EXPECT_EQ(p.pace(), 0);
}
