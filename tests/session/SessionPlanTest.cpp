/*
 * Runs planSession over a table of requests and compares the resulting plan, field by field, with
 * hand-written expectations. Each case starts from the same base request and the same default
 * Expected, and its two callbacks change only what the case is about. An expectation left alone
 * therefore still claims that the plan equals a plain start. The later cases layer a mix, a queue
 * or a checkpoint over that base, to show which source wins and how bad numbers are held.
 */
#include "session/SessionPlan.h"

#include "core/RecordKinds.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace veska {
namespace {

// Used only as input. NaN never compares equal to itself, so every expected value has to be a
// finite number.
constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The sound decides which layer is heard in a plain start. The asset is set here so that only a
// rule that drops the recording can make it vanish from the plan.
Practice practice(const QString& sound = QStringLiteral("rain"),
                  const QString& mode = QStringLiteral("guided"))
{
    Practice p;
    p.id = QStringLiteral("calm-breath");
    p.title = QStringLiteral("Calm breath");
    p.duration = 300;
    p.sound = sound;
    p.mode = mode;
    p.audioAsset = QStringLiteral("0123456789abcdef0123456789abcdef");
    return p;
}

// Builds a queue with exactly one entry. An empty voice means the entry has no opinion, which is
// different from false.
RoutineQueue queueOf(std::optional<bool> voice, double master, bool sleep)
{
    RoutineQueue q;
    q.name = QStringLiteral("Evening");
    q.sleep = sleep;
    q.entries.push_back(RoutineStep{practice(), voice, master});
    return q;
}

// All six levels differ, so two swapped layers would show up in the comparison. Quiet is set while
// sleep is not, which keeps the two flags distinguishable.
SessionCheckpoint checkpoint()
{
    SessionCheckpoint c;
    c.recordId = QStringLiteral("R-1");
    c.practice = practice();
    c.elapsed = 42;
    c.levels = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
    c.master = 0.7;
    c.voiceVolume = 0.8;
    c.fade = 12;
    c.cycle = 16;
    c.display = QStringLiteral("box");
    c.quiet = true;
    return c;
}

// The comfort payload is optional and must exist before it is indexed. It is created only when
// absent, so a second call adds a key instead of wiping the first.
void comfort(SessionRequest& r, const QString& key, JSONValue value)
{
    if (!r.preferences.comfort) {
        r.preferences.comfort = Payload{};
    }
    (*r.preferences.comfort)[key] = std::move(value);
}

// The defaults describe the plan of an unmodified request: rain alone at 0.35, master 0.6 and a 10
// second cycle. Changing one of them changes the claim of every case that does not override it.
struct Expected {
    QString title = QStringLiteral("Calm breath");
    bool recording = true;
    bool voice = false;
    bool sleep = false;
    bool quiet = false;
    bool paused = false;
    int beforeRating = -1;
    double master = 0.6;
    std::vector<double> levels = {0.35, 0, 0, 0, 0, 0};
    std::optional<QString> pattern = QStringLiteral("calm");
    double cycle = 10;
    std::optional<QString> recordId;
    double elapsed = 0;
    std::optional<double> voiceVolume;
    std::optional<double> fadeSeconds;
    std::optional<QString> display;
};

TEST(SessionPlan, ARequestBecomesTheSessionItStarts)
{
    const struct {
        const char* name;
        std::function<void(SessionRequest&)> request;
        std::function<void(Expected&)> expected;
    } cases[] = {
        {"a plain start: the practice's sound, the usual master, the pace's pattern", [](SessionRequest&) {},
         [](Expected&) {}},
        {"the voice follows the preferences", [](SessionRequest& r) { r.preferences.voice = true; },
         [](Expected& e) { e.voice = true; }},
        {"a start paused", [](SessionRequest& r) { r.startPaused = true; },
         [](Expected& e) { e.paused = true; }},
        {"a quiet practice", [](SessionRequest& r) { r.practice.mode = QStringLiteral("quiet"); },
         [](Expected& e) { e.quiet = true; }},
        {"a layer the practice does not name stays silent",
         [](SessionRequest& r) { r.practice.sound = QStringLiteral("none"); },
         [](Expected& e) { e.levels = {0, 0, 0, 0, 0, 0}; }},
        {"starting silent drops the recording and every level",
         [](SessionRequest& r) { comfort(r, ComfortKey::startSilent, JSONValue(true)); },
         [](Expected& e) {
             // The recording counts as dropped when the plan's practice has no audioAsset, even
             // though the request's practice carries one.
             e.recording = false;
             e.levels = {0, 0, 0, 0, 0, 0};
         }},
        {"no tones silences the tone layers only",
         [](SessionRequest& r) {
             // This case and the next flip the same switch with different sounds: bowl ends at 0,
             // ocean keeps its 0.35. Together they show that the switch works by layer and is not
             // a general mute.
             r.practice.sound = QStringLiteral("bowl");
             comfort(r, ComfortKey::noTones, JSONValue(true));
         },
         [](Expected& e) { e.levels = {0, 0, 0, 0, 0, 0}; }},
        {"no tones keeps the ocean",
         [](SessionRequest& r) {
             r.practice.sound = QStringLiteral("ocean");
             comfort(r, ComfortKey::noTones, JSONValue(true));
         },
         [](Expected& e) { e.levels = {0, 0.35, 0, 0, 0, 0}; }},
        {"sleep mode from the comfort switches makes the session quiet",
         [](SessionRequest& r) { comfort(r, ComfortKey::sleepMode, JSONValue(true)); },
         [](Expected& e) {
             e.sleep = true;
             e.quiet = true;
         }},
        {"a comfortable pace of 8 s picks the even pattern",
         [](SessionRequest& r) { comfort(r, ComfortKey::pace, JSONValue(8)); },
         [](Expected& e) {
             // The request still says calm, so the pace has overruled it. In the next case a pace
             // of 9 falls back to the calm defaults, with a cycle of 10 and not 9.
             e.pattern = QStringLiteral("even");
             e.cycle = 8;
         }},
        {"a pace that has no pattern of its own breathes calm",
         [](SessionRequest& r) { comfort(r, ComfortKey::pace, JSONValue(9)); }, [](Expected&) {}},
        {"a stored pattern sets the cycle and the pace is not asked",
         [](SessionRequest& r) {
             // A pace of 8 is set on purpose: if it were consulted, the cycle would come out as 8
             // instead of box's 16.
             comfort(r, ComfortKey::pace, JSONValue(8));
             r.storedPattern = QStringLiteral("box");
             r.pattern = QStringLiteral("box");
         },
         [](Expected& e) {
             // With a stored pattern the plan names no pattern of its own, and only the cycle
             // reflects the choice.
             e.pattern.reset();
             e.cycle = 16;
         }},
        {"a mix names the session and sets master and levels, held within range",
         [](SessionRequest& r) {
             // Mix numbers are percentages. Master 80 becomes 0.8 and rain 50 becomes 0.5, while
             // ocean 250 would be 2.5 and is held at 1. Bowl at -5 is held at 0, and the text
             // given for binaural counts as 0 instead of failing the plan.
             r.mix = Payload{
                 {PayloadKey::name, JSONValue("My rain")},
                 {PayloadKey::master, JSONValue(80)},
                 {PayloadKey::levels, JSONValue(Payload{{QStringLiteral("rain"), JSONValue(50)},
                                                        {QStringLiteral("ocean"), JSONValue(250)},
                                                        {QStringLiteral("bowl"), JSONValue(-5)},
                                                        {QStringLiteral("binaural"), JSONValue("x")}})}};
         },
         [](Expected& e) {
             e.title = QStringLiteral("My rain");
             e.master = 0.8;
             e.levels = {0.5, 1, 0, 0, 0, 0};
         }},
        {"a mix without a name keeps the title",
         [](SessionRequest& r) {
             r.mix = Payload{{PayloadKey::master, JSONValue(20)}};
         },
         [](Expected& e) {
             e.master = 0.2;
             // A mix replaces the practice's own sound completely: without levels even rain is
             // silent, and 0.35 does not come back.
             e.levels = {0, 0, 0, 0, 0, 0};
         }},
        {"a queue entry's voice and master, and the queue's sleep",
         [](SessionRequest& r) { r.queue = queueOf(true, 0.9, true); },
         [](Expected& e) {
             // The preferences do not ask for a voice here, so the true can only come from the
             // entry.
             e.voice = true;
             e.master = 0.9;
             e.sleep = true;
             e.quiet = true;
         }},
        {"an entry without a voice of its own follows the preferences",
         [](SessionRequest& r) {
             r.preferences.voice = true;
             r.queue = queueOf(std::nullopt, 0.4, false);
         },
         [](Expected& e) {
             e.voice = true;
             e.master = 0.4;
         }},
        {"a queue whose index is past its entries has no entry",
         [](SessionRequest& r) {
             r.queue = queueOf(false, 0.9, false);
             // The single entry sits at index 0, so index 3 finds nothing. Master stays 0.6 and
             // not the entry's 0.9, yet the plan still carries the queue, as the check at the end
             // of the loop confirms.
             r.queue->index = 3;
         },
         [](Expected&) {}},
        {"a checkpoint restores the session paused",
         [](SessionRequest& r) {
             SessionCheckpoint c = checkpoint();
             c.voice = true;
             c.before = 3;
             r.checkpoint = c;
         },
         [](Expected& e) {
             e.voice = true;
             e.beforeRating = 3;
             e.recordId = QStringLiteral("R-1");
             e.elapsed = 42;
             e.levels = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
             e.master = 0.7;
             e.voiceVolume = 0.8;
             e.fadeSeconds = 12;
             e.cycle = 16;
             e.display = QStringLiteral("box");
             e.quiet = true;
             // The request never asks for a paused start; restoring a checkpoint is enough to
             // cause it.
             e.paused = true;
         }},
        {"a damaged checkpoint is held within range",
         [](SessionRequest& r) {
             SessionCheckpoint c = checkpoint();
             c.elapsed = -5;
             // NaN becomes 0, 2 is held at 1 and -1 at 0. Only three levels are given, but the
             // plan must still have six, the rest silent.
             c.levels = {nan, 2, -1};
             c.master = nan;
             c.voiceVolume = 7;
             c.fade = 90;
             // An unusable cycle falls back to 10 seconds, unlike an unusable master, which
             // becomes 0.
             c.cycle = nan;
             // Sleep from a checkpoint does not force quiet, in contrast to sleep from the comfort
             // switches or a queue: the checkpoint's own quiet flag is kept.
             c.quiet = false;
             c.sleep = true;
             r.checkpoint = c;
         },
         [](Expected& e) {
             e.sleep = true;
             e.recordId = QStringLiteral("R-1");
             e.levels = {0, 1, 0, 0, 0, 0};
             e.master = 0;
             e.voiceVolume = 1;
             e.fadeSeconds = 60;
             e.cycle = 10;
             e.display = QStringLiteral("box");
             e.paused = true;
         }},
        {"a checkpoint's queue takes the place of the one handed in",
         [](SessionRequest& r) {
             r.queue = queueOf(true, 0.9, false);
             SessionCheckpoint c = checkpoint();
             // The two queues differ in voice, master and sleep, so the plan reveals which was
             // used. Sleep comes from this one, but the plan's master is the checkpoint's 0.7, not
             // the entry's 0.3.
             c.queue = queueOf(false, 0.3, true);
             r.checkpoint = c;
         },
         [](Expected& e) {
             e.sleep = true;
             e.recordId = QStringLiteral("R-1");
             e.elapsed = 42;
             e.levels = {0.1, 0.2, 0.3, 0.4, 0.5, 0.6};
             e.master = 0.7;
             e.voiceVolume = 0.8;
             e.fadeSeconds = 12;
             e.cycle = 16;
             e.display = QStringLiteral("box");
             e.quiet = true;
             e.paused = true;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        SessionRequest request;
        // The base values go in before the callback, because the cases edit parts of them.
        request.practice = practice();
        request.pattern = QStringLiteral("calm");
        c.request(request);
        Expected expected;
        c.expected(expected);

        const SessionPlan plan = planSession(request);
        EXPECT_EQ(plan.practice.title, expected.title);
        EXPECT_EQ(plan.practice.audioAsset.has_value(), expected.recording);
        EXPECT_EQ(plan.voice, expected.voice);
        EXPECT_EQ(plan.sleep, expected.sleep);
        EXPECT_EQ(plan.quiet, expected.quiet);
        EXPECT_EQ(plan.paused, expected.paused);
        EXPECT_EQ(plan.beforeRating, expected.beforeRating);
        EXPECT_DOUBLE_EQ(plan.master, expected.master);
        // Levels are compared exactly, whereas master above tolerates a few units of rounding.
        EXPECT_EQ(plan.levels, expected.levels);
        EXPECT_EQ(plan.pattern, expected.pattern);
        EXPECT_EQ(plan.cycle, expected.cycle);
        EXPECT_EQ(plan.recordId, expected.recordId);
        EXPECT_EQ(plan.elapsed, expected.elapsed);
        EXPECT_EQ(plan.voiceVolume, expected.voiceVolume);
        EXPECT_EQ(plan.fadeSeconds, expected.fadeSeconds);
        EXPECT_EQ(plan.display, expected.display);
        if (request.checkpoint && request.checkpoint->queue) {
            // A fatal check, since the next line dereferences the queue. The entry's master
            // identifies it: 0.3 for the checkpoint's queue, 0.9 for the one handed in.
            ASSERT_TRUE(plan.queue);
            EXPECT_EQ(plan.queue->entries.front().master, request.checkpoint->queue->entries.front().master);
        } else {
            EXPECT_EQ(plan.queue.has_value(), request.queue.has_value());
        }
    }
}

} // namespace
} // namespace veska
