#include "core/API.h"
#include "core/Codec.h"

#include <gtest/gtest.h>

using namespace veska;

namespace {

// A record whose upload form is exactly `bytes` long.
LocalRecord recordOfSize(int bytes, int n = 0)
{
    LocalRecord r;
    r.id = QString::number(n);
    r.kind = QStringLiteral("journal");
    r.payload = {{QStringLiteral("note"), JSONValue(QString())}};
    const int base = int(Codec::encode(UploadRecord::from(r)).size());
    r.payload = {{QStringLiteral("note"), JSONValue(QString(bytes - base, QLatin1Char('x')))}};
    EXPECT_EQ(Codec::encode(UploadRecord::from(r)).size(), bytes);
    return r;
}

std::vector<size_t> sizes(const std::vector<std::vector<LocalRecord>>& batches)
{
    std::vector<size_t> out;
    for (const auto& b : batches) {
        out.push_back(b.size());
    }
    return out;
}

} // namespace

TEST(UploadBatches, CountAndByteLimits)
{
    EXPECT_TRUE(API::uploadBatches({}).empty());

    std::vector<LocalRecord> many;
    for (int i = 0; i < 250; ++i) {
        many.push_back(recordOfSize(100, i));
    }
    EXPECT_EQ(sizes(API::uploadBatches(many)), (std::vector<size_t>{100, 100, 50}));

    // A large first record forms a batch of its own; the next one starts a new batch.
    EXPECT_EQ(sizes(API::uploadBatches({recordOfSize(180001), recordOfSize(100, 1)})),
              (std::vector<size_t>{1, 1}));
    EXPECT_EQ(sizes(API::uploadBatches({recordOfSize(239999)})), (std::vector<size_t>{1}));
    EXPECT_EQ(sizes(API::uploadBatches({recordOfSize(180000)})), (std::vector<size_t>{1}));

    // The running total counts one byte more than each record: 89999 + 1 + 90000 = 180000 fits.
    EXPECT_EQ(sizes(API::uploadBatches({recordOfSize(89999), recordOfSize(90000, 1)})),
              (std::vector<size_t>{2}));
    EXPECT_EQ(sizes(API::uploadBatches({recordOfSize(89999), recordOfSize(90001, 1)})),
              (std::vector<size_t>{1, 1}));
}

TEST(UploadBatches, TooLargeRecordFailsTheWholeBatching)
{
    try {
        API::uploadBatches({recordOfSize(100), recordOfSize(240000, 1)});
        FAIL();
    } catch (const VeskaError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("A record is too large to sync."));
    }
}
