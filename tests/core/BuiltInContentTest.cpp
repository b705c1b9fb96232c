/*
 * Checks the built-in content as data: it builds the catalog and the learning library and follows
 * the ids between them. Routine templates, programme days and books refer to practices by id, so
 * each reference is looked up in the catalog's sessions. Other checks bound the sizes of the lists
 * and the timing inside each practice.
 */
#include "core/Catalog.h"
#include "core/Learning.h"
#include "core/RecordKinds.h"

#include <gtest/gtest.h>

#include <set>

using namespace veska;

// The built-in catalog and learning library are ours to write; this holds them to what the screens rely on.

TEST(BuiltInContent, CatalogHoldsEveryPracticeTheScreensName)
{
    const Catalog catalog = builtInCatalog();
    for (const char* id :
         {"comfortable-breathing", "quiet-rest", "desk-reset", "evening-body-scan", "moonlit-shore",
          "release-tension", "humming-pause", "comfort-guide", "mindful-pause", "guided-rest", "five-senses",
          "outdoor-pause", "worry-to-next-step"}) {
        SCOPED_TRACE(id);
        EXPECT_NE(findPractice(catalog.sessions, QString::fromUtf8(id)), nullptr);
    }
    // Templates hold plain ids, so renaming a practice breaks them without a compile error; this
    // lookup is what notices.
    for (const auto& t : routineTemplates()) {
        for (const auto& id : t.sessionIds) {
            EXPECT_NE(findPractice(catalog.sessions, id), nullptr) << id.toStdString();
        }
    }
}

TEST(BuiltInContent, PracticesArePlayableAsWritten)
{
    const Catalog catalog = builtInCatalog();
    EXPECT_GE(catalog.sessions.size(), 16u);
    EXPECT_LE(catalog.sessions.size(), 20u);
    std::set<QString> ids, goals, modes;
    for (const auto& p : catalog.sessions) {
        SCOPED_TRACE(p.id.toStdString());
        // The insert reports false when the id was already in the set, which is how a duplicate
        // shows up.
        EXPECT_TRUE(ids.insert(p.id).second) << "duplicate id";
        EXPECT_GE(p.duration, 30);
        EXPECT_LE(p.duration, 7200);
        // Must be an ASSERT: front() and back() below are undefined on an empty list, so the test
        // has to stop here.
        ASSERT_FALSE(p.steps.empty());
        EXPECT_EQ(p.steps.front().at, 0);
        // Start times rise strictly from 0, so two steps can't share a second; starts of 0, 20, 20
        // would fail.
        for (size_t i = 1; i < p.steps.size(); ++i) {
            EXPECT_GT(p.steps[i].at, p.steps[i - 1].at);
        }
        // A last step starting exactly at the duration would have no time left to be shown, so the
        // bound is strict.
        EXPECT_LT(p.steps.back().at, p.duration);
        EXPECT_FALSE(p.imageAsset || p.audioAsset) << "no media ids without a server";
        EXPECT_FALSE(p.reviewedBy || p.reviewedAt);
        // Empty and "none" are both accepted as no layer; any other name has to be one of
        // soundLayers.
        EXPECT_TRUE(p.sound.isEmpty() || p.sound == QLatin1String("none") || soundLayers.contains(p.sound));
        for (const auto& s : p.sources) {
            EXPECT_TRUE(s.startsWith(QLatin1String("https://"))) << s.toStdString();
        }
        // The rule runs one way: the breathing method requires the breathing mode, but that mode
        // may also occur with another method.
        if (p.method == QLatin1String("breathing")) {
            EXPECT_EQ(p.mode, QStringLiteral("breathing"));
        }
        goals.insert(p.goals.begin(), p.goals.end());
        modes.insert(p.mode);
    }
    for (const char* g : {"relax", "stress", "sleep", "headache"}) {
        EXPECT_TRUE(goals.count(QString::fromUtf8(g))) << g;
    }
    EXPECT_TRUE(modes.count(QStringLiteral("audio")));
    // Order in the catalog matters here: the first practice in "quiet" mode has to be quiet-rest,
    // so a new quiet practice must be placed after it.
    const auto firstQuiet = std::find_if(catalog.sessions.begin(), catalog.sessions.end(),
                                         [](const Practice& p) { return p.mode == QLatin1String("quiet"); });
    ASSERT_NE(firstQuiet, catalog.sessions.end());
    EXPECT_EQ(firstQuiet->id, QStringLiteral("quiet-rest"));
}

TEST(BuiltInContent, LearningPointsOnlyAtBuiltInPractices)
{
    const Catalog catalog = builtInCatalog();
    const Learning learning = builtInLearning();
    // The programmes are optional, and the lines below dereference them, so the test has to end
    // here when they are absent.
    ASSERT_TRUE(learning.programmes.has_value());
    EXPECT_GE(learning.programmes->size(), 2u);
    EXPECT_LE(learning.programmes->size(), 3u);
    // At least one programme must be marked for sleep.
    EXPECT_TRUE(std::any_of(learning.programmes->begin(), learning.programmes->end(),
                            [](const Programme& p) { return p.sleep; }));
    for (const auto& programme : *learning.programmes) {
        EXPECT_FALSE(programme.days.empty());
        for (const auto& day : programme.days) {
            // A day without sessions passes, since the loop then has nothing to look up; a
            // programme without days does not.
            for (const auto& id : day.sessionIds) {
                EXPECT_NE(findPractice(catalog.sessions, id), nullptr) << id.toStdString();
            }
        }
    }
    EXPECT_GE(learning.books.size(), 3u);
    EXPECT_LE(learning.books.size(), 5u);
    for (const auto& book : learning.books) {
        EXPECT_NE(findPractice(catalog.sessions, book.practiceId), nullptr) << book.id.toStdString();
        EXPECT_TRUE(book.source.startsWith(QLatin1String("https://"))) << book.id.toStdString();
    }
    EXPECT_FALSE(learning.editorialNote.isEmpty());
}
