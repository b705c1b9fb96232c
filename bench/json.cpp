// SPDX-License-Identifier: GPL-3.0-or-later
// Reading JSON text into a document and writing records back as text, at the sizes the application
// meets: a 1,000 / 10,000 / 100,000-record file, the built-in catalog and a large "items" reply.
// Each text is read by the application's hand-written reader and by simdjson under the same rules.
// Pure computation on generated data: no profile, no files.

#include "core/BuiltInResources.h"
#include "core/Codec.h"
#include "core/LocalRecord.h"
#include "core/RecordKinds.h"
#include "tests/support/SimdjsonJsonParser.h"

#include <QUuid>

#include <benchmark/benchmark.h>

using namespace veska;

namespace {

// A realistic mix: completions, journal entries with a note and a context, favourites and routines.
std::vector<LocalRecord> makeRecords(int count)
{
    std::vector<LocalRecord> records;
    records.reserve(size_t(count));
    for (int i = 0; i < count; ++i) {
        LocalRecord r;
        r.id = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        // Days stop at 28, so every month gets valid dates. For i = 13 the month is 1 + 1 and the
        // day 1 + 13, giving 2025-02-14.
        const QString date = QStringLiteral("2025-%1-%2T07:05:09Z")
                                 .arg(1 + i % 12, 2, 10, QLatin1Char('0'))
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        // Each run of eight holds three completions, three journal entries, one favourite and one
        // routine; 10,000 records thus make 3,750, 3,750, 1,250 and 1,250.
        switch (i % 8) {
        case 0:
        case 1:
        case 2:
            r.kind = RecordKind::completion;
            r.payload = Payload{{PayloadKey::date, JSONValue(date)},
                                {PayloadKey::sessionId, JSONValue("comfortable-breathing")},
                                {PayloadKey::seconds, JSONValue(180.0 + i % 60)},
                                {PayloadKey::completed, JSONValue(true)},
                                {PayloadKey::before, JSONValue(double(i % 11))},
                                {PayloadKey::after, JSONValue(double(i % 7))},
                                {PayloadKey::helpfulness, JSONValue(0.5 * (i % 5))}};
            break;
        case 3:
        case 4:
        case 5:
            r.kind = RecordKind::journal;
            // Within these cases only i % 8 == 4 is even and takes the second note, whose
            // quotation marks need escaping in JSON and whose "é" is not ASCII. The context adds a
            // nested object.
            r.payload =
                Payload{{PayloadKey::type, JSONValue(JournalType::stress)},
                        {PayloadKey::date, JSONValue(date)},
                        {PayloadKey::rating, JSONValue(double(i % 11))},
                        {PayloadKey::note, JSONValue(i % 2 ? "A calmer afternoon after the walk by the river."
                                                           : "Tired, \"tight\" jaw; better after the café.")},
                        {PayloadKey::context, JSONValue(JSONObject{{PayloadKey::location, JSONValue("jaw")},
                                                                   {QStringLiteral("work"), true}})}};
            break;
        case 6:
            r.kind = RecordKind::favorite;
            // Replaces the random id set above; the index keeps favourites of the same session
            // distinct.
            r.id = RecordId::favoritePrefix + QStringLiteral("comfortable-breathing-%1").arg(i);
            r.payload = Payload{{PayloadKey::sessionId, JSONValue("comfortable-breathing")},
                                {PayloadKey::date, JSONValue(date)}};
            break;
        default:
            r.kind = RecordKind::routine;
            r.payload =
                Payload{{PayloadKey::name, JSONValue("Evening wind-down")},
                        {PayloadKey::sessionIds,
                         JSONValue(JSONArray{JSONValue("body-scan"), JSONValue("comfortable-breathing")})},
                        {PayloadKey::transition, JSONValue(10)},
                        {PayloadKey::sleepMode, JSONValue(false)}};
        }
        r.version = i % 5;
        // Multiples of 50 are even, so tombstones fall on completions, journal entries and
        // favourites but not on routines, which sit at odd indices.
        r.deleted = i % 50 == 0;
        r.pending = (i % 3) == 0;
        // Odd indices only: every routine (i % 8 == 7) gets a revision and no favourite (i % 8 ==
        // 6) does, so files hold records both with and without one.
        if (i % 2) {
            r.localRevision = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
        }
        records.push_back(std::move(r));
    }
    return records;
}

// Builds each size once and keeps it for the life of the process. The ids are random, so this
// cache is what gives both readers identical bytes. Inserting another size leaves earlier map
// entries in place, so returned references stay valid.
const QByteArray& recordFile(int count)
{
    static std::map<int, QByteArray> files;
    auto& file = files[count];
    // An empty entry means this size has not been built yet, as operator[] has just created it.
    if (file.isEmpty()) {
        file = Codec::encodeRecords(makeRecords(count));
    }
    return file;
}

// The server's reply to "items": the envelope around every record of the account.
const QByteArray& itemsReply()
{
    // Wraps the cached 30,000-record array in an object, on the first call only.
    static const QByteArray reply = "{\"data\":" + recordFile(30000) + ",\"error\":null,\"ok\":true}";
    return reply;
}

// Call it after the timing loop, when the iteration count is final. Throughput is that count times
// the text size, widened to 64 bits before multiplying.
void report(benchmark::State& state, const QByteArray& text)
{
    state.SetBytesProcessed(qint64(state.iterations()) * text.size());
    state.counters["text_bytes"] = double(text.size());
}

// Gives this reader the exact signature the Read template parameter requires, as byHand does for
// the other.
JSONValue simdjson(const QByteArray& text)
{
    return test::simdjsonParseJson(text);
}

JSONValue byHand(const QByteArray& text)
{
    return parseJson(text);
}

// One read, timed without freeing the document it made: freeing is the same for both readers and
// would hide the difference between them.
template <JSONValue (*Read)(const QByteArray&)>
void readAlone(benchmark::State& state, const QByteArray& text)
{
    // Declared outside the pause so that the read itself is timed; DoNotOptimize keeps the
    // compiler from discarding the unused result.
    JSONValue document = Read(text);
    benchmark::DoNotOptimize(document);
    state.PauseTiming();
    // Drops the document while the clock is stopped. Left to the end of the scope, its destructor
    // would run after ResumeTiming and be counted.
    document = JSONValue();
    state.ResumeTiming();
}

template <JSONValue (*Read)(const QByteArray&)> void ParseRecordFile(benchmark::State& state)
{
    // Fetched before the loop, so generating and encoding the records is not timed.
    const QByteArray& text = recordFile(int(state.range(0)));
    for (auto _ : state) {
        readAlone<Read>(state, text);
    }
    report(state, text);
    state.SetComplexityN(state.range(0));
}

// There is a single catalog size, so no complexity figure is set.
template <JSONValue (*Read)(const QByteArray&)> void ParseCatalog(benchmark::State& state)
{
    const QByteArray text = builtInResource(QStringLiteral("catalog"));
    for (auto _ : state) {
        readAlone<Read>(state, text);
    }
    report(state, text);
}

template <JSONValue (*Read)(const QByteArray&)> void ParseItemsReply(benchmark::State& state)
{
    const QByteArray& text = itemsReply();
    for (auto _ : state) {
        readAlone<Read>(state, text);
    }
    report(state, text);
}

// Text to typed records, as a store opens its file.
void DecodeRecordFile(benchmark::State& state)
{
    const QByteArray& text = recordFile(int(state.range(0)));
    for (auto _ : state) {
        // The decoded vector is a temporary destroyed inside the timed loop, so freeing counts
        // here, unlike in readAlone; compare the two figures with that in mind.
        benchmark::DoNotOptimize(Codec::decode<std::vector<LocalRecord>>(text));
    }
    report(state, text);
    state.SetComplexityN(state.range(0));
}

void EncodeRecords(benchmark::State& state)
{
    // Makes its own records instead of using the cached file, since encoding starts from typed
    // values.
    const auto records = makeRecords(int(state.range(0)));
    qsizetype bytes = 0;
    for (auto _ : state) {
        const QByteArray text = Codec::encodeRecords(records);
        // The records do not change between iterations, so the last text's size stands for each of
        // them in the throughput.
        bytes = text.size();
        benchmark::DoNotOptimize(text);
    }
    state.SetBytesProcessed(qint64(state.iterations()) * bytes);
    state.SetComplexityN(state.range(0));
}

// The sizes of a store's file: 1,000, 10,000 and 100,000 records.
void bySize(benchmark::internal::Benchmark* b)
{
    // The linear fit relies on each benchmark registered through this calling SetComplexityN with
    // its record count.
    b->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);
}

} // namespace

// Both readers run over the same three cached files; whichever asks for a size first pays for
// building it, outside its timing loop.
BENCHMARK_TEMPLATE(ParseRecordFile, simdjson)->Apply(bySize);
BENCHMARK_TEMPLATE(ParseRecordFile, byHand)->Apply(bySize);
BENCHMARK_TEMPLATE(ParseCatalog, simdjson)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(ParseCatalog, byHand)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(ParseItemsReply, simdjson)->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(ParseItemsReply, byHand)->Unit(benchmark::kMillisecond);
BENCHMARK(DecodeRecordFile)->Apply(bySize);
BENCHMARK(EncodeRecords)->Apply(bySize);

BENCHMARK_MAIN();
