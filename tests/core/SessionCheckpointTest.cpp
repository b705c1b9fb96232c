/*
 * Checks how a session checkpoint is written to a folder as JSON, read back, judged fit to resume
 * and removed. The tests start from a checkpoint that passes the rule and then vary it, its file
 * or the clock. Reading and judging are separate steps: readCheckpoint asks whether the file has
 * the right form, while isResumable weighs the values against a scope, the ids already saved and
 * the time; readResumableCheckpoint needs both to succeed. A fixed clock lets the age limit be met
 * to the second, and each test that touches the disk uses its own temporary folder.
 */
#include "core/SessionCheckpoint.h"
#include "core/Codec.h"
#include "core/VeskaError.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include <cmath>
#include <functional>
#include <limits>

using namespace veska;

namespace {

const QString scope = QStringLiteral("5f2b6c0e9a8d7f61b3c4d5e6f708192a3b4c5d6e7f8091a2b3c4d5e6f7081920");
const QString otherScope = QStringLiteral("0000000000000000000000000000000000000000000000000000000000000000");
// Upper case matters here: recordId.toLower() has to be a different text for the check that saved
// ids are compared exactly.
const QString recordId = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
// Every ordered comparison with NaN is false, so a check written as "refuse if below 0 or above 1"
// would let it pass. The NaN cases catch that.
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinity = std::numeric_limits<double>::infinity();

Practice smallPractice()
{
    Practice p;
    p.id = QStringLiteral("box");
    p.title = QStringLiteral("Box");
    p.method = QStringLiteral("breathing");
    // The elapsed cases lean on this value: 299.9 is still inside the practice, 300 is its end and
    // is refused.
    p.duration = 300;
    p.mode = QStringLiteral("guided");
    p.sound = QStringLiteral("rain");
    p.steps = {{0, QStringLiteral("Sit")}, {60, QStringLiteral("Breathe")}};
    return p;
}

// Returns a checkpoint that isResumable accepts for `scope` as long as its record id is not among
// the saved ones. The tables depend on this: when one change leads to a refusal, that change is
// the only possible reason.
SessionCheckpoint validCheckpoint(const test::FixedClock& clock)
{
    SessionCheckpoint c;
    c.scope = scope;
    c.recordId = recordId;
    c.practice = smallPractice();
    c.elapsed = 42.5;
    // Six entries are required, each from 0 to 1 with both ends allowed. Five or seven entries are
    // refused even if every value is in range.
    c.levels = {0, 0.2, 0, 0, 0, 0};
    c.master = 0.8;
    c.voiceVolume = 1;
    c.fade = 4;
    // Accepted values run from 6 to 19, both included; 5.9 and 19.1 fall just outside.
    c.cycle = 10;
    c.display = QStringLiteral("breath");
    c.quiet = false;
    // One minute old by the fixed clock. Later sums on the age limit have to count these 60
    // seconds.
    c.savedAt = double(clock.now().toSecsSinceEpoch() - 60);
    return c;
}

// Builds a queue of equal entries. The index is taken as given, without a range check, so that
// callers can ask for queues that must be refused: queueOf(2, 2) points one past the end, and
// queueOf(0, 0) has no entry to point at.
RoutineQueue queueOf(qint64 entries, qint64 index)
{
    RoutineQueue q{QStringLiteral("R"), QStringLiteral("auto"), false, index, {}};
    for (qint64 i = 0; i < entries; ++i) {
        q.entries.push_back(RoutineStep{smallPractice(), std::nullopt, 0.6});
    }
    return q;
}

} // namespace

TEST(SessionCheckpoint, ResumableOnlyWhenEveryRuleHolds)
{
    const test::FixedClock clock;
    const double now = double(clock.now().toSecsSinceEpoch());
    using Change = std::function<void(SessionCheckpoint&)>;
    // Each case makes one change to a valid checkpoint. Limits are tested from both sides: an age
    // of 604,799 s is accepted and 604,800 s is not. A saved time ahead of the clock is accepted,
    // here by 30 days, so only age is limited. A level of -0.0 passes because it compares equal to
    // 0.
    struct Case {
        const char* name;
        Change change;
        bool resumable;
    } cases[] = {
        {"as saved", [](SessionCheckpoint&) {}, true},
        {"schema 2", [](SessionCheckpoint& c) { c.schema = 2; }, false},
        {"another profile", [](SessionCheckpoint& c) { c.scope = otherScope; }, false},
        {"id abc", [](SessionCheckpoint& c) { c.recordId = QStringLiteral("abc"); }, false},
        {"id in lower case",
         [](SessionCheckpoint& c) { c.recordId = QStringLiteral("0b1e5c52-4c8e-4d1a-9f0e-3a2b1c0d9e8f"); },
         true},
        {"id in braces",
         [](SessionCheckpoint& c) { c.recordId = QLatin1Char('{') + recordId + QLatin1Char('}'); }, false},
        {"id with a line feed", [](SessionCheckpoint& c) { c.recordId = recordId + QLatin1Char('\n'); },
         false},
        {"id with a non-hex digit", [](SessionCheckpoint& c) { c.recordId[3] = u'G'; }, false},
        {"no steps", [](SessionCheckpoint& c) { c.practice.steps.clear(); }, false},
        {"elapsed 0", [](SessionCheckpoint& c) { c.elapsed = 0; }, true},
        {"elapsed just before the end", [](SessionCheckpoint& c) { c.elapsed = 299.9; }, true},
        {"elapsed at the end", [](SessionCheckpoint& c) { c.elapsed = 300; }, false},
        {"elapsed negative", [](SessionCheckpoint& c) { c.elapsed = -1; }, false},
        {"elapsed NaN", [](SessionCheckpoint& c) { c.elapsed = notANumber; }, false},
        {"elapsed infinite", [](SessionCheckpoint& c) { c.elapsed = infinity; }, false},
        {"five levels", [](SessionCheckpoint& c) { c.levels.pop_back(); }, false},
        {"seven levels", [](SessionCheckpoint& c) { c.levels.push_back(0); }, false},
        {"a level of exactly 1", [](SessionCheckpoint& c) { c.levels[2] = 1.0; }, true},
        {"a level of 1.0000001", [](SessionCheckpoint& c) { c.levels[2] = 1.0000001; }, false},
        {"a level of -0.0", [](SessionCheckpoint& c) { c.levels[0] = -0.0; }, true},
        {"a NaN level", [](SessionCheckpoint& c) { c.levels[5] = notANumber; }, false},
        {"master infinite", [](SessionCheckpoint& c) { c.master = infinity; }, false},
        {"master NaN", [](SessionCheckpoint& c) { c.master = notANumber; }, false},
        {"cycle 5.9", [](SessionCheckpoint& c) { c.cycle = 5.9; }, false},
        {"cycle 6", [](SessionCheckpoint& c) { c.cycle = 6; }, true},
        {"cycle 12", [](SessionCheckpoint& c) { c.cycle = 12; }, true},
        {"cycle of box breathing, 16", [](SessionCheckpoint& c) { c.cycle = 16; }, true},
        {"cycle of 4-7-8 breathing, 19", [](SessionCheckpoint& c) { c.cycle = 19; }, true},
        {"cycle 19.1", [](SessionCheckpoint& c) { c.cycle = 19.1; }, false},
        {"cycle NaN", [](SessionCheckpoint& c) { c.cycle = notANumber; }, false},
        {"fade 60", [](SessionCheckpoint& c) { c.fade = 60; }, true},
        {"fade 60.5", [](SessionCheckpoint& c) { c.fade = 60.5; }, false},
        {"fade negative", [](SessionCheckpoint& c) { c.fade = -0.5; }, false},
        {"voice volume 1", [](SessionCheckpoint& c) { c.voiceVolume = 1; }, true},
        {"voice volume infinite", [](SessionCheckpoint& c) { c.voiceVolume = infinity; }, false},
        {"saved 604,799 s ago", [now](SessionCheckpoint& c) { c.savedAt = now - 604799; }, true},
        {"saved 604,800 s ago", [now](SessionCheckpoint& c) { c.savedAt = now - 604800; }, false},
        {"saved in the future", [now](SessionCheckpoint& c) { c.savedAt = now + 86400 * 30; }, true},
        {"saved at NaN", [](SessionCheckpoint& c) { c.savedAt = notANumber; }, false},
        {"queue at its first entry", [](SessionCheckpoint& c) { c.queue = queueOf(2, 0); }, true},
        {"queue at its last entry", [](SessionCheckpoint& c) { c.queue = queueOf(2, 1); }, true},
        {"queue index equal to its count", [](SessionCheckpoint& c) { c.queue = queueOf(2, 2); }, false},
        {"queue index -1", [](SessionCheckpoint& c) { c.queue = queueOf(2, -1); }, false},
        {"queue without entries", [](SessionCheckpoint& c) { c.queue = queueOf(0, 0); }, false},
    };
    // Neither id may block resuming: one is unrelated, the other differs from the checkpoint's own
    // id in letter case alone.
    const std::vector<QString> saved = {QStringLiteral("fav_box"), recordId.toLower()};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh copy for each case, so that changes do not pile up from one to the next.
        SessionCheckpoint checkpoint = validCheckpoint(clock);
        c.change(checkpoint);
        EXPECT_EQ(checkpoint.isResumable(scope, saved, clock.fn()), c.resumable);
    }

    // Its completion record is already stored; the id compares as exact text, so the lower-case
    // spelling in `saved` above did not count.
    EXPECT_FALSE(validCheckpoint(clock).isResumable(scope, {QStringLiteral("x"), recordId}, clock.fn()));
}

TEST(SessionCheckpoint, FileIsOneSortedPlainJsonObjectNamedAfterTheScope)
{
    const test::TempDir dir;
    const test::FixedClock clock;
    // The three optional members set below take values that differ from one another, and `voice`
    // is false, so a writer that mistook false for absent would drop it and fail the comparison.
    SessionCheckpoint c = validCheckpoint(clock);
    c.before = 3;
    c.voice = false;
    c.sleep = true;
    writeCheckpoint(dir.path(), c);

    const QString path = dir.file(QStringLiteral("active-") + scope + QStringLiteral(".json"));
    // The folder holds this one file and nothing else, so a write leaves no temporary file behind.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{checkpointFileName(scope)});
    // Spelled out byte by byte to pin the format: keys in sorted order, no spaces, whole numbers
    // without a fraction (10, not 10.0) and no line feed at the end. Only the practice is taken
    // from the codec.
    const QByteArray expected =
        QByteArray("{\"before\":3,\"cycle\":10,\"display\":\"breath\",\"elapsed\":42.5,\"fade\":4,"
                   "\"levels\":[0,0.2,0,0,0,0],\"master\":0.8,\"practice\":") +
        Codec::encode(smallPractice()) + "," + "\"quiet\":false,\"record_id\":\"" + recordId.toUtf8() +
        "\",\"saved_at\":" + QByteArray::number(clock.now().toSecsSinceEpoch() - 60) +
        ",\"schema\":1,\"scope\":\"" + scope.toUtf8() +
        "\",\"sleep\":true,\"voice\":false,\"voice_volume\":1}";
    EXPECT_EQ(test::readFile(path), expected);

    const auto back = readCheckpoint(dir.path(), scope);
    ASSERT_TRUE(back.has_value());
    // Encoding what was read must give the same bytes, which covers every written member without
    // comparing them one by one.
    EXPECT_EQ(Codec::encode(*back), expected);
    EXPECT_TRUE(back->isResumable(scope, {}, clock.fn()));

    // The optional members are left out when absent, and a file without them reads.
    c.before.reset();
    // The earlier file held these members, so the next write must replace it whole for them to
    // vanish.
    c.voice.reset();
    c.sleep.reset();
    c.queue.reset();
    writeCheckpoint(dir.path(), c);
    const QByteArray bare = test::readFile(path);
    // The quotes are part of the search text. Without them "voice" would also be found inside
    // "voice_volume", which is still written.
    for (const char* key : {"\"before\"", "\"voice\"", "\"sleep\"", "\"queue\""}) {
        EXPECT_FALSE(bare.contains(key)) << key;
    }
    const auto bareBack = readCheckpoint(dir.path(), scope);
    ASSERT_TRUE(bareBack.has_value());
    EXPECT_FALSE(bareBack->before || bareBack->voice || bareBack->sleep || bareBack->queue);

    // A queue survives the round trip with its index.
    c.queue = queueOf(3, 2);
    writeCheckpoint(dir.path(), c);
    const auto withQueue = readCheckpoint(dir.path(), scope);
    // Both levels are checked before the queue is used: a missing file and a missing queue would
    // each make the lines below read an empty optional.
    ASSERT_TRUE(withQueue && withQueue->queue);
    EXPECT_EQ(withQueue->queue->index, 2);
    EXPECT_EQ(withQueue->queue->entries.size(), 3u);
}

TEST(SessionCheckpoint, DamagedOrIncompleteFilesAreNotOffered)
{
    const test::TempDir dir;
    const test::FixedClock clock;
    SessionCheckpoint c = validCheckpoint(clock);
    // The queue and `before` are filled in so that the edits below have their members to damage.
    c.queue = queueOf(2, 1);
    c.before = 4;
    writeCheckpoint(dir.path(), c);
    const QString path = dir.file(checkpointFileName(scope));
    const QByteArray good = test::readFile(path);
    // The undamaged file has to be accepted first; otherwise the refusals below would prove
    // nothing.
    ASSERT_TRUE(readResumableCheckpoint(dir.path(), scope, {}, clock.fn()).has_value());
    // Starts capturing after the good read, so the warning looked for at the end comes from a
    // damaged file.
    const test::LogCapture log;

    struct Case {
        const char* name;
        QByteArray from;
        QByteArray to;
    } edits[] = {
        {"without saved_at", ",\"saved_at\":", ",\"x_saved_at\":"},
        {"saved_at as text", "\"saved_at\":" + QByteArray::number(qint64(c.savedAt)), "\"saved_at\":\"1\""},
        {"record id null", "\"record_id\":\"" + recordId.toUtf8() + "\"", "\"record_id\":null"},
        {"quiet as a number", "\"quiet\":false", "\"quiet\":0"},
        {"before with a fraction", "\"before\":4", "\"before\":4.5"},
        {"levels as an object", "\"levels\":[0,0.2,0,0,0,0]", "\"levels\":{}"},
        {"queue without index", "\"index\":1,", ""},
        {"practice without steps member", "\"steps\":[", "\"stepz\":["},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        QByteArray bytes = good;
        // If the format changed and the text were no longer found, the edit would do nothing and
        // the case would test an intact file.
        ASSERT_TRUE(bytes.contains(e.from));
        // Replaces every occurrence, so "steps" is renamed in the queue's entries as well as in
        // the main practice.
        bytes.replace(e.from, e.to);
        test::writeFile(path, bytes);
        EXPECT_FALSE(readCheckpoint(dir.path(), scope).has_value());
    }

    // Every cut-off version of the file, down to an empty one, reads as no checkpoint.
    for (qsizetype n = 0; n < good.size(); ++n) {
        test::writeFile(path, good.left(n));
        ASSERT_FALSE(readCheckpoint(dir.path(), scope).has_value()) << n;
    }
    // Single damaged bytes never crash the reader; whatever still reads is judged by the rule.
    for (qsizetype i = 0; i < good.size(); ++i) {
        // A quote and a brace upset the structure, a zero can alter a number, and 0xff cannot
        // occur in valid UTF-8.
        for (char b : {'"', '}', '0', '\xff'}) {
            QByteArray bytes = good;
            bytes[i] = b;
            test::writeFile(path, bytes);
            // No result is expected here, since some changes still give a readable file, for
            // example a digit replaced by 0. Such a file must merely get through the rule without
            // a crash.
            if (const auto read = readCheckpoint(dir.path(), scope)) {
                (void)read->isResumable(scope, {}, clock.fn());
            }
        }
    }

    EXPECT_FALSE(readCheckpoint(dir.path(), otherScope).has_value()) << "no file";
    QFile::remove(path);
    EXPECT_FALSE(readCheckpoint(dir.path(), scope).has_value()) << "removed file";

    // A damaged file leaves a warning, which names none of its content.
    EXPECT_TRUE(log.warned(QStringLiteral("orlenby.store")));
    EXPECT_FALSE(log.contains(recordId));
}

TEST(SessionCheckpoint, ForeignOrStaleCheckpointsReadButAreNotResumedAndStayOnDisk)
{
    const test::TempDir dir;
    test::FixedClock clock;
    // Another profile's checkpoint placed under this profile's name.
    SessionCheckpoint foreign = validCheckpoint(clock);
    foreign.scope = otherScope;
    writeCheckpoint(dir.path(), foreign);
    const QString path = dir.file(checkpointFileName(scope));
    // QFile::rename does not overwrite, so this has to come before anything is written under this
    // profile's own name.
    ASSERT_TRUE(QFile::rename(dir.file(checkpointFileName(otherScope)), path));
    // Reading does not compare the scope inside the file with the one asked for; the rule does,
    // which is why the next line differs.
    EXPECT_TRUE(readCheckpoint(dir.path(), scope).has_value());
    EXPECT_FALSE(readResumableCheckpoint(dir.path(), scope, {}, clock.fn()).has_value());
    EXPECT_TRUE(QFile::exists(path));

    writeCheckpoint(dir.path(), validCheckpoint(clock));
    EXPECT_TRUE(readResumableCheckpoint(dir.path(), scope, {}, clock.fn()).has_value());
    EXPECT_FALSE(readResumableCheckpoint(dir.path(), scope, {recordId}, clock.fn()).has_value());
    // The checkpoint was 60 s old already: 60 + 604,739 = 604,799 s, the last second at which it
    // can be resumed. One more second reaches the limit.
    clock.advanceSeconds(604800 - 60 - 1);
    EXPECT_TRUE(readResumableCheckpoint(dir.path(), scope, {}, clock.fn()).has_value());
    clock.advanceSeconds(1);
    EXPECT_FALSE(readResumableCheckpoint(dir.path(), scope, {}, clock.fn()).has_value());
    EXPECT_TRUE(QFile::exists(path));

    removeCheckpoint(dir.path(), scope);
    EXPECT_FALSE(QFile::exists(path));
    removeCheckpoint(dir.path(), scope); // nothing left to remove: no failure
}

TEST(SessionCheckpoint, FailedWriteSaysSoAndKeepsThePreviousFile)
{
    const test::TempDir dir;
    const test::FixedClock clock;
    const QString sentence = QStringLiteral("Session recovery could not be saved. Check available storage.");
    writeCheckpoint(dir.path(), validCheckpoint(clock));
    const QString path = dir.file(checkpointFileName(scope));
    const QByteArray before = test::readFile(path);

    SessionCheckpoint broken = validCheckpoint(clock);
    // JSON has no way to write NaN, so this write has to fail.
    broken.elapsed = notANumber;
    try {
        writeCheckpoint(dir.path(), broken);
        // Reached only if no exception came; without it a write that wrongly succeeded would pass
        // unnoticed.
        ADD_FAILURE() << "a NaN was written";
    } catch (const VeskaError& e) {
        EXPECT_EQ(e.message(), sentence);
    }
    // Byte for byte the same, so the failed write neither emptied nor partly replaced the file.
    EXPECT_EQ(test::readFile(path), before);

    try {
        // A different cause, a folder that does not exist, must lead to the same sentence for the
        // user.
        writeCheckpoint(dir.file(QStringLiteral("no-such-folder")), validCheckpoint(clock));
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const VeskaError& e) {
        EXPECT_EQ(e.message(), sentence);
    }
}
