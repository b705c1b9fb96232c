/*
 * Checks the catalog filter as plain logic, without widgets: which practices pass, when the filter
 * counts as set, and what the chips say. A small fixed catalog runs through most tests; its rows
 * sit on either side of each rule, so a changed comparison shows up as a different list of ids.
 * The filter's fields combine, and the toggle functions give the value a field takes after a
 * click. Labels are checked in two forms, a short one to show and one in words to be read aloud.
 */
#include "shell/logic/CatalogFilter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace veska;

namespace {

// Title and description are built from the id, so a query can be traced by hand: "tide" gives
// "Title of tide" and "About tide". Without the last two arguments a practice has neither sound
// nor recording.
Practice practice(const QString& id, const QString& method, std::vector<QString> goals, qint64 duration,
                  const QString& sound = "none", std::optional<QString> audio = {})
{
    Practice p;
    p.id = id;
    p.title = "Title of " + id;
    p.description = "About " + id;
    p.method = method;
    p.goals = std::move(goals);
    p.duration = duration;
    p.sound = sound;
    p.audioAsset = std::move(audio);
    return p;
}

// The rows are picked for their edges: 300 and 301 seconds lie around the five minute limit,
// "Sleep" differs from "sleep" only in case, and "plain" has an empty method, sound and recording.
// Changing a row shifts the expected lists in several tests.
const std::vector<Practice>& fixture()
{
    static const std::vector<Practice> catalog = {
        practice("shore", "imagery", {"sleep", "relax"}, 300, "rain",
                 QString("0123456789abcdef0123456789abcdef")),
        practice("tide", "sound", {"sleep"}, 301, "ocean"),
        practice("breath", "breathing", {"stress"}, 180),
        practice("plain", "", {"Sleep"}, 600, "", QString("")),
        practice("second-breath", "breathing", {"stress", "relax"}, 420, "tone432"),
    };
    return catalog;
}

QStringList ids(const std::vector<Practice>& practices)
{
    QStringList out;
    for (const Practice& p : practices) {
        out.append(p.id);
    }
    return out;
}

// Starts from a default filter and lets the caller change single fields, which keeps each table
// row to one expression.
CatalogFilter with(std::function<void(CatalogFilter&)> set)
{
    CatalogFilter f;
    set(f);
    return f;
}

} // namespace

TEST(CatalogFilter, EachFilterKeepsItsPracticesInCatalogOrder)
{
    // Limits are inclusive and counted in seconds: 7 minutes is 420, which keeps "second-breath"
    // at exactly 420 and drops "plain" at 600. A recording outranks a sound, so "shore" with both
    // is listed under audio only. The query runs over title and description joined by a space, so
    // "shore about" matches "Title of shore About shore", and a single space matches every row.
    const struct {
        const char* name;
        CatalogFilter filter;
        QStringList kept;
    } cases[] = {
        {"none", CatalogFilter(), {"shore", "tide", "breath", "plain", "second-breath"}},
        {"goal sleep (exact)", CatalogFilter::opened("sleep"), {"shore", "tide"}},
        {"goal unknown", CatalogFilter::opened("focus"), {}},
        {"method breathing", with([](auto& f) { f.method = "breathing"; }), {"breath", "second-breath"}},
        {"empty method", with([](auto& f) { f.method = ""; }), {"plain"}},
        {"5 minutes keeps 300 s, drops 301 s",
         CatalogFilter::opened(CatalogFilter::all, 5),
         {"shore", "breath"}},
        {"7 minutes",
         CatalogFilter::opened(CatalogFilter::all, 7),
         {"shore", "tide", "breath", "second-breath"}},
        {"audio, sound or not", with([](auto& f) { f.media = "audio"; }), {"shore"}},
        {"sound without recording", with([](auto& f) { f.media = "sound"; }), {"tide", "second-breath"}},
        {"silent", with([](auto& f) { f.media = "silent"; }), {"breath", "plain"}},
        {"query in method, any case", with([](auto& f) { f.query = "BREATH"; }), {"breath", "second-breath"}},
        {"query in title", with([](auto& f) { f.query = "title of ti"; }), {"tide"}},
        {"query in description", with([](auto& f) { f.query = "about pl"; }), {"plain"}},
        {"query of a space",
         with([](auto& f) { f.query = " "; }),
         {"shore", "tide", "breath", "plain", "second-breath"}},
        {"query not trimmed", with([](auto& f) { f.query = "tide  "; }), {}},
        {"query across the joining space", with([](auto& f) { f.query = "shore about"; }), {"shore"}},
        {"filters combine",
         with([](auto& f) {
             f.goal = "stress";
             // The goal and the method both leave "breath" and "second-breath"; the limit of 300
             // seconds then drops the second one at 420.
             f.minutes = 5;
             f.method = "breathing";
         }),
         {"breath"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ids(c.filter.filtered(fixture())), c.kept);
    }
}

TEST(CatalogFilter, ClearChipShowsWhileAnyFilterIsSetAndClearRestoresAll)
{
    EXPECT_FALSE(CatalogFilter().anyFilterSet());
    EXPECT_FALSE(CatalogFilter::opened().anyFilterSet());
    // Each filter departs from the default in one field. An empty method counts as set because the
    // unset value is "All", and a query of one space counts as set although it hides nothing.
    const CatalogFilter set[] = {CatalogFilter::opened("sleep"), CatalogFilter::opened(CatalogFilter::all, 5),
                                 with([](auto& f) { f.method = ""; }),
                                 with([](auto& f) { f.media = "silent"; }),
                                 with([](auto& f) { f.query = " "; })};
    // Taken by value, since clear() changes the filter and the array is const.
    for (CatalogFilter f : set) {
        EXPECT_TRUE(f.anyFilterSet());
        f.clear();
        EXPECT_EQ(f, CatalogFilter());
        EXPECT_EQ(f.filtered(fixture()).size(), fixture().size());
    }
}

TEST(CatalogFilter, CountChipNamesAnEmptyResult)
{
    EXPECT_EQ(CatalogFilter::countLabel(CatalogFilter::opened("focus").filtered(fixture()).size()),
              QString("Nothing matches"));
    // An empty catalog gives the same text as a filter that matches nothing.
    EXPECT_EQ(CatalogFilter::countLabel(CatalogFilter().filtered({}).size()), QString("Nothing matches"));
    EXPECT_EQ(CatalogFilter::countLabel(fixture().size()), QString("5"));
}

TEST(CatalogFilter, ChipTablesAndLabels)
{
    // The methods come from the catalog, sorted and without repeats: "breathing" occurs twice
    // there but once here. The empty method is a choice of its own and sorts first.
    EXPECT_EQ(CatalogFilter::methodChoices(fixture()), (QStringList{"", "breathing", "imagery", "sound"}));
    EXPECT_EQ(CatalogFilter::lengthChoices(), (std::vector<qint64>{0, 3, 5, 10}));
    const struct {
        qint64 minutes;
        const char* label;
    } lengths[] = {{0, "Any"}, {3, "≤ 3m"}, {5, "≤ 5m"}, {10, "≤ 10m"}};
    for (const auto& l : lengths) {
        EXPECT_EQ(CatalogFilter::lengthLabel(l.minutes), QString(l.label));
    }

    const auto& goals = CatalogFilter::goalChoices();
    // The loop below indexes goalRows by the size of goals, so a fifth goal would read past the
    // table if this did not stop the test. The same holds for the media table.
    ASSERT_EQ(goals.size(), 4u);
    const QStringList goalRows[] = {{"relax", "Relax", "leaf", "Relax"},
                                    {"stress", "Stress", "waves", "Stress"},
                                    {"sleep", "Sleep", "moon", "Sleep"},
                                    {"headache", "Head", "head", "Headache comfort"}};
    for (std::size_t i = 0; i < goals.size(); ++i) {
        EXPECT_EQ((QStringList{goals[i].key, goals[i].label, goals[i].icon, goals[i].accessibleLabel}),
                  goalRows[i]);
    }
    const auto& media = CatalogFilter::mediaChoices();
    ASSERT_EQ(media.size(), 3u);
    const QStringList mediaRows[] = {
        {"audio", "headphones", "Audio"}, {"sound", "waves", "Sound"}, {"silent", "eye", "Silent"}};
    for (std::size_t i = 0; i < media.size(); ++i) {
        EXPECT_EQ((QStringList{media[i].key, media[i].icon, media[i].label}), mediaRows[i]);
    }
}

TEST(CatalogFilter, SecondClickOnAChosenTileOrChipUndoesIt)
{
    // The first argument is the current choice, the second the clicked one. A different click
    // replaces the choice; the same click returns to the unset value.
    EXPECT_EQ(CatalogFilter::toggledGoal("All", "sleep"), QString("sleep"));
    EXPECT_EQ(CatalogFilter::toggledGoal("sleep", "sleep"), QString("All"));
    EXPECT_EQ(CatalogFilter::toggledGoal("relax", "sleep"), QString("sleep"));
    EXPECT_EQ(CatalogFilter::toggledMethod("All", ""), QString(""));
    // Unset is "All" for goals and methods but the empty text for media. An empty method is a real
    // choice, so undoing it cannot give the empty text again.
    EXPECT_EQ(CatalogFilter::toggledMethod("", ""), QString("All"));
    EXPECT_EQ(CatalogFilter::toggledMedia("", "audio"), QString("audio"));
    EXPECT_EQ(CatalogFilter::toggledMedia("audio", "audio"), QString(""));
}

TEST(CatalogFilter, LengthChipsAndTheCountReadAloudInWords)
{
    // One minute is not among the offered lengths, but it covers the singular form; 0 is worded as
    // no limit, not as "0 minutes".
    const struct {
        qint64 minutes;
        const char* spoken;
    } lengths[] = {
        {0, "Any length"}, {1, "Up to 1 minute"}, {3, "Up to 3 minutes"}, {10, "Up to 10 minutes"}};
    for (const auto& c : lengths) {
        SCOPED_TRACE(c.minutes);
        EXPECT_EQ(CatalogFilter::lengthSpokenLabel(c.minutes), QString::fromUtf8(c.spoken));
    }
    const struct {
        std::size_t count;
        const char* spoken;
    } counts[] = {{0, "Nothing matches"}, {1, "1 practice"}, {18, "18 practices"}};
    for (const auto& c : counts) {
        SCOPED_TRACE(c.count);
        EXPECT_EQ(CatalogFilter::countSpokenLabel(c.count), QString::fromUtf8(c.spoken));
    }
}
