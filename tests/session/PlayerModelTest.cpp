#include "session/PlayerModel.h"
#include "core/AppModel.h"
#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "core/SessionCheckpoint.h"
#include "core/VeskaError.h"
#include "session/SpeechSynthesiser.h"
#include "tests/support/FakeAudioOutput.h"
#include "tests/support/FakeNowPlaying.h"
#include "tests/support/FakeRecordingPlayer.h"
#include "tests/support/MemoryDefaults.h"
#include "tests/support/MemorySecretStore.h"

#include "support/TestSupport.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

using namespace veska;

namespace {

// One line per thing the session did that a person would hear or that lands on disk, in order.
using Log = std::vector<QString>;

// Writes what is spoken into the shared log, so that speech can be ordered against chimes and
// checkpoints. Stops are counted instead, since a test needs just their number.
class LogSpeech final : public SpeechSynthesiser {
public:
    // Keeps a reference, so the log must outlive this object.
    explicit LogSpeech(Log& log) : m_log(log) {}
    void speak(const QString& text, float rate, float volume) override
    {
        m_log.push_back(QStringLiteral("speak ") + text);
        lastRate = rate;
        lastVolume = volume;
    }
    void stopNow() override { ++stops; }
    // Speech counts as over the moment it was asked for, so no test has to wait for a voice.
    bool isSpeaking() const override { return false; }

    float lastRate = 0;
    float lastVolume = 0;
    int stops = 0;

private:
    Log& m_log;
};

// Keeps the last information shown. After clear() it is empty, which lets a test tell a session
// that ended from one that is paused.
class LogNowPlaying final : public NowPlaying {
public:
    void update(const NowPlayingInfo& info) override { shown = info; }
    void clear() override
    {
        shown.reset();
        ++clears;
    }
    std::optional<NowPlayingInfo> shown;
    int clears = 0;
};

// Holds a download until the test lets it go.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    // Has to be emitted after the download has begun to wait: a signal sent earlier is not
    // remembered.
    void opened();
};

// The path is taken by value because the coroutine lives on after the call that made it. The gate
// is a bare pointer and must outlive the wait.
QCoro::Task<QString> heldDownload(Gate* gate, QString path)
{
    co_await qCoro(gate, &Gate::opened);
    co_return path;
}

// Finishes without suspending, so a start that uses it needs no turn of the event loop for the
// download.
QCoro::Task<QString> readyDownload(QString path)
{
    co_return path;
}

QCoro::Task<QString> failedDownload(QString sentence)
{
    throw VeskaError(sentence);
    // Never reached, but the keyword makes this function a coroutine. The exception is therefore
    // kept in the task and comes out where the task is awaited, not where it is created.
    co_return QString();
}

// The sentence a task ended with, or nothing when it succeeded.
QCoro::Task<std::optional<QString>> outcomeOf(QCoro::Task<void> task)
{
    // Turning the exception into a value lets one EXPECT_EQ cover both outcomes. A failed start is
    // then compared by its sentence.
    try {
        co_await task;
    } catch (const std::exception& error) {
        co_return AppModel::sentenceFor(error);
    }
    co_return std::nullopt;
}

// Even with 0 ms the event loop runs once, which is enough for queued calls and for the next entry
// of a routine to load.
void spin(int ms = 0)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Much of the arithmetic below rests on these numbers: steps at 0, 20 and 40 seconds, and a length
// of 60 unless a test asks for another. The sound "ocean" is the layer at index 1.
Practice breathingPractice(qint64 duration = 60)
{
    Practice p;
    p.id = QStringLiteral("test-breath");
    p.title = QStringLiteral("Test breath");
    p.method = QStringLiteral("breathing");
    p.mode = QStringLiteral("breathing");
    p.duration = duration;
    p.sound = QStringLiteral("ocean");
    p.steps = {{0, QStringLiteral("Settle")},
               {20, QStringLiteral("Breathe slowly")},
               {40, QStringLiteral("Come back")}};
    return p;
}

// Holds the model, the fakes and the player. The player is declared last and is therefore
// destroyed first, while the clock, the log and the gate its callbacks use still exist.
struct PlayerFixture : ::testing::Test {
    test::TempDir dir;
    test::FixedClock wall;
    std::unique_ptr<AppModel> model;
    double now = 1000.0; // the uptime the player reads
    Log log;
    // Shared with the outputs the player opens, so a test can make a device fail or reach the
    // newest output from outside.
    std::shared_ptr<FakeAudioOutput::State> audio = std::make_shared<FakeAudioOutput::State>();
    std::shared_ptr<FakeRecordingPlayerFactory> recordings = std::make_shared<FakeRecordingPlayerFactory>();
    std::shared_ptr<LogSpeech> speech = std::make_shared<LogSpeech>(log);
    std::shared_ptr<LogNowPlaying> nowPlaying = std::make_shared<LogNowPlaying>();
    // Outlives a single player, as stored settings outlive a run of the application.
    std::shared_ptr<MemoryDefaults> defaults = std::make_shared<MemoryDefaults>();
    std::vector<float> chimes;
    // The uptime of each write that succeeded. A write made to fail leaves no entry.
    std::vector<double> checkpointUptimes;
    bool failCheckpoint = false;
    // Read at the moment a download is asked for, so a test can change it between two starts.
    enum class Download { Ready, Fail, Held } download = Download::Ready;
    Gate gate;
    std::unique_ptr<PlayerModel> player;

    void SetUp() override
    {
        AppEnvironment e;
        e.storageRoot = dir.path() + QStringLiteral("/Veska");
        e.secrets = std::make_shared<MemorySecretStore>();
        e.clock = wall.fn();
        model = std::make_unique<AppModel>(e);
        makePlayer();
    }

    // The callbacks hold the fixture and read its fields when they are called. A change of now,
    // download or failCheckpoint therefore takes effect in a session that is already running.
    PlayerEnvironment environment()
    {
        PlayerEnvironment env;
        env.uptime = [this] { return now; };
        env.audioOutputs = FakeAudioOutput::factory(audio);
        env.recordings = recordings;
        env.speech = speech;
        env.chime = [this](float volume) {
            chimes.push_back(volume);
            log.push_back(QStringLiteral("chime"));
        };
        env.nowPlaying = nowPlaying;
        env.defaults = defaults;
        // Not a coroutine itself: it picks one of the helpers and returns its task. The helper
        // owns its copy of the path, so nothing in the task depends on this function's locals.
        env.fetchMedia = [this](QString id) -> QCoro::Task<QString> {
            const QString path = dir.file(id + QStringLiteral(".mp3"));
            switch (download) {
            case Download::Fail:
                return failedDownload(
                    QStringLiteral("Media download failed or returned an unsupported type."));
            case Download::Held:
                return heldDownload(&gate, path);
            case Download::Ready:
                break;
            }
            return readyDownload(path);
        };
        // Writes the real file first and notes it afterwards, so the log and the list of uptimes
        // hold successful writes only.
        env.writeCheckpoint = [this](const QString& folder, const SessionCheckpoint& checkpoint) {
            if (failCheckpoint) {
                throw VeskaError("Session recovery could not be saved. Check available storage.");
            }
            writeCheckpoint(folder, checkpoint);
            checkpointUptimes.push_back(now);
            log.push_back(QStringLiteral("checkpoint %1").arg(checkpoint.elapsed));
        };
        // The tests call tick() themselves. Those that look at the real timer set an interval of
        // 250 ms instead.
        env.tickIntervalMs = 0;
        return env;
    }

    // The new player is built before the assignment drops the old one. Tests that act out a
    // restart therefore call player.reset() first, so that the two never overlap.
    void makePlayer() { player = std::make_unique<PlayerModel>(*model, environment()); }

    // Reads the entries, changes one and writes them all back, so the other comfort settings stay
    // as they were.
    void comfort(const QString& key, const JSONValue& value)
    {
        model->updatePreferences([&](Preferences& p) {
            Payload c = p.comfortEntries();
            c[key] = value;
            p.comfort = c;
        });
    }

    // Waits until the start has finished and returns its sentence, or nothing on success. A test
    // that needs the start still pending calls player->start() directly.
    std::optional<QString> start(const Practice& practice, std::optional<Payload> mix = std::nullopt,
                                 std::optional<SessionCheckpoint> checkpoint = std::nullopt)
    {
        return QCoro::waitFor(outcomeOf(player->start(practice, mix, checkpoint)));
    }

    // Runs the clock as the timer would, four ticks a second.
    void play(double seconds)
    {
        // A quarter of a second is exact in binary, so the sums carry no error and elapsed times
        // can be compared exactly. For 19.75 seconds this makes 79 ticks. The uptime moves on
        // during a pause as well.
        const int ticks = int(std::lround(seconds * 4));
        for (int i = 0; i < ticks; ++i) {
            now += 0.25;
            player->tick();
        }
    }

    // Follows the current scope, so the path is a different one after the profile changes.
    QString checkpointPath() const
    {
        return model->root() + QStringLiteral("/") + checkpointFileName(model->scope());
    }

    // Loads all records of the current profile, whatever their kind, so a saved mix would be
    // counted here too.
    std::vector<LocalRecord> completions() const { return model->store().load(model->scope()); }
};

TEST_F(PlayerFixture, PlaysASixtySecondPracticeEndToEnd)
{
    model->updatePreferences([](Preferences& p) { p.voice = true; });
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    ASSERT_TRUE(player->practice());
    EXPECT_TRUE(player->clockRunning());
    // Ocean sits at index 1 and starts at 0.35. The other layers stay silent.
    EXPECT_EQ(player->levels(), (LevelList{0, 0.35, 0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(player->master(), 0.6);
    EXPECT_TRUE(player->engine().isRunning());
    EXPECT_EQ(player->remainingText(), QStringLiteral("01:00"));
    // The forced write at start, then the first step spoken (the first step never rings).
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[0], QStringLiteral("checkpoint 0"));
    EXPECT_EQ(log[1], QStringLiteral("speak Settle"));
    EXPECT_FLOAT_EQ(speech->lastRate, 0.43f);
    EXPECT_FLOAT_EQ(speech->lastVolume, 0.7f);

    // 19.75 seconds is the last tick before the second step, and the next tick lands exactly on
    // 20.
    play(19.75);
    EXPECT_EQ(player->currentStepIndex(), 0);
    play(0.25);
    EXPECT_EQ(player->currentStepIndex(), 1);
    play(35); // 55 s played: the last 10 s fade
    // Five of the last ten seconds are left, so the fade stands at 5 / 10 = 0.5. It is a factor of
    // its own: the master and the levels keep their values.
    EXPECT_NEAR(player->rendererSettings().fade, 0.5f, 1e-6);
    EXPECT_FLOAT_EQ(player->rendererSettings().master, 0.6f);
    EXPECT_FLOAT_EQ(player->rendererSettings().levels[1], 0.35f);
    ASSERT_TRUE(nowPlaying->shown);
    EXPECT_EQ(nowPlaying->shown->title, QStringLiteral("Test breath"));
    EXPECT_EQ(nowPlaying->shown->rate, 1);
    // The last of these ticks reaches 60 seconds and ends the session without a call to finish().
    play(5);

    EXPECT_FALSE(player->practice());
    EXPECT_FALSE(player->clockRunning());
    EXPECT_FALSE(player->engine().hasSource());
    EXPECT_FALSE(nowPlaying->shown);
    // The elapsed time and the closing sentence outlast the practice, because the page still shows
    // them after the session.
    EXPECT_DOUBLE_EQ(player->elapsed(), 60.0);
    EXPECT_EQ(player->feedback(), QStringLiteral("Test breath · 1 min 0 sec"));

    // Chimes and speech in step order, each step once.
    Log heard;
    for (const QString& line : log) {
        if (!line.startsWith(QStringLiteral("checkpoint"))) {
            heard.push_back(line);
        }
    }
    // The first step is spoken without a chime. For the later steps the chime comes before the
    // words.
    EXPECT_EQ(heard, (Log{"speak Settle", "chime", "speak Breathe slowly", "chime", "speak Come back"}));
    // Two steps rang, both at the session's master of 0.6.
    EXPECT_EQ(chimes, (std::vector<float>{0.6f, 0.6f}));

    // Checkpoints never closer than 2 s apart, and a fresh one at least every 2.25 s of play.
    ASSERT_GE(checkpointUptimes.size(), 25u);
    for (std::size_t i = 1; i < checkpointUptimes.size(); ++i) {
        EXPECT_GE(checkpointUptimes[i] - checkpointUptimes[i - 1], 2.0);
        EXPECT_LE(checkpointUptimes[i] - checkpointUptimes[i - 1], 2.25);
    }

    const std::vector<LocalRecord> stored = completions();
    ASSERT_EQ(stored.size(), 1u);
    const LocalRecord& record = stored.front();
    EXPECT_EQ(record.kind, RecordKind::completion);
    EXPECT_TRUE(record.pending);
    EXPECT_EQ(record.payload.at(PayloadKey::sessionId), JSONValue("test-breath"));
    EXPECT_EQ(record.payload.at(PayloadKey::title), JSONValue("Test breath"));
    EXPECT_EQ(record.payload.at(PayloadKey::seconds), JSONValue(60));
    EXPECT_EQ(record.payload.at(PayloadKey::completed), JSONValue(true));
    // The date comes from the wall clock, which stands still during this test, while the played
    // time comes from the uptime.
    EXPECT_EQ(record.payload.at(PayloadKey::date), JSONValue(Codec::isoNow(wall.fn())));
    EXPECT_TRUE(record.payload.at(PayloadKey::before).isNull());
    ASSERT_TRUE(player->lastCompletion());
    EXPECT_EQ(player->lastCompletion()->id, record.id);
    EXPECT_EQ(model->recordsOfKind(RecordKind::completion).size(), 1u);
    EXPECT_FALSE(QFileInfo::exists(checkpointPath()));

    // The rating is written into the record already stored. A value of -1 takes it back, and the
    // key then holds null.
    player->saveAfterRating(3);
    EXPECT_EQ(completions().front().payload.at(PayloadKey::after), JSONValue(3));
    player->saveAfterRating(-1);
    EXPECT_TRUE(model->recordsOfKind(RecordKind::completion).front().payload.at(PayloadKey::after).isNull());
}

TEST_F(PlayerFixture, OnlySessionsOfFiveSecondsOrMoreAreRecorded)
{
    struct Case {
        double played;
        bool recorded;
        const char* feedback;
    };
    // The limit is tested from both sides, one tick apart. The closing sentence cuts the seconds,
    // so 4.75 reads as 4.
    const Case cases[] = {{4.75, false, "Test breath · 0 min 4 sec"},
                          {5.0, true, "Test breath · 0 min 5 sec"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.played);
        // Taken anew in each round, because the records of earlier rounds stay in the same store.
        const std::size_t before = completions().size();
        ASSERT_EQ(start(breathingPractice()), std::nullopt);
        // The file is there from the start, even for a session too short to be recorded, and the
        // finish has to remove it in both cases.
        EXPECT_TRUE(QFileInfo::exists(checkpointPath()));
        play(c.played);
        player->finish(false);
        EXPECT_EQ(player->feedback(), QString::fromUtf8(c.feedback));
        EXPECT_EQ(completions().size(), before + (c.recorded ? 1 : 0));
        EXPECT_EQ(bool(player->lastCompletion()), c.recorded);
        EXPECT_FALSE(QFileInfo::exists(checkpointPath()));
    }
    const LocalRecord last = completions().back();
    // The second session was stopped by hand long before its 60 seconds, so it is stored as not
    // completed.
    EXPECT_EQ(last.payload.at(PayloadKey::seconds), JSONValue(5));
    EXPECT_EQ(last.payload.at(PayloadKey::completed), JSONValue(false));
}

TEST_F(PlayerFixture, FinishingWhileTheRecordingLoadsRecordsNothingAndLeavesNothingRunning)
{
    Practice practice = breathingPractice(600);
    // An asset makes the start ask for a download, which gives this test its waiting period.
    practice.audioAsset = QStringLiteral("0123456789abcdef0123456789abcdef");
    download = Download::Held;
    // The start runs as far as the held download and then hands back an unfinished task. The
    // practice is already loaded, but its clock does not exist yet.
    QCoro::Task<std::optional<QString>> pending = outcomeOf(player->start(practice));

    ASSERT_TRUE(player->practice());
    EXPECT_FALSE(player->clockRunning());
    // A loaded practice blocks a second start, even while the first is still waiting.
    EXPECT_EQ(start(breathingPractice()), QStringLiteral("Finish the active practice first."));
    // Media keys and the mini player during the wait: the clock does not run.
    player->pause();
    // Five minutes go by during the wait, and none of it may count as played. The forced
    // checkpoint must not write anything either.
    now += 300;
    player->tick();
    player->saveCheckpoint(true);
    EXPECT_DOUBLE_EQ(player->elapsed(), 0.0);
    // Ends a session whose start has not returned. When the download arrives, that start must
    // notice that its practice is gone and must not bring it back.
    player->finish(false);
    EXPECT_FALSE(player->practice());

    Q_EMIT gate.opened();
    // The abandoned start ends without an error, because giving up the wait is not a failure to
    // report.
    EXPECT_EQ(QCoro::waitFor(std::move(pending)), std::nullopt);
    EXPECT_FALSE(player->practice());
    EXPECT_FALSE(player->clockRunning());
    // No recording was made, no output was opened and no checkpoint was written, so the late
    // download left no trace.
    EXPECT_TRUE(recordings->made.empty());
    EXPECT_EQ(audio->opens, 0);
    EXPECT_TRUE(completions().empty());
    EXPECT_TRUE(checkpointUptimes.empty());
    EXPECT_FALSE(QFileInfo::exists(checkpointPath()));

    // The player is free for the next session.
    download = Download::Ready;
    // The same practice now starts normally. This shows that the abandoned start left nothing
    // behind that blocks the player.
    EXPECT_EQ(start(practice), std::nullopt);
    EXPECT_TRUE(player->hasRecording());
    EXPECT_TRUE(recordings->made.front()->playing);
    EXPECT_TRUE(recordings->made.front()->looping);
}

TEST_F(PlayerFixture, ARecordingThatCannotBeFetchedOrOpenedOnlyRaisesANotice)
{
    Practice practice = breathingPractice();
    practice.audioAsset = QStringLiteral("0123456789abcdef0123456789abcdef");
    // The notice is this fixed opening followed by the reason, so the two failures below differ in
    // their last sentence alone.
    const QString lead = QStringLiteral(
        "The guided recording set in Orlenby Admin for this practice couldn't be played. The file may be "
        "missing on the server, or you may be offline.\n\n");

    download = Download::Fail;
    ASSERT_EQ(start(practice), std::nullopt);
    // The practice goes on without its recording and plays its own ocean sound instead.
    EXPECT_TRUE(player->clockRunning());
    EXPECT_FALSE(player->hasRecording());
    EXPECT_EQ(player->mediaProblem(),
              lead + QStringLiteral("Media download failed or returned an unsupported type."));
    EXPECT_EQ(player->soundLabel(), QStringLiteral("♪ Ocean texture"));
    player->finish(false);

    download = Download::Ready;
    // The download works this time and opening the file fails, which is the second place where a
    // recording can drop out.
    recordings->failOpen = QStringLiteral("This recording cannot be played.");
    ASSERT_EQ(start(practice), std::nullopt);
    EXPECT_EQ(player->mediaProblem(), lead + QStringLiteral("This recording cannot be played."));
    EXPECT_TRUE(player->clockRunning());
}

TEST_F(PlayerFixture, ACheckpointLeftByQuittingIsOfferedContinuedPausedAndDiscarded)
{
    model->updatePreferences([](Preferences& p) { p.voice = true; });
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    player->setBeforeRating(6);
    // 25.5 seconds lie past the second step at 20, so "Breathe slowly" is the current step when
    // the session is taken up again.
    play(25.5);
    player->saveCheckpoint(true); // the window leaves the active state
    // Destroyed without finish(), so the checkpoint file stays and no record is written.
    player.reset();               // the application quits
    log.clear();
    const std::size_t ringsBefore = chimes.size();

    makePlayer();
    const std::optional<SessionCheckpoint> offered = player->recoverableCheckpoint();
    ASSERT_TRUE(offered);
    EXPECT_DOUBLE_EQ(offered->elapsed, 25.5);
    EXPECT_EQ(offered->before, 6);

    // The saved practice is passed in together with its checkpoint. The session comes back paused,
    // at its old time and with its earlier rating.
    ASSERT_EQ(start(offered->practice, std::nullopt, offered), std::nullopt);
    EXPECT_TRUE(player->paused());
    EXPECT_DOUBLE_EQ(player->elapsed(), 25.5);
    EXPECT_EQ(player->beforeRating(), 6);
    EXPECT_FALSE(player->recoverableCheckpoint()); // nothing is offered while a practice is loaded
    // The step current at a restore never rings, but is spoken once.
    play(3);
    EXPECT_EQ(chimes.size(), ringsBefore);
    EXPECT_EQ(std::count(log.begin(), log.end(), QStringLiteral("speak Breathe slowly")), 1);
    EXPECT_DOUBLE_EQ(player->elapsed(), 25.5);

    player->resume();
    play(10);
    player->finish(false);
    const std::vector<LocalRecord> stored = completions();
    ASSERT_EQ(stored.size(), 1u);
    // The record id was fixed in the checkpoint, so the continued session is stored under the id
    // the interrupted one had.
    EXPECT_EQ(stored.front().id, offered->recordId);
    EXPECT_EQ(stored.front().payload.at(PayloadKey::seconds), JSONValue(36)); // 35.5 rounds away from zero
    EXPECT_EQ(stored.front().payload.at(PayloadKey::before), JSONValue(6));
    EXPECT_FALSE(player->recoverableCheckpoint());

    // Discarding another interrupted session.
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    // No checkpoint is forced here. The regular writes during the 8 seconds leave the file that is
    // found after the restart.
    play(8);
    player.reset();
    makePlayer();
    ASSERT_TRUE(player->recoverableCheckpoint());
    QSignalSpy changed(player.get(), &PlayerModel::checkpointChanged);
    player->discardCheckpoint();
    // The removal is announced once, so a page that offers the session can take the offer away.
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(player->recoverableCheckpoint());
    player->discardCheckpoint(); // no file: no message
    EXPECT_TRUE(model->message().isEmpty());
}

TEST_F(PlayerFixture, ADamagedOrForeignCheckpointIsNotOfferedAndStaysInPlace)
{
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    play(8);
    player.reset();
    makePlayer();
    // Real bytes from a real session, so each case below differs from a good file in one known
    // way.
    const QByteArray good = test::readFile(checkpointPath());

    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray foreign = good;
    // The file stays well formed and names another profile. It must be turned down for its owner,
    // not for its form.
    foreign.replace(model->scope().toUtf8(), QByteArray(64, 'a'));
    // Half a file stands for a write that was cut off. The length is given for the second case
    // because its bytes begin with a zero, which would otherwise end the text at once.
    const Case cases[] = {{"damaged", good.left(good.size() / 2)},
                          {"not JSON", QByteArray("\x00\xff garbage", 10)},
                          {"another profile", foreign}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::writeFile(checkpointPath(), c.bytes);
        EXPECT_FALSE(player->recoverableCheckpoint());
        // Looking for a checkpoint must not repair, rewrite or delete a file that cannot be used.
        EXPECT_EQ(test::readFile(checkpointPath()), c.bytes);
    }
    EXPECT_TRUE(model->message().isEmpty());
}

TEST_F(PlayerFixture, ABoxPatternCheckpointStaysResumable)
{
    // Box breathing has a 16 second cycle. It is chosen before the start and must not be replaced
    // by a default when the session begins.
    player->setPattern(QStringLiteral("box"));
    EXPECT_DOUBLE_EQ(player->cycle(), 16.0);
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    EXPECT_DOUBLE_EQ(player->cycle(), 16.0);
    play(6);
    player.reset();
    makePlayer();
    // The new player reads the choice from the stored defaults, which outlived the old one.
    EXPECT_EQ(player->pattern(), QStringLiteral("box"));
    ASSERT_TRUE(player->recoverableCheckpoint());
    // The checkpoint carries the cycle too, so the session can go on with the pace it was left at.
    EXPECT_DOUBLE_EQ(player->recoverableCheckpoint()->cycle, 16.0);
}

TEST_F(PlayerFixture, CheckpointWritesFollowTheUptimeNotTheWallClock)
{
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    ASSERT_EQ(checkpointUptimes.size(), 1u); // the tick inside start wrote nothing more
    // A write is due two seconds after the last one: at 1.75 nothing happens, and at 2.0 the
    // second write comes.
    play(1.75);
    EXPECT_EQ(checkpointUptimes.size(), 1u);
    play(0.25);
    EXPECT_EQ(checkpointUptimes.size(), 2u);

    // If the wall clock decided, the next write would have to wait an hour. The uptime does not go
    // back, so it comes after two seconds as before.
    wall.advanceSeconds(-3600); // the wall clock is set back an hour
    play(2);
    EXPECT_EQ(checkpointUptimes.size(), 3u);
    play(0.5);
    // A pause writes at once and does not wait for the two seconds, since the session may be left
    // there.
    player->pause(); // forced, 0.5 s after the last write
    EXPECT_EQ(checkpointUptimes.size(), 4u);

    failCheckpoint = true;
    play(2);
    EXPECT_EQ(model->message(),
              QStringLiteral("Session recovery could not be saved. Check available storage."));
    // Losing the checkpoint costs the recovery and not the session: the message appears and the
    // practice stays loaded.
    EXPECT_TRUE(player->practice());
}

TEST_F(PlayerFixture, AFinishedSessionIsNoLongerOfferedWhenItsChangeIsAnnounced)
{
    // What Home reads at each announcement it follows: the checkpoint it would offer.
    for (const double played : {3.0, 12.0}) {
        SCOPED_TRACE(played);
        ASSERT_EQ(start(breathingPractice()), std::nullopt);
        play(played);
        player->saveCheckpoint(true);
        ASSERT_TRUE(QFileInfo::exists(checkpointPath()));

        std::vector<bool> offered;
        const auto look = [&] { offered.push_back(player->recoverableCheckpoint().has_value()); };
        // Declared after the list it guards, so it is destroyed first. Its connections end with
        // it, and no later signal can write into a list that is gone.
        QObject guard;
        QObject::connect(player.get(), &PlayerModel::practiceChanged, &guard, look);
        QObject::connect(player.get(), &PlayerModel::checkpointChanged, &guard, look);
        QObject::connect(model.get(), &AppModel::recordsChanged, &guard, look);
        player->finish(false);

        ASSERT_FALSE(offered.empty());
        // The last look decides what a page goes on showing. An earlier announcement may still
        // have seen the file, but after the final one it must be gone.
        EXPECT_FALSE(offered.back());
        EXPECT_FALSE(player->recoverableCheckpoint());
        EXPECT_FALSE(QFileInfo::exists(checkpointPath()));
    }
}

TEST_F(PlayerFixture, AFailedCompletionWriteKeepsTheCheckpoint)
{
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    play(12);
    // Makes every write to the record store fail from here on. The checkpoint has its own way to
    // disk and is not affected.
    model->store().setContentWriter([](QIODevice&, const QByteArray&) { return false; });
    player->finish(false);
    EXPECT_TRUE(model->message().startsWith(QStringLiteral("Could not save completion: ")));
    EXPECT_FALSE(player->lastCompletion());
    // The checkpoint is now the one remaining trace of the session, so it may be removed only
    // after the record has been stored.
    EXPECT_TRUE(QFileInfo::exists(checkpointPath()));
}

TEST_F(PlayerFixture, StartTakesLevelsFromPracticeComfortAndMixHoldingBadValues)
{
    struct Case {
        const char* name;
        const char* sound;
        const char* comfortKey;
        std::optional<Payload> mix;
        LevelList levels;
        double master;
        const char* title;
    };
    // Mix values are percentages: a master of 50 becomes 0.5, and rain 10 with ocean 35 becomes
    // 0.1 and 0.35.
    const Payload dusk{
        {PayloadKey::name, JSONValue("Dusk")},
        {PayloadKey::master, JSONValue(50)},
        {PayloadKey::levels, JSONValue(JSONObject{{"rain", JSONValue(10)}, {"ocean", JSONValue(35)}})}};
    // Values out of range are held at the nearest end, so 1e9 gives 1 and -20 gives 0. Those that
    // are no usable number, "nan" and "inf", give 0. This mix has no name, so the practice keeps
    // its own title.
    const Payload wild{{PayloadKey::master, JSONValue("nan")},
                       {PayloadKey::levels, JSONValue(JSONObject{{"rain", JSONValue(1e9)},
                                                                 {"ocean", JSONValue("inf")},
                                                                 {"bowl", JSONValue(-20)}})}};
    // A mix goes before the silent start, which in turn goes before the practice's own sound. With
    // "no_tones" the bowl is left out and no other layer takes its place.
    const Case cases[] = {
        {"practice sound", "ocean", nullptr, std::nullopt, {0, 0.35, 0, 0, 0, 0}, 0.6, "Test breath"},
        {"no tones", "bowl", "no_tones", std::nullopt, {0, 0, 0, 0, 0, 0}, 0.6, "Test breath"},
        {"start silent", "rain", "start_silent", std::nullopt, {0, 0, 0, 0, 0, 0}, 0.6, "Test breath"},
        {"mix over silent start", "rain", "start_silent", dusk, {0.1, 0.35, 0, 0, 0, 0}, 0.5, "Dusk"},
        {"mix of values out of range", "rain", nullptr, wild, {1, 0, 0, 0, 0, 0}, 0, "Test breath"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears the setting of the row before, so the rows do not depend on their order.
        model->updatePreferences([](Preferences& p) { p.comfort.reset(); });
        if (c.comfortKey) {
            comfort(QString::fromUtf8(c.comfortKey), JSONValue(true));
        }
        Practice practice = breathingPractice();
        practice.sound = QString::fromUtf8(c.sound);
        // Each row has a recording as well, which shows that a silent start does not load it, not
        // even when a mix supplies the levels.
        practice.audioAsset = QStringLiteral("0123456789abcdef0123456789abcdef");
        // The list of recordings grows over the rows, so the growth is compared and not the total.
        const std::size_t opened = recordings->made.size();
        ASSERT_EQ(start(practice, c.mix), std::nullopt);
        EXPECT_EQ(player->levels(), c.levels);
        EXPECT_DOUBLE_EQ(player->master(), c.master);
        const bool silentStart = c.comfortKey && QString::fromUtf8(c.comfortKey) == ComfortKey::startSilent;
        EXPECT_EQ(recordings->made.size(), opened + (silentStart ? 0 : 1));
        play(1);
        EXPECT_EQ(nowPlaying->shown->title, QString::fromUtf8(c.title));
        player->finish(false);
        EXPECT_TRUE(player->feedback().startsWith(QString::fromUtf8(c.title) + QStringLiteral(" · ")));
    }
}

TEST_F(PlayerFixture, PaceChoosesThePatternOnlyUntilOneIsStored)
{
    // A pace that is no number is passed over, and the cycle stays at 10 seconds.
    comfort(ComfortKey::pace, JSONValue("nan"));
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    EXPECT_DOUBLE_EQ(player->cycle(), 10.0);
    player->finish(false);
    // Forgets anything the first session stored, so the next start finds no pattern and has to
    // look at the pace again.
    defaults->values.clear();

    // A pace of 12 selects the "slow" pattern with its 12 second cycle, and the choice is stored.
    comfort(ComfortKey::pace, JSONValue(12));
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    EXPECT_EQ(player->pattern(), QStringLiteral("slow"));
    EXPECT_DOUBLE_EQ(player->cycle(), 12.0);
    EXPECT_EQ(defaults->values[QStringLiteral("breathPattern")], QStringLiteral("slow"));
    player->finish(false);

    // The stored pattern now goes before the pace: a value of 8 changes nothing.
    comfort(ComfortKey::pace, JSONValue(8));
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    EXPECT_EQ(player->pattern(), QStringLiteral("slow"));
    EXPECT_DOUBLE_EQ(player->cycle(), 12.0);
}

TEST_F(PlayerFixture, ThePracticesOwnShapeNeverStopsTheProcess)
{
    struct Case {
        const char* name;
        qint64 duration;
        std::vector<Step> steps;
        int indexAt45;
        const char* remainingAtStart;
    };
    // After 45 seconds all three steps of the second row have begun, so the index is 2 although
    // they are listed out of order. The last row uses the largest 64-bit length, where careless
    // sums of seconds would overflow.
    const Case cases[] = {
        {"no steps", 60, {}, 0, "01:00"},
        {"steps out of order", 60, {{40, "c"}, {0, "a"}, {20, "b"}}, 2, "01:00"},
        {"huge duration", std::numeric_limits<qint64>::max(), {{0, "a"}}, 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Practice practice = breathingPractice(c.duration);
        practice.steps = c.steps;
        ASSERT_EQ(start(practice), std::nullopt);
        if (c.remainingAtStart) {
            EXPECT_EQ(player->remainingText(), QString::fromUtf8(c.remainingAtStart));
        } else {
            // The exact text for such a length is left open. It just has to exist.
            EXPECT_FALSE(player->remainingText().isEmpty());
        }
        play(45);
        EXPECT_TRUE(player->practice());
        EXPECT_EQ(player->currentStepIndex(), c.indexAt45);
        player->finish(false);
    }

    // A practice without length ends at its first tick and records nothing.
    const std::size_t recorded = completions().size();
    // The start itself succeeds, because its first tick comes before it returns. By then the
    // practice has already ended, and with 0 seconds played there is nothing to record.
    ASSERT_EQ(start(breathingPractice(0)), std::nullopt);
    EXPECT_FALSE(player->practice());
    EXPECT_FALSE(player->clockRunning());
    EXPECT_EQ(completions().size(), recorded);
    EXPECT_FALSE(QFileInfo::exists(checkpointPath()));
}

TEST_F(PlayerFixture, EngineFailuresUnloadAtStartAndPauseAgainOnResume)
{
    // A sound output that cannot start refuses the whole session. The caller gets the sentence,
    // and no half-loaded practice stays behind.
    audio->failStart = true;
    const std::optional<QString> refused = start(breathingPractice());
    ASSERT_TRUE(refused);
    EXPECT_FALSE(refused->isEmpty());
    EXPECT_FALSE(player->practice());
    EXPECT_FALSE(player->clockRunning());

    audio->failStart = false;
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    play(3);
    player->pause();
    // The same failure on resume is handled more gently: the session falls back to paused with its
    // three seconds kept, so it can be tried again.
    audio->failStart = true;
    player->resume();
    EXPECT_TRUE(player->paused());
    EXPECT_FALSE(model->message().isEmpty());
    EXPECT_DOUBLE_EQ(player->elapsed(), 3.0);
}

TEST_F(PlayerFixture, ASoundDeviceOrCheckpointFailureIsToldOnceUntilItChanges)
{
    // All layers are silent, so the session starts without needing the device that is taken away
    // next.
    comfort(ComfortKey::startSilent, JSONValue(true));
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    ASSERT_EQ(player->levels(), (LevelList{0, 0, 0, 0, 0, 0}));

    // No sound device: each level change asks for it again.
    audio->noDevice = true;
    int told = 0;
    for (int step = 1; step <= 4; ++step) {
        // Without this the old message would still stand and be counted again in the next round.
        model->setMessage(QString()); // the alert was dismissed
        player->setLevel(1, 0.1 * step);
        player->applyLevels();
        // Four level changes ask for the device four times, but the sum must come to 1.
        told += model->message().isEmpty() ? 0 : 1;
    }
    EXPECT_EQ(told, 1) << "the sound device failure is told once";
    // An explicit resume that cannot play still answers its press.
    player->pause();
    model->setMessage(QString());
    // A press on resume is a question of its own, so it is answered even though the failure was
    // already told.
    player->resume();
    EXPECT_FALSE(model->message().isEmpty());
    // The device comes back and plays: a later failure is news again.
    audio->noDevice = false;
    model->setMessage(QString());
    player->resume();
    player->setLevel(1, 0.5);
    player->applyLevels();
    EXPECT_TRUE(audio->latest && audio->latest->isRunning());
    EXPECT_EQ(model->message(), QString());

    // A full disk: each checkpoint fails, and says so once.
    const QString recovery = QStringLiteral("Session recovery could not be saved. Check available storage.");
    failCheckpoint = true;
    told = 0;
    // Each round lasts 2.5 seconds, longer than the two seconds between writes, so every round
    // tries and fails to write.
    for (int round = 0; round < 4; ++round) {
        model->setMessage(QString());
        play(2.5);
        told += model->message() == recovery ? 1 : 0;
    }
    EXPECT_EQ(told, 1) << "the checkpoint failure is told once";
    // A write that succeeds again, then fails again: told again.
    failCheckpoint = false;
    // One good write ends the run of failures, and the next one counts as new.
    play(2.5);
    failCheckpoint = true;
    model->setMessage(QString());
    play(2.5);
    EXPECT_EQ(model->message(), recovery);
    EXPECT_TRUE(player->practice());
    player->finish(false);
    EXPECT_FALSE(player->practice());
}

// While paused nothing of the session wakes: the clock's timer stops and each kind of sound rests. On
// resume both come back at once, the time goes on exactly where it stood (the next step is heard once,
// at its own second), and a session can still be ended from paused.
TEST_F(PlayerFixture, APausedSessionRestsItsClockAndSoundAndGoesOnWhereItStopped)
{
    // Each row turns on one kind of sound and leaves the others off, so a kind that goes on during
    // the pause cannot hide behind another.
    struct Case {
        const char* name;
        bool synthesised;
        bool recording;
        bool voice;
    };
    const Case cases[] = {{"synthesised sound", true, false, false},
                          {"recording", false, true, false},
                          {"voice guidance", false, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The interval is part of the environment a player is built with, so each round needs a
        // new player. The old one is dropped first.
        player.reset();
        PlayerEnvironment env = environment();
        env.tickIntervalMs = 250; // a real timer, ticked by hand all the same
        player = std::make_unique<PlayerModel>(*model, env);
        model->updatePreferences([&](Preferences& p) { p.voice = c.voice; });
        Practice practice = breathingPractice();
        // Without a layer to synthesise the engine has no reason to run, which the assertion after
        // the start checks.
        if (!c.synthesised) {
            practice.sound = QStringLiteral("none");
        }
        if (c.recording) {
            practice.audioAsset = QStringLiteral("0123456789abcdef0123456789abcdef");
        }
        ASSERT_EQ(start(practice), std::nullopt);
        ASSERT_FALSE(player->paused());
        ASSERT_EQ(player->engine().isRunning(), c.synthesised);
        ASSERT_EQ(player->hasRecording(), c.recording);
        EXPECT_TRUE(player->clockTimerActive());
        // play() runs no event loop, so the real timer adds no ticks of its own and the 19 seconds
        // are exact.
        play(19);
        FakeAudioOutput* output = audio->latest;
        // Moves the renderer away from frame 0. A renderer that started over after the pause could
        // otherwise not be told from one that went on.
        if (c.synthesised) {
            output->pull(512);
        }
        const double frameAtPause = player->renderer().frame();
        const int stopsBefore = speech->stops;
        const std::size_t ringsBefore = chimes.size();
        // Drops the first step's line, so what is counted later comes after the pause.
        log.clear();

        player->pause();
        EXPECT_FALSE(player->clockTimerActive());
        EXPECT_FALSE(player->engine().isRunning());
        if (c.synthesised) {
            EXPECT_EQ(output->pull(512)[0], std::vector<float>(512, 0.0f)); // no callbacks: nothing played
            EXPECT_EQ(player->renderer().frame(), frameAtPause);
        }
        if (c.recording) {
            EXPECT_FALSE(recordings->made.back()->playing);
        }
        // Speech is stopped on every pause, also in the rows where nothing was being said.
        EXPECT_GT(speech->stops, stopsBefore);
        // The uptime runs on for ten minutes. If the clock were not stopped, this would be far
        // more than the practice's 60 seconds.
        now += 600; // ten minutes paused
        EXPECT_DOUBLE_EQ(player->elapsed(), 19.0);

        player->resume();
        EXPECT_TRUE(player->clockTimerActive());
        if (c.synthesised) {
            // The first buffer after resume sounds, and the renderer's time goes on from the pause.
            const auto first = output->pull(512);
            EXPECT_NE(first[0], std::vector<float>(512, 0.0f));
            // One buffer of 512 frames was pulled, so the renderer is exactly that much further
            // and has neither skipped nor repeated anything.
            EXPECT_EQ(player->renderer().frame(), frameAtPause + 512);
        }
        if (c.recording) {
            EXPECT_TRUE(recordings->made.back()->playing);
        }
        // 19 seconds before the pause and 0.75 after it make 19.75, one tick short of the second
        // step. The next quarter reaches 20.
        play(0.75);
        EXPECT_DOUBLE_EQ(player->elapsed(), 19.75);
        EXPECT_EQ(player->currentStepIndex(), 0);
        play(0.25);
        EXPECT_DOUBLE_EQ(player->elapsed(), 20.0);
        EXPECT_EQ(player->currentStepIndex(), 1);
        play(1);
        // One more chime than before the pause: the second step rang once, and resuming did not
        // ring by itself.
        EXPECT_EQ(chimes.size(), ringsBefore + 1);
        EXPECT_EQ(std::count(log.begin(), log.end(), QStringLiteral("speak Breathe slowly")),
                  c.voice ? 1 : 0);

        // Ended from paused: the record holds the time played, and nothing is left running.
        player->pause();
        // A minute of pause just before the end must not reach the record, which holds 19 + 1 + 1
        // = 21 seconds.
        now += 60;
        player->finish(false);
        EXPECT_FALSE(player->practice());
        EXPECT_FALSE(player->clockTimerActive());
        EXPECT_FALSE(player->engine().hasSource());
        if (c.recording) {
            EXPECT_TRUE(recordings->made.back()->released);
        }
        ASSERT_TRUE(player->lastCompletion());
        EXPECT_EQ(player->lastCompletion()->payload.at(PayloadKey::seconds), JSONValue(21));
    }

    // Loaded paused (a routine's "ask" entry): the clock exists but its timer waits for resume.
    ASSERT_EQ(QCoro::waitFor(outcomeOf(
                  player->start(breathingPractice(), std::nullopt, std::nullopt, std::nullopt, true))),
              std::nullopt);
    // The two checks ask different things: clockRunning() tells that the session has a clock,
    // clockTimerActive() that something wakes it. A session loaded paused has the first without
    // the second.
    EXPECT_TRUE(player->clockRunning());
    EXPECT_FALSE(player->clockTimerActive());
    player->resume();
    EXPECT_TRUE(player->clockTimerActive());
}

// Paused means at rest: nothing changed meanwhile (a level on the panel, the voice button, an answer to
// the notice, the recording alert's soundscape) starts the output or the clock. Resume brings both back
// and the sound goes on from the frame it stood at.
TEST_F(PlayerFixture, NothingChangedWhilePausedStartsTheOutputUntilResume)
{
    // The action works on the player passed in, because each round builds a new one.
    struct Case {
        const char* name;
        std::function<void(PlayerModel&)> act;
    };
    const Case cases[] = {
        {"a level raised",
         [](PlayerModel& p) {
             p.setLevel(0, 0.8);
             p.applyLevels();
         }},
        {"the master raised",
         [](PlayerModel& p) {
             p.setMaster(1.0);
             p.applyLevels();
         }},
        {"voice guidance turned on",
         [](PlayerModel& p) {
             p.setSessionVoice(!p.sessionVoice());
             p.applyLevels();
         }},
        {"\"Sound\" answered", [](PlayerModel& p) { p.answerMediaNotice(1, false); }},
        {"\"Voice\" answered", [](PlayerModel& p) { p.answerMediaNotice(0, false); }},
        {"\"Use a soundscape\"", [](PlayerModel& p) { p.useFallbackSound(); }},
    };
    // One channel of a buffer with nothing in it. It has the same 512 frames as each pull, so
    // whole buffers can be compared.
    const auto silence = std::vector<float>(512, 0.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        player.reset();
        PlayerEnvironment env = environment();
        env.tickIntervalMs = 250;
        player = std::make_unique<PlayerModel>(*model, env);
        ASSERT_EQ(start(breathingPractice()), std::nullopt);
        play(5);
        FakeAudioOutput* output = audio->latest;
        ASSERT_TRUE(output);
        // One buffer before the pause gives the renderer a position that can be lost or kept.
        output->pull(512);
        player->pause();
        const double frameAtPause = player->renderer().frame();
        // Counting the starts also catches an output that was started and stopped again at once,
        // which isRunning() alone would miss.
        const int startsAtPause = audio->starts;

        c.act(*player);
        EXPECT_TRUE(player->paused());
        EXPECT_FALSE(player->engine().isRunning());
        EXPECT_EQ(audio->starts, startsAtPause);
        EXPECT_FALSE(player->clockTimerActive());
        // Pulling by hand from the stopped output must give silence and must not move the renderer
        // on.
        EXPECT_EQ(output->pull(512)[0], silence);
        EXPECT_EQ(player->renderer().frame(), frameAtPause);

        player->resume();
        EXPECT_TRUE(player->engine().isRunning());
        EXPECT_TRUE(player->clockTimerActive());
        // The same output as before the pause sounds again, so resuming went on with it instead of
        // opening another.
        EXPECT_NE(output->pull(512)[0], silence);
        EXPECT_EQ(player->renderer().frame(), frameAtPause + 512);
        player->finish(false);
    }

    // A practice with nothing to hear, loaded paused with its notice up: "Sound" closes the notice and
    // chooses the layer, and the session stays paused and silent until resume.
    Practice silent = breathingPractice();
    silent.sound = QStringLiteral("none");
    ASSERT_EQ(
        QCoro::waitFor(outcomeOf(player->start(silent, std::nullopt, std::nullopt, std::nullopt, true))),
        std::nullopt);
    // The session is paused for two reasons here: it was loaded that way, and the notice is open.
    // Closing the notice removes just the second.
    ASSERT_TRUE(player->mediaNotice());
    const int startsBefore = audio->starts;
    player->answerMediaNotice(1, false);
    EXPECT_FALSE(player->mediaNotice());
    EXPECT_TRUE(player->paused());
    // Answering "Sound" picks the ocean layer at 0.3. The choice is kept, but it is not heard
    // until resume.
    EXPECT_EQ(player->levels(), (LevelList{0, 0.3, 0, 0, 0, 0}));
    EXPECT_FALSE(player->engine().isRunning());
    EXPECT_EQ(audio->starts, startsBefore);
    player->resume();
    EXPECT_TRUE(player->engine().isRunning());
    EXPECT_NE(audio->latest->pull(512)[0], silence);
}

TEST_F(PlayerFixture, AMediaNoticePausesAPracticeWithoutAudioUntilAnswered)
{
    Practice silent = breathingPractice();
    silent.sound = QStringLiteral("none");

    // The start succeeds although the session stands still: the pause comes from the notice, not
    // from a failure.
    ASSERT_EQ(start(silent), std::nullopt);
    EXPECT_TRUE(player->mediaNotice());
    EXPECT_TRUE(player->paused());
    EXPECT_EQ(player->soundLabel(), QStringLiteral("No audio added for this practice yet"));
    // Answer 0 is the voice and answer 1 the sound. Either one closes the notice and lets the
    // session go on.
    player->answerMediaNotice(0, false);
    EXPECT_FALSE(player->mediaNotice());
    EXPECT_FALSE(player->paused());
    EXPECT_TRUE(player->sessionVoice());
    // One tick is enough to have the first step spoken with the voice just switched on.
    play(0.25);
    EXPECT_EQ(log.back(), QStringLiteral("speak Settle"));
    player->finish(false);

    ASSERT_EQ(start(silent), std::nullopt);
    // With the master at 0 the chosen layer could not be heard, so the answer also has to lift the
    // master back to 0.6.
    player->setMaster(0);
    // The second argument asks not to be shown the notice again, which the next start relies on.
    player->answerMediaNotice(1, true);
    EXPECT_FALSE(player->paused());
    EXPECT_EQ(player->levels(), (LevelList{0, 0.3, 0, 0, 0, 0}));
    EXPECT_DOUBLE_EQ(player->master(), 0.6);
    EXPECT_TRUE(player->engine().isRunning());
    player->finish(false);

    // Not asked again, and dismissing a notice also lets the session go on.
    ASSERT_EQ(start(silent), std::nullopt);
    EXPECT_FALSE(player->mediaNotice());
    EXPECT_FALSE(player->paused());
    player->finish(false);
    // Brings the notice back after it was switched off by the answer above.
    comfort(ComfortKey::mediaNotice, JSONValue(true));
    ASSERT_EQ(start(silent), std::nullopt);
    // Dismissing without an answer adds neither voice nor sound, but it must not leave the session
    // paused.
    player->setMediaNotice(false);
    EXPECT_FALSE(player->paused());
    player->finish(false);

    // A notice left up at a finish closes with its session and resumes nothing later.
    ASSERT_EQ(start(silent), std::nullopt);
    ASSERT_TRUE(player->mediaNotice());
    player->finish(false);
    EXPECT_FALSE(player->mediaNotice());
    ASSERT_EQ(QCoro::waitFor(outcomeOf(
                  player->start(breathingPractice(), std::nullopt, std::nullopt, std::nullopt, true))),
              std::nullopt);
    // This second session was loaded paused on request. A late dismissal meant for the earlier
    // notice must not set it going.
    player->setMediaNotice(false);
    EXPECT_TRUE(player->paused());
}

TEST_F(PlayerFixture, SavedMixesRoundLevelsHalfAwayFromZero)
{
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    // The levels are stored as whole percentages: 33.3 becomes 33 and 33.5 becomes 34. The master
    // of 50.5 becomes 51 in the same way.
    player->setLevels({0.333, 0.335, 0, 0, 0, 1});
    player->setMaster(0.505);
    // A name of spaces is empty after trimming, and 101 characters are one too many. Neither call
    // may store a preset, which the count of one below confirms.
    EXPECT_THROW(player->saveMix(QStringLiteral("   ")), VeskaError);
    EXPECT_THROW(player->saveMix(QString(101, QLatin1Char('x'))), VeskaError);
    // The spaces around the name are not stored.
    player->saveMix(QStringLiteral("  Evening  "));
    const RecordList presets = model->recordsOfKind(RecordKind::preset);
    ASSERT_EQ(presets.size(), 1u);
    const Payload& p = presets.front().payload;
    EXPECT_EQ(p.at(PayloadKey::name), JSONValue("Evening"));
    EXPECT_EQ(p.at(PayloadKey::master), JSONValue(51));
    const JSONObject levels = p.at(PayloadKey::levels).objectValue();
    EXPECT_EQ(levels.at("rain"), JSONValue(33));
    EXPECT_EQ(levels.at("ocean"), JSONValue(34));
    EXPECT_EQ(levels.at("tone528"), JSONValue(100));
}

TEST_F(PlayerFixture, ARoutineWithAskLoadsItsNextEntryPausedAtTheNaturalEnd)
{
    const Payload routine{{PayloadKey::name, JSONValue("Evening")},
                          {PayloadKey::sessionIds,
                           JSONValue(JSONArray{JSONValue("comfortable-breathing"), JSONValue("desk-reset")})},
                          {PayloadKey::transition, JSONValue("ask")}};
    // The media notice could pause an entry by itself. Switching it off makes sure that a pause
    // seen here comes from the "ask" setting.
    comfort(ComfortKey::mediaNotice, JSONValue(false));
    ASSERT_EQ(QCoro::waitFor(outcomeOf(player->playRoutine(routine))), std::nullopt);
    ASSERT_TRUE(player->queue());
    EXPECT_EQ(player->queue()->index, 0);
    EXPECT_FALSE(player->paused());
    // Read before playing, because the practice is replaced as soon as the next entry loads.
    const double duration = double(player->practice()->duration);
    play(duration + 0.25);
    EXPECT_EQ(completions().size(), 1u);
    // The next entry is loaded from the event loop and not within the last tick, so the loop has
    // to run once.
    spin();
    ASSERT_TRUE(player->practice());
    EXPECT_EQ(player->practice()->id, QStringLiteral("desk-reset"));
    ASSERT_TRUE(player->queue());
    EXPECT_EQ(player->queue()->index, 1);
    // The second entry is loaded at its full length and waits, which is what "ask" means for a
    // routine.
    EXPECT_TRUE(player->paused());
    EXPECT_EQ(player->remainingText(), QStringLiteral("04:00"));
    player->finish(false);
    // Stopping by hand drops the whole queue, not just the current entry.
    EXPECT_FALSE(player->queue());

    // A routine without practices is refused with a sentence before anything is loaded.
    EXPECT_EQ(QCoro::waitFor(outcomeOf(player->playRoutine(Payload{}))),
              QStringLiteral("Add a practice to this routine first."));
}

TEST_F(PlayerFixture, StepChangesRingAndSpeakOnlyWhenAllowed)
{
    struct Case {
        const char* name;
        const char* comfortKey;
        JSONValue value;
        const char* mode;
        int rings;
        int spoken;
        bool quietComplete;
    };
    // In 25 seconds two steps become current, at 0 and at 20. That gives two spoken lines and one
    // chime, since the first step does not ring. The text "no" is not the value false and leaves
    // the chime on. Sleep mode and a quiet practice silence both, but sleep mode alone ends with
    // quietComplete.
    const Case cases[] = {
        {"default", nullptr, JSONValue(), "breathing", 1, 2, false},
        {"chime switched off", "step_chime", JSONValue(false), "breathing", 0, 2, false},
        {"chime entry of another kind", "step_chime", JSONValue("no"), "breathing", 1, 2, false},
        {"sleep mode", "sleep_mode", JSONValue(true), "breathing", 0, 0, true},
        {"quiet practice", nullptr, JSONValue(), "quiet", 0, 0, false},
    };
    model->updatePreferences([](Preferences& p) { p.voice = true; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the setting left by the row before. The general voice setting is kept apart from
        // these entries and stays on.
        model->updatePreferences([](Preferences& p) { p.comfort.reset(); });
        if (c.comfortKey) {
            comfort(QString::fromUtf8(c.comfortKey), c.value);
        }
        Practice practice = breathingPractice();
        practice.mode = QString::fromUtf8(c.mode);
        // Both lists belong to the fixture and would otherwise carry the counts of earlier rows.
        chimes.clear();
        log.clear();
        ASSERT_EQ(start(practice), std::nullopt);
        play(25);
        player->finish(false);
        EXPECT_EQ(int(chimes.size()), c.rings);
        EXPECT_EQ(
            std::count_if(log.begin(), log.end(), [](const QString& l) { return l.startsWith("speak"); }),
            c.spoken);
        EXPECT_EQ(player->quietComplete(), c.quietComplete);
    }
}

TEST_F(PlayerFixture, AnAutoRoutinePlaysOnUntilStoppedOrTheProfileChanges)
{
    comfort(ComfortKey::mediaNotice, JSONValue(false));
    // No transition is given, and such a routine plays on by itself.
    const Payload routine{{PayloadKey::sessionIds,
                           JSONValue(JSONArray{JSONValue("comfortable-breathing"), JSONValue("desk-reset"),
                                               JSONValue("comfortable-breathing")})}};
    ASSERT_EQ(QCoro::waitFor(outcomeOf(player->playRoutine(routine))), std::nullopt);
    play(double(player->practice()->duration) + 0.25);
    spin();
    ASSERT_TRUE(player->practice());
    EXPECT_EQ(player->queue()->index, 1);
    EXPECT_FALSE(player->paused());
    // Ten seconds are enough for the stopped entry to be recorded, so two records are expected and
    // not one.
    play(10);
    player->finish(false); // the stop command: entry 2 is recorded, entry 3 never starts
    // Gives a wrongly queued third entry the chance to appear before its absence is checked.
    spin();
    EXPECT_FALSE(player->practice());
    EXPECT_FALSE(player->queue());
    EXPECT_EQ(completions().size(), 2u);

    // The profile changes during the first entry: its record stays in its own profile, nothing follows.
    const QString first = model->scope();
    ASSERT_EQ(QCoro::waitFor(outcomeOf(player->playRoutine(routine))), std::nullopt);
    play(5);
    // A change of server changes the profile while the practice keeps playing.
    model->setServer(QStringLiteral("https://calm.example.org"));
    ASSERT_NE(model->scope(), first);
    play(double(player->practice()->duration));
    spin();
    EXPECT_FALSE(player->practice());
    // The two records from the first run and this one make three, all in the profile in which the
    // session began. The new profile stays empty.
    EXPECT_EQ(model->store().load(first).size(), 3u);
    EXPECT_TRUE(model->records().empty());
}

// ---- Routines and the check-in, as tables ---------------------------------------------------------

// Three entries, each 30 s (the shortest an entry may be): the breathing practice twice (no options of its
// own, so it follows the general voice on and master 0.6) and the desk reset with its voice off and
// volume 40.
Payload threeEntryRoutine(const char* transition, bool sleep)
{
    const JSONObject deskOptions{{PayloadKey::voice, JSONValue("off")},
                                 {PayloadKey::volume, JSONValue(40)},
                                 {PayloadKey::duration, JSONValue(30)}};
    const JSONObject breathOptions{{PayloadKey::duration, JSONValue(30)}};
    Payload routine{
        {PayloadKey::name, JSONValue("Evening")},
        {PayloadKey::sessionIds,
         JSONValue(JSONArray{JSONValue("comfortable-breathing"), JSONValue("desk-reset"),
                             JSONValue("comfortable-breathing")})},
        {PayloadKey::stepOptions, JSONValue(JSONObject{{"desk-reset", JSONValue(deskOptions)},
                                                       {"comfortable-breathing", JSONValue(breathOptions)}})},
        {PayloadKey::transition, JSONValue(transition)}};
    // The key is added only when wanted, so the other routines have no sleep entry at all rather
    // than one that is false.
    if (sleep) {
        routine[PayloadKey::sleepMode] = JSONValue(true);
    }
    return routine;
}

TEST_F(PlayerFixture, RoutinesPlayEachEntryWithItsOwnVoiceVolumeAndEnding)
{
    struct Case {
        const char* name;
        const char* transition;
        bool sleep;
        // One line as each entry is loaded, one as it ends naturally.
        std::vector<const char*> trace;
    };
    // The desk reset's volume of 40 shows as master 0.4, and the following entry is back at 0.6,
    // so one entry's options do not leak into the next. In a sleep routine nothing is spoken
    // although the voice reads "on", because quiet goes before it.
    const Case cases[] = {
        {"ask loads each next entry paused at its start",
         "ask",
         false,
         {"load comfortable-breathing 1/3 playing 00:30 voice on master 0.6 quiet no",
          "end records 1 speech yes quietComplete no",
          "load desk-reset 2/3 paused 00:30 voice off master 0.4 quiet no",
          "end records 2 speech no quietComplete no",
          "load comfortable-breathing 3/3 paused 00:30 voice on master 0.6 quiet no",
          "end records 3 speech yes quietComplete no", "queue none"}},
        {"auto starts each next entry at once",
         "auto",
         false,
         {"load comfortable-breathing 1/3 playing 00:30 voice on master 0.6 quiet no",
          "end records 1 speech yes quietComplete no",
          "load desk-reset 2/3 playing 00:30 voice off master 0.4 quiet no",
          "end records 2 speech no quietComplete no",
          "load comfortable-breathing 3/3 playing 00:30 voice on master 0.6 quiet no",
          "end records 3 speech yes quietComplete no", "queue none"}},
        {"a sleep routine is quiet throughout and ends quietly only after its last entry",
         "auto",
         true,
         {"load comfortable-breathing 1/3 playing 00:30 voice on master 0.6 quiet yes",
          "end records 1 speech no quietComplete no",
          "load desk-reset 2/3 playing 00:30 voice off master 0.4 quiet yes",
          "end records 2 speech no quietComplete no",
          "load comfortable-breathing 3/3 playing 00:30 voice on master 0.6 quiet yes",
          "end records 3 speech no quietComplete yes", "queue none"}},
    };
    comfort(ComfortKey::mediaNotice, JSONValue(false));
    model->updatePreferences([](Preferences& p) { p.voice = true; });
    const auto yesNo = [](bool b) { return b ? QStringLiteral("yes") : QStringLiteral("no"); };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Records of earlier rows stay in the store, so the trace counts from here.
        const std::size_t before = completions().size();
        QStringList trace;
        ASSERT_EQ(QCoro::waitFor(outcomeOf(player->playRoutine(threeEntryRoutine(c.transition, c.sleep)))),
                  std::nullopt);
        // Three entries need three rounds. The limit of five ends the loop if a routine never
        // stops, and the trace then shows the surplus.
        for (int guard = 0; player->practice() && guard < 5; ++guard) {
            ASSERT_TRUE(player->queue());
            trace << QStringLiteral("load %1 %2/%3 %4 %5 voice %6 master %7 quiet %8")
                         .arg(player->practice()->id)
                         .arg(player->queue()->index + 1)
                         .arg(player->queue()->entries.size())
                         .arg(player->paused() ? QStringLiteral("paused") : QStringLiteral("playing"),
                              player->remainingText(),
                              player->sessionVoice() ? QStringLiteral("on") : QStringLiteral("off"))
                         .arg(player->master())
                         .arg(yesNo(player->quiet()));
            // With "ask" the later entries wait, and time would not pass for them until they are
            // resumed.
            if (player->paused()) {
                player->resume();
            }
            // Drops what was logged while the entry was loaded, so "speech" tells whether anything
            // was said during the play that follows.
            log.clear();
            // A quarter of a second more than the entry's 30, so the natural end lies within this
            // call.
            play(30.25);
            const bool spoke = std::any_of(log.begin(), log.end(), [](const QString& line) {
                return line.startsWith(QStringLiteral("speak"));
            });
            trace << QStringLiteral("end records %1 speech %2 quietComplete %3")
                         .arg(completions().size() - before)
                         .arg(yesNo(spoke), yesNo(player->quietComplete()));
            // Lets the next entry load, or after the last one lets nothing happen, which ends the
            // loop.
            spin();
        }
        trace << (player->queue() ? QStringLiteral("queue left") : QStringLiteral("queue none"));
        QStringList expected;
        for (const char* line : c.trace) {
            expected << QString::fromUtf8(line);
        }
        // Compared as one text, so a failure shows the whole course of the routine and not just
        // the first line that differs.
        EXPECT_EQ(trace.join(u'\n').toStdString(), expected.join(u'\n').toStdString());
    }
}

TEST_F(PlayerFixture, ARoutineEntryKeepsItsOwnRatingAndGoesOnFromItsCheckpoint)
{
    comfort(ComfortKey::mediaNotice, JSONValue(false));
    ASSERT_EQ(QCoro::waitFor(outcomeOf(player->playRoutine(threeEntryRoutine("auto", false)))), std::nullopt);
    player->setBeforeRating(6); // given for entry 1 only
    play(30.25);
    spin();
    ASSERT_TRUE(player->practice());
    EXPECT_EQ(player->queue()->index, 1);
    EXPECT_EQ(player->beforeRating(), -1) << "a rating of entry 1 is never carried to entry 2";
    ASSERT_EQ(completions().size(), 1u);
    const QString firstId = completions().front().id;

    // Entry 2 is interrupted by a quit and continued from its checkpoint: it keeps queue and index
    // and at its natural end the routine goes on with entry 3.
    play(4);
    player->saveCheckpoint(true);
    player.reset();
    makePlayer();
    const std::optional<SessionCheckpoint> offered = player->recoverableCheckpoint();
    ASSERT_TRUE(offered);
    // The queue was saved with the session. Without it the continued entry would end alone and the
    // third would never follow.
    ASSERT_TRUE(offered->queue);
    EXPECT_EQ(offered->queue->index, 1);
    ASSERT_EQ(start(offered->practice, std::nullopt, offered), std::nullopt);
    EXPECT_TRUE(player->paused());
    player->resume();
    play(26.25);
    spin();
    ASSERT_TRUE(player->practice());
    ASSERT_TRUE(player->queue());
    EXPECT_EQ(player->queue()->index, 2);

    const std::vector<LocalRecord> stored = completions();
    ASSERT_EQ(stored.size(), 2u);
    for (const LocalRecord& record : stored) {
        SCOPED_TRACE(record.id.toStdString());
        const bool first = record.id == firstId;
        // The first record holds the 6 and the second holds null, so the rating crossed neither
        // into the next entry nor through the checkpoint.
        EXPECT_EQ(record.payload.at(PayloadKey::before), first ? JSONValue(6) : JSONValue(nullptr));
    }
    // Each entry gets a record id of its own. A shared one would let the second completion replace
    // the first.
    EXPECT_NE(stored[0].id, stored[1].id);
    player->finish(false);
}

TEST_F(PlayerFixture, CheckInsWriteIntoTheRecordsOwnProfile)
{
    struct Case {
        const char* name;
        std::vector<int> ratings;
        bool profileChanges;
        const char* after; // "after" of the stored record, as JSON
    };
    // The row that changes the profile comes last, because the new server stays set for the rest
    // of the test.
    const Case cases[] = {
        {"a rating", {3}, false, "3"},
        {"a rating taken back", {3, -1}, false, "null"},
        {"a rating after the profile changed", {4}, true, "4"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(start(breathingPractice()), std::nullopt);
        play(10);
        player->finish(false);
        ASSERT_TRUE(player->lastCompletion());
        // Noted before a possible change of profile, so that the check below looks where the
        // session was recorded.
        const QString scope = player->lastCompletion()->scope;
        const QString id = player->lastCompletion()->id;
        if (c.profileChanges) {
            model->setServer(QStringLiteral("https://calm.example.org"));
            ASSERT_NE(model->scope(), scope);
        }
        // Set up after the change of server, so it counts just the reloads caused by the rating.
        QSignalSpy reloaded(model.get(), &AppModel::recordsChanged);
        for (const int rating : c.ratings) {
            player->saveAfterRating(rating);
        }
        // A rating for a record of another profile is stored there, while the list on show does
        // not change and is not announced.
        EXPECT_EQ(reloaded.isEmpty(), c.profileChanges) << "only the current profile's records reload";
        const std::vector<LocalRecord> stored = model->store().load(scope);
        const auto it =
            std::find_if(stored.begin(), stored.end(), [&](const LocalRecord& r) { return r.id == id; });
        ASSERT_NE(it, stored.end());
        // Decoding the expected text covers a number and null with the same comparison.
        EXPECT_EQ(it->payload.at(PayloadKey::after), Codec::decode<JSONValue>(QByteArray(c.after)));
        EXPECT_EQ(player->lastCompletion()->id, id);
    }
}

TEST_F(PlayerFixture, CheckInsRateTheRecordAsItNowStands)
{
    // What happens to the stored record between the end of the session and the rating.
    enum class Meanwhile { rated, deleted, removed };
    struct Case {
        const char* name;
        Meanwhile meanwhile;
        const char* message;
    };
    const Case cases[] = {
        {"helpfulness written by the observation editor", Meanwhile::rated, ""},
        {"deleted before the check-in", Meanwhile::deleted, "Session record unavailable."},
        {"gone from the store", Meanwhile::removed, "Session record unavailable."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model->setMessage(QString());
        ASSERT_EQ(start(breathingPractice()), std::nullopt);
        play(10);
        player->finish(false);
        ASSERT_TRUE(player->lastCompletion());
        const QString scope = player->lastCompletion()->scope;
        const QString id = player->lastCompletion()->id;
        std::vector<LocalRecord> list = model->store().load(scope);
        const auto isRated = [&](const LocalRecord& r) { return r.id == id; };
        switch (c.meanwhile) {
        case Meanwhile::rated: {
            Payload payload = std::find_if(list.begin(), list.end(), isRated)->payload;
            payload[PayloadKey::helpfulness] = JSONValue(4);
            // Goes straight to the store, so the player's own copy of the completion no longer
            // matches. Writing that copy back would lose the helpfulness.
            model->store().upsert(scope, RecordKind::completion, payload, id, false);
            break;
        }
        case Meanwhile::deleted:
            // Leaves a tombstone in the list, unlike the next case, where the record is gone
            // entirely.
            model->store().deleteRecord(scope, id);
            break;
        case Meanwhile::removed:
            list.erase(std::remove_if(list.begin(), list.end(), isRated), list.end());
            model->store().save(scope, list);
            break;
        }
        // Taken after the change and before the rating, so any difference found later was made by
        // the rating.
        const std::vector<LocalRecord> before = model->store().load(scope);

        player->saveAfterRating(7);

        const std::vector<LocalRecord> after = model->store().load(scope);
        EXPECT_EQ(model->message(), QString::fromUtf8(c.message));
        if (c.meanwhile != Meanwhile::rated) {
            // The sizes are compared first because the loop reads both lists with one index. It
            // also shows that a removed record was not added again.
            ASSERT_EQ(after.size(), before.size());
            for (std::size_t i = 0; i < after.size(); ++i) {
                EXPECT_EQ(after[i].deleted, before[i].deleted) << "nothing comes back to life";
                EXPECT_TRUE(after[i].payload == before[i].payload);
                EXPECT_EQ(after[i].localRevision, before[i].localRevision) << "nothing is written";
            }
            continue;
        }
        const auto it = std::find_if(after.begin(), after.end(), isRated);
        ASSERT_NE(it, after.end());
        EXPECT_FALSE(it->deleted);
        EXPECT_EQ(it->payload.at(PayloadKey::after), JSONValue(7));
        // Checked before the value is read, because at() would throw on a missing key and hide the
        // message given here.
        const bool kept = it->payload.contains(PayloadKey::helpfulness);
        EXPECT_TRUE(kept) << "the other editor's change stays";
        if (kept) {
            EXPECT_EQ(it->payload.at(PayloadKey::helpfulness), JSONValue(4));
        }
    }
}

TEST_F(PlayerFixture, MixNamesAreCheckedAndASavedMixPlaysBackAsSaved)
{
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    // One such sign is one character for the reader, but two units in a QString and four bytes in
    // UTF-8. This keeps the two limits on a name apart.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x8C\x8A"); // one character, four bytes
    struct Case {
        QString name;
        const char* sentence;
    };
    // 61 signs are within the 100 characters but take 61 x 4 = 244 bytes, over the limit of 240.
    // 60 signs take exactly 240 and pass. They would be 120 units in a QString, so the character
    // limit does not count those.
    const Case cases[] = {
        {QStringLiteral("   "), "Enter a short mix name."},
        {emoji.repeated(101), "Enter a short mix name."},
        {emoji.repeated(61), "Enter a short name (up to 240 UTF-8 bytes)."}, // 244 bytes
        {emoji.repeated(60), "(no failure)"},                                // 240 bytes
    };
    // A marker text stands for success, so accepted and refused names can share one table.
    const auto failureOf = [&](const QString& name) {
        try {
            player->saveMix(name);
        } catch (const VeskaError& error) {
            return error.message().toStdString();
        }
        return std::string("(no failure)");
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        EXPECT_EQ(failureOf(c.name), c.sentence);
    }

    // These levels are whole percentages, so rounding on the way to the store loses nothing and
    // they can be compared exactly on return.
    player->setLevels({0.1, 0.35, 0, 0, 0.5, 0});
    player->setMaster(0.5);
    player->saveMix(QStringLiteral("Evening"));
    player->finish(false);
    RecordList presets = model->recordsOfKind(RecordKind::preset);
    // The name of 60 signs was stored as well, so the wanted preset is looked up by its name and
    // not by its place.
    const auto saved = std::find_if(presets.begin(), presets.end(), [](const auto& r) {
        return r.payload.at(PayloadKey::name) == JSONValue("Evening");
    });
    ASSERT_NE(saved, presets.end());
    ASSERT_EQ(start(breathingPractice(), saved->payload), std::nullopt);
    EXPECT_DOUBLE_EQ(player->master(), 0.5);
    EXPECT_EQ(player->levels(), (LevelList{0.1, 0.35, 0, 0, 0.5, 0}));
    // The session takes the name of the mix as its title in place of the practice's own.
    EXPECT_EQ(player->practice()->title, QStringLiteral("Evening"));
}

TEST_F(PlayerFixture, MediaKeysOnlyQueueTheirWorkAndAreDroppedWithThePlayer)
{
    auto fake = std::make_shared<FakeNowPlaying>();
    PlayerEnvironment env = environment();
    env.nowPlaying = fake;
    player = std::make_unique<PlayerModel>(*model, env);
    // The player hands over its commands when it is built, before any practice is loaded.
    ASSERT_EQ(fake->calls, QStringList{QStringLiteral("commands")});
    ASSERT_EQ(start(breathingPractice()), std::nullopt);
    play(1);

    // The press returns before anything changes, since the work waits for the event loop. The
    // desktop's call therefore never runs the player's code directly.
    FakeNowPlaying::press(fake->commands.pause);
    EXPECT_FALSE(player->paused()) << "the key only queues the pause";
    spin();
    EXPECT_TRUE(player->paused());
    ASSERT_TRUE(fake->shown);
    // While paused the information stays on show with rate 0, so a paused session is not mistaken
    // for one that ended.
    EXPECT_EQ(fake->shown->rate, 0);
    FakeNowPlaying::press(fake->commands.toggle);
    spin();
    EXPECT_FALSE(player->paused());
    EXPECT_EQ(fake->shown->rate, 1);

    // A copy, because the player withdraws its commands when it goes, and this test still needs to
    // press them afterwards.
    const RemoteCommands keys = fake->commands;
    FakeNowPlaying::press(keys.stop); // queued, then the player goes before it runs
    // The stop is still queued at this point. It has to be dropped together with the player, or it
    // would run on an object that no longer exists.
    player.reset();
    EXPECT_EQ(fake->calls.last(), QStringLiteral("no commands"));
    spin();
    // Pressing a command kept from before must do nothing at all, neither now nor when the event
    // loop runs.
    FakeNowPlaying::press(keys.pause); // a key held by the desktop after the player went
    spin();
    makePlayer();
}

} // namespace

#include "PlayerModelTest.moc"
