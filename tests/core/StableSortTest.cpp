/*
 * Compares stableSortRuns with std::stable_sort on inputs of different shapes, counts its
 * comparisons on ordered and reversed lists, and checks the newest-first order of records. Keys
 * are paired with their starting positions, so a swap of two equal keys shows up as a difference.
 * The record test sorts the same data twice, through pointers and then in place, and expects one
 * order from both.
 */
#include "core/StableSort.h"
#include "core/LocalRecord.h"
#include "core/RecordKinds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <utility>
#include <vector>

using namespace veska;

namespace {

// A key and where it stood, so that a result shows whether equals kept their order.
using Item = std::pair<int, int>;

// Keys {3, 3} become {3, 0} and {3, 1}; had a sort swapped them, the second numbers would tell.
std::vector<Item> numbered(const std::vector<int>& keys)
{
    std::vector<Item> items;
    for (int i = 0; i < int(keys.size()); ++i) {
        items.emplace_back(keys[std::size_t(i)], i);
    }
    return items;
}

// A fixed sequence of pseudo-random numbers (the same on every run).
std::vector<int> scrambled(int count, int range, std::uint32_t seed)
{
    std::vector<int> keys;
    for (int i = 0; i < count; ++i) {
        // Unsigned arithmetic wraps around by definition, so the sequence is the same on every
        // platform.
        seed = seed * 1664525u + 1013904223u;
        // The low bits of such a generator repeat after short cycles, so the lowest eight are
        // dropped. The remainder gives keys from 0 to range - 1.
        keys.push_back(int((seed >> 8) % std::uint32_t(range)));
    }
    return keys;
}

} // namespace

TEST(StableSortRuns, OrdersLikeAStableSortWhateverRunsTheInputHolds)
{
    std::vector<int> ascending(1000);
    std::iota(ascending.begin(), ascending.end(), 0);
    std::vector<int> descending(ascending.rbegin(), ascending.rend());
    std::vector<int> sawtooth;
    for (int i = 0; i < 1000; ++i) {
        // Fourteen full runs from 0 to 69, then a short one from 0 to 19.
        sawtooth.push_back(i % 70);
    }
    std::vector<int> fallingWithTies;
    for (int i = 0; i < 999; ++i) {
        // Gives 1000, 1000, 1000, 999 and so on. Reversing such a stretch as a whole would also
        // reverse its equal keys and break stability.
        fallingWithTies.push_back(1000 - i / 3);
    }
    struct Case {
        const char* name;
        std::vector<int> keys;
    };
    const Case cases[] = {
        {"empty", {}},
        {"one", {7}},
        {"two equal", {3, 3}},
        {"two falling", {4, 3}},
        {"already in order", ascending},
        {"reversed", descending},
        {"rising runs", sawtooth},
        {"falling runs of ties", fallingWithTies},
        {"scrambled with many ties", scrambled(5000, 40, 18)},
        {"scrambled, few ties", scrambled(4097, 1 << 20, 7)},
        {"runs shorter than an insertion run", scrambled(33, 5, 3)},
    };
    // Looks at the key alone. The comparison of results below uses both halves of the pair, so the
    // order of ties counts there.
    const auto byKey = [](const Item& a, const Item& b) { return a.first < b.first; };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<Item> expected = numbered(c.keys);
        std::stable_sort(expected.begin(), expected.end(), byKey);
        std::vector<Item> sorted = numbered(c.keys);
        stableSortRuns(sorted.begin(), sorted.end(), byKey);
        EXPECT_EQ(sorted, expected);
    }
}

TEST(StableSortRuns, AListAlreadyInOrderOrReversedCostsOnePass)
{
    struct Case {
        const char* name;
        bool reversed;
    };
    for (const Case& c : {Case{"in order", false}, Case{"reversed", true}}) {
        SCOPED_TRACE(c.name);
        std::vector<int> keys(100000);
        std::iota(keys.begin(), keys.end(), 0);
        if (c.reversed) {
            std::reverse(keys.begin(), keys.end());
        }
        long comparisons = 0;
        stableSortRuns(keys.begin(), keys.end(), [&](int a, int b) {
            ++comparisons;
            return a < b;
        });
        // One comparison for each pair of neighbours: 100,000 keys have 99,999 pairs, and fewer
        // could not establish the order.
        EXPECT_EQ(comparisons, 99999);
        EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end()));
    }
}

TEST(LocalRecord, NewestFirstComparesDateTextsAndKeepsStoredOrderOfTies)
{
    // A null date leaves the key out of the payload altogether; such a record is expected last.
    const auto dated = [](const char* id, const JSONValue* date) {
        LocalRecord r;
        r.id = QString::fromLatin1(id);
        r.kind = RecordKind::journal;
        Payload p;
        if (date) {
            p[PayloadKey::date] = *date;
        }
        r.payload = SharedPayload(std::move(p));
        return r;
    };
    const JSONValue day(QStringLiteral("2025-03-01"));
    // The plain day is a prefix of this text, so it compares as smaller and the moment comes first
    // in newest-first order.
    const JSONValue moment(QStringLiteral("2025-03-01T22:30:00Z"));
    const JSONValue next(QStringLiteral("2025-03-02"));
    const JSONValue number(20250301.0);
    // Oldest first, the order records are usually stored in, with ties and a record without a date.
    std::vector<LocalRecord> records = {
        dated("none", nullptr),   dated("day-a", &day), dated("number", &number), dated("day-b", &day),
        dated("moment", &moment), dated("next", &next), dated("day-c", &day)};
    // These point into `records`, so their result has to be collected before that vector is itself
    // sorted, which would put other records behind the same pointers.
    std::vector<const LocalRecord*> refs;
    for (const LocalRecord& r : records) {
        refs.push_back(&r);
    }
    // A number reads as its digits, "20250301", which is greater than any "2025-..." text.
    const QStringList expected = {"number", "next", "moment", "day-a", "day-b", "day-c", "none"};

    LocalRecord::sortNewestFirst(refs);
    QStringList viaRefs;
    for (const LocalRecord* r : refs) {
        viaRefs << r->id;
    }
    EXPECT_EQ(viaRefs, expected);

    LocalRecord::sortNewestFirst(records);
    QStringList sorted;
    for (const LocalRecord& r : records) {
        sorted << r.id;
    }
    EXPECT_EQ(sorted, expected);
}
