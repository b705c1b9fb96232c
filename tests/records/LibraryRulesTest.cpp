/*
 * Checks the rules that choose, name and label practices, mixes, programme days, bookmarks and
 * media, using plain values built in memory. The helpers below make practices and records with
 * just the fields a case needs, and each test then calls the rule functions directly, so the order
 * of the tests does not matter. Many cases sit on an edge: missing against empty, a difference in
 * case, a deleted record ahead of a live one, or a size one byte short.
 */
#include "records/logic/LibraryRules.h"
#include "core/RecordKinds.h"
#include "core/VeskaError.h"

#include <gtest/gtest.h>

using namespace veska;
using namespace veska::LibraryRules;

namespace {

// The title repeats the id. An absent image or audio is `std::nullopt`; passing `QString()`
// instead gives a value that is present but empty, which the media test needs.
Practice practice(const QString& id, const QString& mode = QStringLiteral("guided"),
                  std::optional<QString> image = std::nullopt, std::optional<QString> audio = std::nullopt)
{
    Practice p;
    p.id = id;
    p.title = id;
    p.mode = mode;
    p.imageAsset = std::move(image);
    p.audioAsset = std::move(audio);
    return p;
}

LocalRecord record(const QString& id, const QString& kind, Payload payload, bool deleted = false)
{
    LocalRecord r;
    r.id = id;
    r.kind = kind;
    r.payload = std::move(payload);
    r.deleted = deleted;
    return r;
}

// Two different ids of 32 hex digits, so a test can tell one id used twice from two separate ones.
const QString hexA = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString hexB = QStringLiteral("fedcba9876543210fedcba9876543210");

} // namespace

TEST(LibraryRules, FavouritesFollowTheCatalogOrderNotTheMarkingOrder)
{
    const std::vector<Practice> catalog = {practice("a"), practice("b"), practice("c")};
    // The marks reach the function as a yes or no for each practice, here yes for "a" and "c", so
    // the catalog is the one order it can follow.
    const auto shown = favourites(catalog, [](const Practice& p) { return p.id != QLatin1String("b"); });
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[0].id, "a");
    EXPECT_EQ(shown[1].id, "c");
}

TEST(LibraryRules, TheMixPracticeIsTheFirstWhoseCatalogModeIsExactlyAudio)
{
    // A recording without mode "audio" does not count; mode "audio" without a recording does.
    const std::vector<Practice> catalog = {practice("recorded", "guided", std::nullopt, hexA),
                                           practice("upper", "Audio"), practice("first", "audio"),
                                           practice("second", "audio", std::nullopt, hexB)};
    // The first two entries are passed over: one has a recording but mode "guided", the other
    // writes "Audio" with a capital. "first" wins over "second", though only the latter has a
    // recording.
    ASSERT_TRUE(mixPractice(catalog));
    EXPECT_EQ(mixPractice(catalog)->id, "first");
    EXPECT_FALSE(mixPractice({practice("recorded", "guided", std::nullopt, hexA)}));
    EXPECT_FALSE(mixPractice({}));
}

TEST(LibraryRules, AMixIsNamedMyMixOnlyWhenTheNameIsMissing)
{
    EXPECT_EQ(mixName(Payload{}), "My mix");
    // An empty name is still a name and is kept; the fallback is for a missing key. A number in
    // its place is turned into text, so 7 gives "7".
    EXPECT_EQ(mixName(Payload{{PayloadKey::name, JSONValue("")}}), "");
    EXPECT_EQ(mixName(Payload{{PayloadKey::name, JSONValue("Rainy")}}), "Rainy");
    EXPECT_EQ(mixName(Payload{{PayloadKey::name, JSONValue(7)}}), "7");
    // The built-in mix carries no name and the player's documented levels.
    EXPECT_EQ(shorelineMix().count(PayloadKey::name), 0u);
    EXPECT_EQ(JSONValue::payloadNumber(PayloadKey::master, shorelineMix()), 50);
}

TEST(LibraryRules, TombstonesAreNeverListedAsLiveRecords)
{
    const std::vector<LocalRecord> records = {record("1", RecordKind::preset, {}),
                                              record("2", RecordKind::preset, {}, true),
                                              record("3", RecordKind::bookmark, {})};
    // Record "2" has the right kind but is deleted, and "3" is live but of another kind, so each
    // condition drops one record.
    const auto presets = liveOfKind(records, RecordKind::preset);
    ASSERT_EQ(presets.size(), 1u);
    EXPECT_EQ(presets[0].id, "1");
}

TEST(LibraryRules, ADayBecomesARoutinePayloadNamedAfterItsProgrammeAndNumber)
{
    Programme programme;
    programme.id = "calm-week";
    programme.title = "Calm week";
    programme.sleep = true;
    programme.days = {{"One", {"a"}, ""}, {"Two", {}, ""}, {"Three", {"a", "b", "a"}, ""}};
    const std::vector<Practice> catalog = {practice("a"), practice("b")};

    // The day is an index from zero: 2 picks "Three", while the name and the stored day number
    // count from one and say 3.
    const Payload payload = programmeDayPayload(programme, 2, catalog);
    EXPECT_EQ(payload.at(PayloadKey::name).text(), QStringLiteral("Calm week · 3"));
    EXPECT_EQ(payload.at(PayloadKey::programmeDay), JSONValue(3));
    EXPECT_EQ(payload.at(PayloadKey::programmeId), JSONValue("calm-week"));
    EXPECT_EQ(payload.at(PayloadKey::transition), JSONValue("ask"));
    EXPECT_EQ(payload.at(PayloadKey::sleepMode), JSONValue(true));
    // The repeated "a" stays, in its place: a routine may run the same practice twice.
    EXPECT_EQ(payload.at(PayloadKey::sessionIds), JSONValue(JSONArray{"a", "b", "a"}));
    EXPECT_EQ(payload.count(PayloadKey::stepOptions), 0u);

    // A day without practices passes even with an empty catalog; any other day needs each practice.
    EXPECT_NO_THROW(programmeDayPayload(programme, 1, {}));
    // The first catalog lacks both practices and the second lacks just "b", so a single missing
    // one is enough to refuse the day.
    for (const auto& catalogue : {std::vector<Practice>{}, std::vector<Practice>{practice("a")}}) {
        try {
            programmeDayPayload(programme, 2, catalogue);
            // Reached only when nothing was thrown; without it, a call that wrongly succeeded
            // would pass unnoticed.
            ADD_FAILURE() << "saved with a missing practice";
        } catch (const VeskaError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), practiceUnavailable);
        }
    }
}

TEST(LibraryRules, ABookmarkToggleFindsTheFirstLiveBookmarkOfTheBook)
{
    const std::vector<LocalRecord> records = {
        record("book_x", RecordKind::bookmark, bookmarkPayload("x"), true),
        record("other", RecordKind::bookmark, Payload{{PayloadKey::bookId, JSONValue("x")}}),
        record("book_x2", RecordKind::bookmark, bookmarkPayload("x"))};
    // The first record belongs to the book but is deleted. "other" is found through the book id in
    // its payload, although its own id does not have the form `bookmarkId` gives, and it comes
    // before the live "book_x2".
    ASSERT_TRUE(bookmarkOf(records, "x"));
    EXPECT_EQ(bookmarkOf(records, "x")->id, "other");
    EXPECT_FALSE(bookmarkOf(records, "y"));
    EXPECT_EQ(bookmarkId("x"), "book_x");
}

TEST(LibraryRules, OnlyAnAddressWrittenWithTheHttpsSchemeGetsAPublisherLink)
{
    const struct {
        const char* source;
        bool linked;
    } cases[] = {{"https://example.org/book", true},
                 {"http://example.org/book", false},
                 {"HTTPS://example.org/book", false},
                 {"Https://example.org", false},
                 {"", false},
                 {"example.org/book", false},
                 {"https://exa mple.org/%zz", false},
                 {" https://example.org", false},
                 {"javascript:alert(1)", false}};
    for (const auto& c : cases) {
        // Adds the address to a failure message, since all cases share one check.
        SCOPED_TRACE(c.source);
        EXPECT_EQ(publisherLinkAllowed(QString::fromUtf8(c.source)), c.linked);
    }
}

TEST(LibraryRules, MediaIdsListImageThenAudioAndCountASharedIdOnce)
{
    const std::vector<Practice> catalog = {practice("both", "guided", hexA, hexB),
                                           practice("emptyImage", "guided", QString(), hexA),
                                           practice("none", "guided", QString(), std::nullopt)};
    EXPECT_EQ(mediaIds(catalog[0]), (QStringList{hexA, hexB}));
    // The image is present but empty, so it counts as none and the audio id comes first.
    EXPECT_EQ(mediaIds(catalog[1]), (QStringList{hexA}));
    // The catalog names three ids, but `hexA` is the audio of one practice and the image of
    // another, so two remain.
    EXPECT_EQ(catalogMediaIds(catalog).size(), 2);
    const auto listed = practicesWithMedia(catalog);
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[1].id, "emptyImage");
    EXPECT_EQ(mediaLabel(catalog[0], hexA), "Image");
    // The same id was an image in the line above: the label depends on its role in the practice
    // asked about, not on the id.
    EXPECT_EQ(mediaLabel(catalog[1], hexA), "Audio");
}

TEST(LibraryRules, SizesAreShownInWholeMebibytes)
{
    EXPECT_EQ(wholeMiB(0), 0);
    // One byte short of a mebibyte counts as 0, because sizes are rounded down; likewise one byte
    // short of three gives 2.
    EXPECT_EQ(wholeMiB(1048575), 0);
    EXPECT_EQ(wholeMiB(1048576), 1);
    EXPECT_EQ(wholeMiB(3 * 1048576 - 1), 2);
}
