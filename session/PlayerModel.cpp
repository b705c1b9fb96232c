/*
 * Runs one practice session at a time; a set m_practice marks it as active. start turns a request
 * into a plan, applies it to the published fields, waits for the recording, then starts sound and
 * clock. From then on tick derives the elapsed time from the uptime and drives steps, voice, fade
 * and checkpoints until finish records a completion and may queue the next routine entry. m_serial
 * rises when a session starts or ends, so a coroutine that was waiting can tell that its session
 * is gone.
 */
#include "session/PlayerModel.h"

#include "core/AppModel.h"
#include "core/Breathing.h"
#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "core/TextRules.h"
#include "core/VeskaError.h"
#include "session/Logging.h"
#include "session/RecordingPlayer.h"
#include "session/SessionPlan.h"
#include "session/SpeechSynthesiser.h"
#include "session/StepChime.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <stdexcept>

namespace veska {

namespace {

const QString breathPatternKey = QStringLiteral("breathPattern");
const char* const activePractice = "Finish the active practice first.";
const char* const recoveryNotSaved = "Session recovery could not be saved. Check available storage.";
const char* const recordingUnplayable =
    "The guided recording set in Orlenby Admin for this practice couldn't be played. The file may be "
    "missing on the server, or you may be offline.";

constexpr double defaultMaster = 0.6;
// The level, on the 0...1 scale, that useFallbackSound gives its layer.
constexpr double fallbackLevel = 0.3;
// Seconds a session must reach to leave a completion: 5.0 is recorded, 4.9 just removes the
// checkpoint.
constexpr double minimumRecorded = 5.0;
// Least number of seconds between two checkpoints that are not forced; at the usual 250 ms that is
// about every eighth tick.
constexpr double checkpointInterval = 2.0;
constexpr float speechRate = 0.43f;
// Beyond this many seconds the remaining time is no longer shown exactly; it keeps the integer
// conversion defined for any duration a practice can hold.
constexpr double longestShown = 1e15;

// The zero point of this clock is arbitrary, so only differences between two readings mean
// something.
double steadySeconds()
{
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Turns a 0...1 level into the whole percentage a saved mix holds: 0.3 becomes 30. A value that is
// not finite becomes 0, so it cannot reach the stored preset.
double roundedPercent(double value)
{
    // std::round takes halves away from zero.
    return std::isfinite(value) ? std::round(value * 100.0) : 0.0;
}

} // namespace

// Fills the empty members of the environment before anything below reads them, so the other
// methods call them without a check. Throws when a required back-end is missing. The timer is made
// here but first runs in startClock. The model is held by reference and must outlive the player.
PlayerModel::PlayerModel(AppModel& model, PlayerEnvironment environment, QObject* parent)
    : QObject(parent), m_model(model), m_env(std::move(environment))
{
    if (!m_env.uptime) {
        m_env.uptime = steadySeconds;
    }
    // The sound back-ends are the start-up code's choice; the engine has no stand-in of its own.
    if (!m_env.audioOutputs || !m_env.recordings || !m_env.speech || !m_env.defaults) {
        throw std::invalid_argument("PlayerEnvironment needs audio outputs, recordings, speech and defaults");
    }
    if (!m_env.chime) {
        m_env.chime = [](float volume) { StepChime::play(volume); };
    }
    if (!m_env.nowPlaying) {
        m_env.nowPlaying = std::make_shared<NowPlaying>();
    }
    if (!m_env.fetchMedia) {
        AppModel* app = &m_model;
        m_env.fetchMedia = [app](QString id) { return app->fetchMedia(std::move(id)); };
    }
    if (!m_env.writeCheckpoint) {
        m_env.writeCheckpoint = [](const QString& folder, const SessionCheckpoint& checkpoint) {
            writeCheckpoint(folder, checkpoint);
        };
    }
    m_engine = std::make_unique<SynthEngine>(m_renderer, m_env.audioOutputs);
    // Taken as stored, without the pattern's own rule: the cycle starts at 10 whatever was stored.
    m_pattern = m_env.defaults->string(breathPatternKey).value_or(QStringLiteral("calm"));
    m_started = uptime();
    if (m_env.tickIntervalMs > 0) {
        m_timer = new QTimer(this);
        // Qt's default coarse timer may be off by some 5 %. Lateness does not falsify the session
        // time, which comes from the uptime, but it delays step changes.
        m_timer->setTimerType(Qt::PreciseTimer);
        m_timer->setInterval(m_env.tickIntervalMs);
        connect(m_timer, &QTimer::timeout, this, &PlayerModel::tick);
    }
    registerRemoteCommands();
}

// The session is not finished here: no completion is written, and the last checkpoint stays on
// disk.
PlayerModel::~PlayerModel()
{
    // The now-playing object is shared and may outlive the player, so the handlers are taken back
    // first.
    m_env.nowPlaying->setCommands({});
    if (m_timer) {
        m_timer->stop();
    }
    if (m_recording) {
        m_recording->stop();
        m_recording.reset();
    }
    m_engine->stop();
}

// ---- Published setters ----------------------------------------------------------------------------

namespace {

// Assigns and announces a published field, once per change.
template <class T>
void publish(PlayerModel* player, T& member, const T& value, void (PlayerModel::*changed)())
{
    // The comparison is exact, so setting a field to the value it has announces nothing. tick
    // relies on this when it sets the elapsed time of a session that stands still.
    if (member == value) {
        return;
    }
    // Assigned before the signal: a slot that reads the field sees the new value, and one that
    // sets the same value again ends at the test above.
    member = value;
    Q_EMIT(player->*changed)();
}

} // namespace

void PlayerModel::setQueue(OptionalQueue queue)
{
    // Queues have no equality: every assignment but none over none is announced.
    if (!queue && !m_queue) {
        return;
    }
    m_queue = std::move(queue);
    Q_EMIT queueChanged();
}

void PlayerModel::setSessionVoice(bool on)
{
    publish(this, m_sessionVoice, on, &PlayerModel::sessionVoiceChanged);
}
void PlayerModel::setSleepMode(bool on)
{
    publish(this, m_sleepMode, on, &PlayerModel::sleepModeChanged);
}
void PlayerModel::setQuietComplete(bool on)
{
    publish(this, m_quietComplete, on, &PlayerModel::quietCompleteChanged);
}
void PlayerModel::setBeforeRating(int rating)
{
    publish(this, m_beforeRating, rating, &PlayerModel::beforeRatingChanged);
}
void PlayerModel::setAfterRating(int rating)
{
    publish(this, m_afterRating, rating, &PlayerModel::afterRatingChanged);
}
void PlayerModel::setMediaProblem(const OptionalText& problem)
{
    publish(this, m_mediaProblem, problem, &PlayerModel::mediaProblemChanged);
}
void PlayerModel::setPaused(bool on)
{
    publish(this, m_paused, on, &PlayerModel::pausedChanged);
}
void PlayerModel::setElapsed(double seconds)
{
    publish(this, m_elapsed, seconds, &PlayerModel::elapsedChanged);
}
// Changes the field alone. The sound follows at the next syncRenderer, which tick, pause and
// applyLevels call.
void PlayerModel::setMaster(double master)
{
    publish(this, m_master, master, &PlayerModel::masterChanged);
}
void PlayerModel::setVoiceVolume(double volume)
{
    publish(this, m_voiceVolume, volume, &PlayerModel::voiceVolumeChanged);
}
void PlayerModel::setFadeSeconds(double seconds)
{
    publish(this, m_fadeSeconds, seconds, &PlayerModel::fadeSecondsChanged);
}
void PlayerModel::setCycle(double seconds)
{
    publish(this, m_cycle, seconds, &PlayerModel::cycleChanged);
}
void PlayerModel::setDisplay(const QString& display)
{
    publish(this, m_display, display, &PlayerModel::displayChanged);
}
void PlayerModel::setQuiet(bool on)
{
    publish(this, m_quiet, on, &PlayerModel::quietChanged);
}
void PlayerModel::setFeedback(const QString& text)
{
    publish(this, m_feedback, text, &PlayerModel::feedbackChanged);
}

void PlayerModel::setPractice(OptionalPractice practice)
{
    if (!practice && !m_practice) {
        return;
    }
    m_practice = std::move(practice);
    Q_EMIT practiceChanged();
}

void PlayerModel::setLastCompletion(OptionalCompletion record)
{
    if (!record && !m_lastCompletion) {
        return;
    }
    m_lastCompletion = std::move(record);
    Q_EMIT lastCompletionChanged();
}

void PlayerModel::setLevels(const LevelList& levels)
{
    // The list is brought to exactly six entries, which the loops over 0...5 count on: {0.5, 0.2}
    // becomes {0.5, 0.2, 0, 0, 0, 0}, and a seventh entry is dropped.
    LevelList six(6, 0.0);
    std::copy_n(levels.begin(), std::min<std::size_t>(levels.size(), 6), six.begin());
    if (six == m_levels) {
        return;
    }
    m_levels = std::move(six);
    Q_EMIT levelsChanged();
}

void PlayerModel::setLevel(int index, double level)
{
    // An index outside 0...5 is ignored without a message. Level i belongs to layerKeys()[i], the
    // pairing saveMix and soundLabel use.
    if (index < 0 || index >= 6 || m_levels[std::size_t(index)] == level) {
        return;
    }
    m_levels[std::size_t(index)] = level;
    Q_EMIT levelsChanged();
}

void PlayerModel::setMediaNotice(bool on)
{
    if (m_mediaNotice != on) {
        m_mediaNotice = on;
        Q_EMIT mediaNoticeChanged();
    }
    // Closing the notice resumes just a session that the notice itself paused; one that was
    // started paused stays so. The flag is cleared before resume, so a slot that closes the notice
    // again does not resume twice.
    if (!on && m_noticePaused) {
        m_noticePaused = false;
        resume();
    }
}

void PlayerModel::setPattern(const QString& pattern)
{
    if (m_pattern != pattern) {
        m_pattern = pattern;
        Q_EMIT patternChanged();
    }
    // Done even when the pattern has not changed: the constructor takes the stored pattern without
    // setting a cycle, so choosing that same pattern must still bring its length.
    setCycle(Breathing::cycleLength(pattern));
    m_env.defaults->setString(breathPatternKey, pattern);
}

// ---- Clock ------------------------------------------------------------------------------------------

double PlayerModel::uptime() const
{
    return m_env.uptime();
}

// Seconds from earlier stretches plus the one running now. With 30 accumulated and a stretch begun
// at uptime 100, a reading at 112.5 gives 42.5; while paused it stays at the accumulated value.
double PlayerModel::playedTime() const
{
    // While loading the clock has not started: `started` still belongs to an earlier session.
    if (m_paused || m_loading || !m_clockRunning) {
        return m_accumulated;
    }
    return m_accumulated + (uptime() - m_started);
}

bool PlayerModel::clockTimerActive() const
{
    return m_timer && m_timer->isActive();
}

double PlayerModel::limitedPlayedTime() const
{
    const double played = playedTime();
    const double duration = m_practice ? double(m_practice->duration) : 0.0;
    // Capped at the practice's length, so a late tick cannot overshoot: 600.2 played of 600 gives
    // 600, remaining is exactly 0 and tick finishes.
    return played < duration ? played : duration;
}

void PlayerModel::startClock()
{
    // Kept apart from the timer's state, as the timer rests during a pause and does not exist when
    // the caller ticks by hand. stop clears it.
    m_clockRunning = true;
    runTimer();
}

void PlayerModel::runTimer()
{
    // While paused the tick has nothing to move: the time stands still and the pause wrote the
    // checkpoint (a tick would only refresh its savedAt). So the timer rests and the process sleeps
    // until resume.
    if (!m_timer) {
        return;
    }
    if (m_clockRunning && !m_paused) {
        m_timer->start();
    } else {
        m_timer->stop();
    }
}

// ---- Session ----------------------------------------------------------------------------------------

QCoro::Task<void> PlayerModel::start(Practice practice, std::optional<Payload> mix,
                                     std::optional<SessionCheckpoint> checkpoint,
                                     std::optional<RoutineQueue> queue, bool startPaused)
{
    // A running session is refused before any state is touched; it has to be finished first. In a
    // coroutine the exception reaches the caller at its co_await.
    if (m_practice) {
        throw VeskaError(activePractice);
    }
    // Routine entries bring neither a checkpoint nor a mix, so they count as fresh and may show
    // the notice too.
    const bool fresh = !checkpoint && !mix;
    SessionRequest request;
    request.practice = std::move(practice);
    request.mix = std::move(mix);
    request.checkpoint = std::move(checkpoint);
    request.queue = std::move(queue);
    request.startPaused = startPaused;
    request.preferences = m_model.preferences();
    request.storedPattern = m_env.defaults->string(breathPatternKey);
    request.pattern = m_pattern;

    // The serial stands for this session across the waiting below. finish raises m_serial, and so
    // does a later start, which makes the checks fail and lets this coroutine leave the newer
    // state alone.
    const std::uint64_t serial = applyPlan(planSession(request));
    if (!co_await loadRecording(serial)) {
        co_return; // finished (or replaced) while the recording was loading
    }
    if (!startLoaded(serial)) {
        co_return; // the first tick already ended a practice without length
    }
    if (fresh) {
        offerMediaNotice();
    }
}

// Publishes the plan, resets what belonged to the session before and returns the new serial. Voice
// volume, fade and display are optional in the plan; left out, they keep the value they had.
std::uint64_t PlayerModel::applyPlan(const SessionPlan& plan)
{
    setQuietComplete(false);
    setQueue(plan.queue);
    setSessionVoice(plan.voice);
    setSleepMode(plan.sleep);
    setPractice(plan.practice);
    m_loading = true;
    const std::uint64_t serial = ++m_serial;
    // The profile is fixed at the start. Checkpoint and completion go to it even when the model's
    // scope changes during the session.
    m_target = m_model.scope();
    // The id is settled before anything plays, so the checkpoint and the completion carry the same
    // one.
    m_recordID = plan.recordId ? *plan.recordId : AppModel::newID();

    setBeforeRating(plan.beforeRating);
    setElapsed(plan.elapsed);
    // playedTime counts on from here: a plan that begins at 120 seconds shows 130 after ten more.
    m_accumulated = plan.elapsed;
    // -1 matches no step, so the first tick speaks the current one if the voice is on.
    m_lastStep = -1;
    setPaused(plan.paused);
    setMaster(plan.master);
    if (plan.pattern) {
        setPattern(*plan.pattern);
    }
    // Must follow setPattern, which sets the pattern's own cycle length; the other way round the
    // plan's cycle would be lost.
    setCycle(plan.cycle);
    setLastCompletion(std::nullopt);
    setAfterRating(-1);
    setLevels(plan.levels);
    setQuiet(plan.quiet);
    if (plan.voiceVolume) {
        setVoiceVolume(*plan.voiceVolume);
    }
    if (plan.fadeSeconds) {
        setFadeSeconds(*plan.fadeSeconds);
    }
    if (plan.display) {
        setDisplay(*plan.display);
    }
    // -1 tells tick that no step has been seen yet, so the step a session begins in rings no
    // chime.
    m_chimedStep = -1;
    setMediaProblem(std::nullopt);
    // A new session says again what still fails.
    m_soundFailure.clear();
    m_recoveryFailed = false;
    return serial;
}

QCoro::Task<bool> PlayerModel::loadRecording(std::uint64_t serial)
{
    // A copy, since finish may clear the practice while the download is awaited.
    const std::optional<QString> asset = m_practice ? m_practice->audioAsset : std::nullopt;
    if (asset && !asset->isEmpty()) {
        std::unique_ptr<RecordingPlayer> player;
        std::optional<QString> problem;
        try {
            const QString path = co_await m_env.fetchMedia(*asset);
            // Checked before the file is opened, so a session that has ended meanwhile opens no
            // player.
            if (serial != m_serial) {
                co_return false;
            }
            player = m_env.recordings->openFile(path);
            // The practice's duration ends the session, not the file's, so a shorter recording
            // repeats until then.
            player->setLooping(true);
            player->setVolume(float(m_master));
        } catch (const std::exception& error) {
            problem = AppModel::sentenceFor(error);
        }
        // This second check covers a download that failed after the session ended; its message
        // must not appear in the next one.
        if (serial != m_serial) {
            co_return false;
        }
        // A recording that fails does not end the session. The problem is published and the
        // practice goes on with its layers and voice.
        if (problem) {
            setMediaProblem(QString::fromUtf8(recordingUnplayable) + QStringLiteral("\n\n") + *problem);
        } else {
            m_recording = std::move(player);
        }
    }
    // Cleared with or without a recording. Until now tick and saveCheckpoint returned early, and
    // pause and resume just set the flag.
    m_loading = false;
    co_return true;
}

bool PlayerModel::startLoaded(std::uint64_t serial)
{
    try {
        // Even a start that is paused opens the device, so that one that cannot play says so now
        // rather than at resume; it rests again at once.
        m_engine->startIfNeeded(m_levels);
        syncRenderer();
    } catch (...) {
        // A device that fails undoes the start: sound and clock stop, the practice is cleared and
        // no completion is written. The bare throw hands the same exception to whoever awaits
        // start.
        stop();
        ++m_serial;
        setPractice(std::nullopt);
        throw;
    }
    if (!m_paused) {
        playRecording();
    } else {
        m_engine->pause();
    }
    // Forced, because the throttle may still be counting from a checkpoint of the session before.
    saveCheckpoint(true);
    // Read after the device was opened, so the time that took is not counted as played.
    m_started = uptime();
    startClock();
    // Ticks at once, so the first step and the media controls do not wait for the timer's first
    // period.
    tick();
    return serial == m_serial;
}

void PlayerModel::offerMediaNotice()
{
    // A practice with nothing to hear, no voice and no mix of its own: say so once, paused.
    if (!m_mediaProblem && hasNoAudio(*m_practice) && !comfortFlag(ComfortKey::startSilent) &&
        !m_sessionVoice && m_model.preferences().comfortNotOff(ComfortKey::mediaNotice)) {
        // Noted before pause changes m_paused: only a session that was running is to go on when
        // the notice closes.
        m_noticePaused = !m_paused;
        if (!m_paused) {
            pause();
        }
        setMediaNotice(true);
    }
}

// One beat of the session. Nothing counts ticks: the time is computed anew from the clock and the
// step indices are remembered, so a late or an extra tick does no harm.
void PlayerModel::tick()
{
    if (!m_practice || m_loading) {
        return;
    }
    setElapsed(limitedPlayedTime());
    // Comes before the checkpoint and the step work, since finish clears the practice that they
    // read.
    if (remaining() <= 0) {
        finish(true);
        return;
    }
    saveCheckpoint(false);
    syncRenderer();

    const int index = currentStepIndex();
    if (index != m_chimedStep) {
        const int previous = m_chimedStep;
        // Remembered in quiet mode as well, so leaving it does not ring for a step that began
        // earlier.
        m_chimedStep = index;
        if (previous != -1 && !m_quiet && m_model.preferences().comfortNotOff(ComfortKey::stepChime)) {
            m_env.chime(StepChime::volumeForMaster(m_master));
        }
    }
    const auto& steps = m_practice->steps;
    // The size test covers a practice without steps, for which the index is 0. While quiet or
    // without a voice m_lastStep stays behind, so turning the voice on speaks the current step at
    // the next tick.
    if (!m_quiet && m_sessionVoice && index != m_lastStep && index < int(steps.size())) {
        // Set before speaking, so a step that fails is not tried again four times a second.
        m_lastStep = index;
        m_env.speech->stopNow();
        try {
            m_env.speech->speak(steps[std::size_t(index)].text, speechRate, float(unitValue(m_voiceVolume)));
        } catch (const VeskaError& error) {
            // No voice this step: the session goes on, the next step tries again.
            qCWarning(lcAudio) << "A step was not spoken:" << error.message();
        }
    }
    updateNowPlaying();
}

void PlayerModel::pause()
{
    if (!m_practice || m_paused) {
        return;
    }
    if (m_loading) {
        // Nothing plays yet; start honours the flag once the recording is there.
        setPaused(true);
        return;
    }
    // Closes the running stretch before the flag changes, as playedTime returns just the
    // accumulated value once paused: 30 plus 112.5 − 100 leaves 42.5.
    m_accumulated += uptime() - m_started;
    setElapsed(std::min(m_accumulated, double(m_practice->duration)));
    setPaused(true);
    runTimer();
    m_engine->pause();
    if (m_recording) {
        m_recording->pause();
    }
    m_env.speech->rest();
    syncRenderer();
    // Forced, since no tick follows during the pause and the last write may be up to two seconds
    // old.
    saveCheckpoint(true);
    updateNowPlaying();
}

void PlayerModel::resume()
{
    if (!m_practice || !m_paused) {
        return;
    }
    if (m_loading) {
        setPaused(false);
        return;
    }
    // Must come before the flag is cleared. playedTime counts from m_started at once, and the old
    // value would add the whole pause to the session.
    m_started = uptime();
    setPaused(false);
    runTimer();
    // Makes the next tick speak the current step again from its beginning, as the pause may have
    // cut it off.
    m_lastStep = -1;
    try {
        startEngineIfNeeded();
    } catch (const std::exception& error) {
        // A resume that cannot play answers the press each time, or it would fail in silence.
        reportSoundFailure(error, true);
        // Goes back through pause rather than setting the flag alone, so that timer, recording,
        // voice and checkpoint agree with it again.
        pause();
        updateNowPlaying();
        return;
    }
    playRecording();
    updateNowPlaying();
}

void PlayerModel::playRecording()
{
    if (!m_recording) {
        return;
    }
    try {
        m_recording->play();
    } catch (const VeskaError& error) {
        // A recording that will not play is dropped, so later resumes pass over it and soundLabel
        // no longer names it. The session itself goes on.
        m_recording->stop();
        m_recording.reset();
        setMediaProblem(QString::fromUtf8(recordingUnplayable) + QStringLiteral("\n\n") + error.message());
    }
}

// Ends sound and clock but leaves the practice, the elapsed time and the checkpoint as they are.
// finish and startLoaded deal with those.
void PlayerModel::stop()
{
    m_clockRunning = false;
    if (m_timer) {
        m_timer->stop();
    }
    m_engine->stop();
    if (m_recording) {
        m_recording->stop();
        m_recording.reset();
    }
    m_env.speech->rest();
    m_env.nowPlaying->clear();
}

// Ends the session, whether it ran out or was ended early. With `advance` the routine goes on to
// its next entry; without it the routine ends here.
void PlayerModel::finish(bool advance)
{
    if (!m_practice) {
        return;
    }
    // A session still waiting for its recording has not begun: nothing of it is recorded.
    const bool wasLoading = m_loading;
    m_loading = false;
    // Makes a start that still waits for its recording give up when it wakes.
    ++m_serial;
    // Must precede stop, which halts the clock: playedTime would then leave out the stretch since
    // the last resume.
    setElapsed(limitedPlayedTime());
    stop();
    // Copied because the practice is cleared below, while feedback and completion still need it.
    const Practice played = *m_practice;
    std::optional<RoutineQueue> queue = m_queue;
    // A session too short to record ends its checkpoint before anyone hears that it ended: Home reads
    // the checkpoint when the practice changes and would otherwise offer to continue it.
    if (!wasLoading && m_elapsed < minimumRecorded) {
        removeCheckpoint(m_model.root(), m_target);
    }
    setPractice(std::nullopt);
    setQueue(std::nullopt);
    // A notice still up belongs to this session: answering it later must not resume the next one.
    m_noticePaused = false;
    setMediaNotice(false);
    // With three entries, index 1 hands over to index 2, while index 2 is the last and ends the
    // routine. The quiet ending of sleep mode waits for that last entry.
    const bool handsOver = advance && queue && queue->index + 1 < qint64(queue->entries.size());
    setQuietComplete(m_sleepMode && !handsOver);

    const qint64 whole = qint64(std::min(m_elapsed, longestShown));
    // Fractions are cut: 125.9 seconds read "2 min 5 sec".
    setFeedback(played.title + QStringLiteral(" · ") + QString::number(whole / 60) + QStringLiteral(" min ") +
                QString::number(whole % 60) + QStringLiteral(" sec"));
    if (wasLoading) {
        return;
    }
    saveCompletion(played);
    if (advance) {
        continueRoutine(std::move(queue), m_target);
    }
}

void PlayerModel::saveCompletion(const Practice& played)
{
    if (m_elapsed < minimumRecorded) {
        removeCheckpoint(m_model.root(), m_target);
        return;
    }
    Payload payload;
    payload[PayloadKey::sessionId] = JSONValue(played.id);
    payload[PayloadKey::title] = JSONValue(played.title);
    // Rounded for display, while the next line compares the exact time: 599.6 of 600 seconds is
    // stored as 600 but not as completed.
    payload[PayloadKey::seconds] = JSONValue(std::round(m_elapsed));
    payload[PayloadKey::completed] = JSONValue(m_elapsed >= double(played.duration));
    payload[PayloadKey::date] = JSONValue(Codec::isoNow(m_model.clock()));
    // -1 means not rated and is stored as null, which keeps it apart from a rating of 0.
    payload[PayloadKey::before] = m_beforeRating >= 0 ? JSONValue(m_beforeRating) : JSONValue(nullptr);
    try {
        m_model.store().upsert(m_target, RecordKind::completion, payload, m_recordID, false);
    } catch (const std::exception& error) {
        // The checkpoint stays, so the session can still be continued and saved.
        m_model.setMessage(QStringLiteral("Could not save completion: ") + AppModel::sentenceFor(error));
        return;
    }
    // Set after the store has taken the record, so saveAfterRating has a stored completion to
    // rate.
    setLastCompletion(CompletionRecord{m_target, m_recordID, payload});
    // Removed after the write as well; the other order would lose the session if the write failed.
    removeCheckpoint(m_model.root(), m_target);
    Q_EMIT checkpointChanged();
    // After a change of profile the records on show belong to another scope, so there is nothing
    // to reload.
    if (m_target == m_model.scope()) {
        try {
            m_model.reloadRecords();
        } catch (const std::exception& error) {
            m_model.setMessage(QStringLiteral("Could not save completion: ") + AppModel::sentenceFor(error));
        }
    }
}

// ---- Sound ------------------------------------------------------------------------------------------

void PlayerModel::startEngineIfNeeded()
{
    // While paused nothing is to be heard: a level, a voice or a notice answer changed meanwhile waits
    // for resume, which makes the check again, so the device and its thread stay at rest until then.
    if (!m_loading && !m_paused) {
        m_engine->startIfNeeded(m_levels);
        if (m_engine->isRunning()) {
            m_soundFailure.clear(); // the device plays again: a later failure is news
        }
    }
    // Runs while paused too, so the renderer already holds the new settings when resume starts the
    // device.
    syncRenderer();
}

void PlayerModel::reportSoundFailure(const std::exception& error, bool always)
{
    // Every level change asks for the device again; a person told once that it fails is not told
    // again at each move of a slider, only when the failure changes or comes back after a recovery.
    const QString sentence = AppModel::sentenceFor(error);
    if (sentence == m_soundFailure && !always) {
        qCWarning(lcPlayer) << "The sound device still fails:" << sentence;
        return;
    }
    m_soundFailure = sentence;
    m_model.setMessage(sentence);
}

void PlayerModel::syncRenderer()
{
    double fade = 1.0;
    if (m_fadeSeconds > 0) {
        // Falls from 1 to 0 over the last m_fadeSeconds: with a fade of 30 and 12 seconds left it
        // is 0.4. A fade of 0 skips the division and leaves full volume to the end.
        fade = std::min(remaining() / m_fadeSeconds, 1.0);
    }
    RendererSettings settings;
    for (int i = 0; i < 6; ++i) {
        settings.levels[std::size_t(i)] = float(unitValue(m_levels[std::size_t(i)]));
    }
    settings.paused = m_paused;
    settings.master = float(unitValue(m_master));
    settings.fade = float(unitValue(fade));
    m_renderer.update(settings.levels, settings.paused, settings.master, settings.fade);
    m_sent = settings;
    if (m_recording) {
        // The recording follows fade and master but not the six layer levels: 0.4 × 0.6 plays it
        // at 0.24.
        m_recording->setVolume(settings.fade * settings.master);
    }
}

void PlayerModel::applyLevels()
{
    try {
        startEngineIfNeeded();
    } catch (const std::exception& error) {
        reportSoundFailure(error);
    }
    // Needed for the failure case: when the device throws, startEngineIfNeeded leaves before its
    // own call.
    syncRenderer();
}

void PlayerModel::registerRemoteCommands()
{
    // The media keys may arrive while anything else runs: each only queues its work on the main thread,
    // and the queued work is dropped with the player.
    const QPointer<PlayerModel> self(this);
    // Wraps a method in a handler that posts it to the player's event loop. The player is looked
    // up again when the work runs, as it may be gone by then.
    auto later = [self](void (PlayerModel::*work)()) {
        return [self, work] {
            if (self) {
                QTimer::singleShot(0, self.data(), [self, work] {
                    if (self) {
                        (self.data()->*work)();
                    }
                });
            }
        };
    };
    RemoteCommands commands;
    commands.play = later(&PlayerModel::resume);
    commands.pause = later(&PlayerModel::pause);
    commands.toggle = later(&PlayerModel::togglePause);
    commands.stop = later(&PlayerModel::remoteStop);
    m_env.nowPlaying->setCommands(std::move(commands));
}

void PlayerModel::togglePause()
{
    if (m_paused) {
        resume();
    } else {
        pause();
    }
}

void PlayerModel::remoteStop()
{
    // The stop key ends a whole routine, not just its entry. What was played is still recorded if
    // it is long enough.
    finish(false);
}

void PlayerModel::updateNowPlaying()
{
    if (!m_practice) {
        return;
    }
    NowPlayingInfo info;
    info.title = m_practice->title;
    info.duration = m_practice->duration;
    info.elapsed = m_elapsed;
    info.rate = m_paused ? 0 : 1;
    info.recordId = m_recordID;
    info.volume = m_master;
    m_env.nowPlaying->update(info);
}

// ---- Checkpoint ---------------------------------------------------------------------------------

void PlayerModel::saveCheckpoint(bool force)
{
    // Nothing is written while loading, so a session that has not begun does not replace the
    // checkpoint on disk.
    if (!m_practice || m_loading) {
        return;
    }
    // The throttle runs on the uptime: a wall clock set back would otherwise stop the writes for as long.
    const double now = uptime();
    // After a write at 100.0 a tick at 101.75 returns here and one at 102.0 writes.
    if (!force && m_checkpointAt && now - *m_checkpointAt < checkpointInterval) {
        return;
    }
    // Set before the write, so a failing one also waits out the interval instead of being tried at
    // each tick.
    m_checkpointAt = now;
    SessionCheckpoint checkpoint;
    checkpoint.schema = 1;
    checkpoint.scope = m_target;
    checkpoint.recordId = m_recordID;
    checkpoint.practice = *m_practice;
    checkpoint.elapsed = m_elapsed;
    checkpoint.levels = m_levels;
    checkpoint.master = m_master;
    checkpoint.voiceVolume = m_voiceVolume;
    checkpoint.fade = m_fadeSeconds;
    checkpoint.cycle = m_cycle;
    checkpoint.display = m_display;
    checkpoint.quiet = m_quiet;
    // Wall clock time, unlike the throttle: the uptime would mean nothing to a later run of the
    // application.
    checkpoint.savedAt = SessionCheckpoint::secondsSince1970(m_model.clock());
    checkpoint.queue = m_queue;
    checkpoint.voice = m_sessionVoice;
    checkpoint.sleep = m_sleepMode;
    if (m_beforeRating >= 0) {
        checkpoint.before = m_beforeRating;
    }
    try {
        m_env.writeCheckpoint(m_model.root(), checkpoint);
        m_recoveryFailed = false;
    } catch (const std::exception& error) {
        // Said once while the writes keep failing (a full disk): every checkpoint would bring the
        // alert back over the player, and "Finish" out of reach.
        if (!m_recoveryFailed) {
            m_recoveryFailed = true;
            m_model.setMessage(QString::fromUtf8(recoveryNotSaved));
        } else {
            qCWarning(lcPlayer) << "The checkpoint still cannot be written:" << AppModel::sentenceFor(error);
        }
    }
}

std::optional<SessionCheckpoint> PlayerModel::recoverableCheckpoint() const
{
    // While a practice is active the checkpoint is that session's own and is not offered.
    if (m_practice) {
        return std::nullopt;
    }
    std::vector<QString> ids;
    ids.reserve(m_model.records().size());
    for (const LocalRecord& record : m_model.records()) {
        ids.push_back(record.id);
    }
    return readResumableCheckpoint(m_model.root(), m_model.scope(), ids, m_model.clock());
}

void PlayerModel::discardCheckpoint()
{
    // Uses the current scope, as recoverableCheckpoint does, so what goes is what was offered.
    removeCheckpoint(m_model.root(), m_model.scope());
    Q_EMIT checkpointChanged();
}

// ---- Routines -----------------------------------------------------------------------------------------

QCoro::Task<void> PlayerModel::playRoutine(Payload payload)
{
    RoutineQueue queue = RoutineQueue::build(payload, m_model.practices());
    // Copied out before the queue is moved into start. front() needs an entry, so build must not
    // return an empty queue.
    Practice first = queue.entries.front().practice;
    co_await start(std::move(first), std::nullopt, std::nullopt, std::move(queue), false);
}

QCoro::Task<void> PlayerModel::startQueueEntry(RoutineStep entry, RoutineQueue queue)
{
    // Read before the queue is moved. With "ask" the next entry is loaded but waits, paused, for
    // the user.
    const bool ask = queue.transition == QStringLiteral("ask");
    try {
        co_await start(std::move(entry.practice), std::nullopt, std::nullopt, std::move(queue), ask);
    } catch (const std::exception& error) {
        m_model.setMessage(AppModel::sentenceFor(error));
    }
}

void PlayerModel::continueRoutine(std::optional<RoutineQueue> queue, const QString& scope)
{
    if (!queue || queue->index + 1 >= qint64(queue->entries.size())) {
        return;
    }
    if (m_model.scope() != scope) {
        return; // the profile changed during the entry
    }
    queue->index += 1;
    // Copied before the queue itself is moved into the queued call.
    RoutineStep entry = queue->entries[std::size_t(queue->index)];
    // After finish has returned and its changes are announced.
    QTimer::singleShot(0, this, [this, entry = std::move(entry), next = std::move(*queue)]() mutable {
        // Finished tasks are cleared before the next is added, so a long routine does not pile
        // them up.
        m_tasks.remove_if([](const QCoro::Task<void>& task) { return task.isReady(); });
        m_tasks.push_back(startQueueEntry(std::move(entry), std::move(next)));
    });
}

// ---- Records --------------------------------------------------------------------------------------

void PlayerModel::saveAfterRating(int rating)
{
    if (!m_lastCompletion) {
        return;
    }
    CompletionRecord record = *m_lastCompletion;
    try {
        // Rate the record as it stands now: the remembered payload may be stale (the observation editor
        // writes "helpfulness" meanwhile) and the record may have been deleted here or by a sync, which a
        // write of the old payload would silently undo.
        const RecordStore::Snapshot stored = m_model.store().records(record.scope);
        // Searched from the end, so the last record with the id counts.
        const auto now = std::find_if(stored->rbegin(), stored->rend(),
                                      [&](const LocalRecord& r) { return r.id == record.id; });
        if (now == stored->rend() || now->deleted || now->kind != RecordKind::completion) {
            m_model.setMessage(QStringLiteral("Session record unavailable."));
            return;
        }
        record.payload = now->payload;
        // Just this key changes; the rest of the stored payload is written back as found. A
        // negative rating clears it to null.
        record.payload[PayloadKey::after] = rating >= 0 ? JSONValue(rating) : JSONValue(nullptr);
        m_model.store().upsert(record.scope, RecordKind::completion, record.payload, record.id, false);
        // Worked out before the record is moved away on the next line.
        const bool current = record.scope == m_model.scope();
        setLastCompletion(std::move(record));
        if (current) {
            m_model.reloadRecords();
        }
    } catch (const std::exception& error) {
        m_model.setMessage(QStringLiteral("Could not save check-in: ") + AppModel::sentenceFor(error));
    }
}

void PlayerModel::saveMix(const QString& name)
{
    const QString trimmed = name.trimmed();
    // Counts graphemes, so an accented letter or a joined emoji is one character. 100 are
    // accepted, 101 refused.
    if (trimmed.isEmpty() || TextRules::graphemeCount(trimmed) > 100) {
        throw VeskaError("Enter a short mix name.");
    }
    JSONObject levels;
    for (int i = 0; i < 6; ++i) {
        levels[layerKeys()[i]] = JSONValue(roundedPercent(m_levels[std::size_t(i)]));
    }
    Payload payload;
    payload[PayloadKey::name] = JSONValue(trimmed);
    payload[PayloadKey::master] = JSONValue(roundedPercent(m_master));
    payload[PayloadKey::levels] = JSONValue(std::move(levels));
    m_model.save(RecordKind::preset, payload, AppModel::newID());
}

// Choice 0 turns the voice on, 1 adds a fallback sound, and another value leaves the session
// silent.
void PlayerModel::answerMediaNotice(int choice, bool dontAskAgain)
{
    if (dontAskAgain) {
        m_model.updatePreferences([](Preferences& preferences) {
            Payload comfort = preferences.comfortEntries();
            comfort[ComfortKey::mediaNotice] = JSONValue(false);
            preferences.comfort = std::move(comfort);
        });
        try {
            m_model.savePreferences();
        } catch (const std::exception& error) {
            // Not asking again is a convenience; the answer itself still counts.
            qCWarning(lcPlayer) << "Not asking again could not be stored:" << AppModel::sentenceFor(error);
        }
    }
    if (choice == 0) {
        setSessionVoice(true);
        m_lastStep = -1;
    } else if (choice == 1) {
        useFallbackSound();
    }
    // Closing the notice resumes a session it had paused, and resume checks the device itself.
    // Without an open notice the check is made here.
    if (m_mediaNotice) {
        setMediaNotice(false);
    } else {
        try {
            startEngineIfNeeded();
        } catch (const std::exception& error) {
            reportSoundFailure(error);
        }
        syncRenderer();
    }
}

void PlayerModel::useFallbackSound()
{
    if (!m_practice) {
        return;
    }
    static const QStringList oceanMethods = {QStringLiteral("imagery"), QStringLiteral("quiet"),
                                             QStringLiteral("sound"), QStringLiteral("breathing")};
    static const QStringList bowlMethods = {QStringLiteral("tradition"), QStringLiteral("mindfulness")};
    const QString& method = m_practice->method;
    // The practice's method picks the layer: 1 for the first list, 2 for the second, 0 for the
    // rest.
    const int layer = oceanMethods.contains(method) ? 1 : bowlMethods.contains(method) ? 2 : 0;
    setLevel(layer, fallbackLevel);
    // With the master at 0 the new layer would stay silent, so it is raised. The negated test also
    // catches NaN, and a master above 0 is kept.
    if (!(m_master > 0)) {
        setMaster(defaultMaster);
    }
    try {
        startEngineIfNeeded();
    } catch (const std::exception& error) {
        reportSoundFailure(error);
    }
    syncRenderer();
}

// ---- Queries ----------------------------------------------------------------------------------------

double PlayerModel::remaining() const
{
    if (!m_practice) {
        return 0;
    }
    const double left = double(m_practice->duration) - m_elapsed;
    // A NaN would fail tick's test for the end each time and the session would not stop; as 0 it
    // ends.
    return std::isnan(left) ? 0.0 : std::max(left, 0.0);
}

QString PlayerModel::remainingText() const
{
    // Minutes are not folded into hours: 7200 seconds read "120:00", and 59.9 reads "00:59".
    const qint64 whole = qint64(std::min(remaining(), longestShown));
    return QString::asprintf("%02lld:%02lld", static_cast<long long>(whole / 60),
                             static_cast<long long>(whole % 60));
}

int PlayerModel::currentStepIndex() const
{
    if (!m_practice) {
        return 0;
    }
    const auto& steps = m_practice->steps;
    // Searched from the back for the latest step already reached, which counts on steps in order
    // of time. With steps at 0, 30 and 90, 45 seconds give index 1. Before the first step, or
    // without steps, the result is 0, so callers check the size before indexing.
    for (std::size_t i = steps.size(); i > 0; --i) {
        if (double(steps[i - 1].at) <= m_elapsed) {
            return int(i - 1);
        }
    }
    return 0;
}

QString PlayerModel::currentStepText() const
{
    if (!m_practice) {
        return QString();
    }
    const auto& steps = m_practice->steps;
    // The same search as currentStepIndex, except that before the first step the text is empty,
    // where the index would name step 0.
    for (std::size_t i = steps.size(); i > 0; --i) {
        if (double(steps[i - 1].at) <= m_elapsed) {
            return steps[i - 1].text;
        }
    }
    return QString();
}

QString PlayerModel::soundLabel() const
{
    if (!m_practice) {
        return QString();
    }
    const QString voice = m_sessionVoice ? QStringLiteral(" + voice") : QString();
    // What is heard foremost names the label: a recording, then the loudest layer, then the voice
    // alone. The last two texts tell a practice that has no audio from one whose sound is turned
    // down.
    if (m_recording) {
        const bool ambience = m_practice->audioRole && *m_practice->audioRole == QStringLiteral("ambience");
        return (ambience ? QStringLiteral("♪ Ambient recording") : QStringLiteral("♪ Guided recording")) +
               voice;
    }
    int loudest = 0;
    for (int i = 1; i < 6; ++i) {
        // The strict comparison lets the first of equal layers win: 0.3 on layers 1 and 3 names
        // layer 1.
        if (m_levels[std::size_t(i)] > m_levels[std::size_t(loudest)]) {
            loudest = i;
        }
    }
    if (m_levels[std::size_t(loudest)] > 0) {
        return QStringLiteral("♪ ") + layerName(layerKeys()[loudest]) + voice;
    }
    if (m_sessionVoice) {
        return QStringLiteral("♪ Voice guidance");
    }
    if (hasNoAudio(*m_practice)) {
        return QStringLiteral("No audio added for this practice yet");
    }
    return QStringLiteral("Sound is off");
}

bool PlayerModel::comfortFlag(const QString& key) const
{
    return m_model.preferences().comfortOn(key);
}

bool PlayerModel::hasNoAudio(const Practice& practice)
{
    // An empty id counts as no recording, just as loadRecording treats it.
    const bool noAsset = !practice.audioAsset || practice.audioAsset->isEmpty();
    return noAsset && (practice.sound.isEmpty() || practice.sound == QStringLiteral("none"));
}

QString PlayerModel::layerName(const QString& key)
{
    static const std::map<QString, QString> names = {
        {QStringLiteral("rain"), QStringLiteral("Soft rain")},
        {QStringLiteral("ocean"), QStringLiteral("Ocean texture")},
        {QStringLiteral("bowl"), QStringLiteral("Singing bowl")},
        {QStringLiteral("binaural"), QStringLiteral("6 Hz binaural beat")},
        {QStringLiteral("tone432"), QStringLiteral("432 Hz tone")},
        {QStringLiteral("tone528"), QStringLiteral("528 Hz tone")},
    };
    const auto it = names.find(key);
    // A key without a name is shown as it is.
    return it == names.end() ? key : it->second;
}

const QStringList& PlayerModel::layerKeys()
{
    // The order gives each index of m_levels its meaning, and the loops over 0...5 need six
    // entries.
    return soundLayers;
}

} // namespace veska
