#pragma once

#include "core/Catalog.h"
#include "core/JSONValue.h"
#include "core/RoutineQueue.h"
#include "core/SessionCheckpoint.h"
#include "session/PlayerEnvironment.h"
#include "session/SessionPlan.h"
#include "session/SynthRenderer.h"

#include <QCoro/QCoroTask>
#include <QObject>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <list>
#include <memory>
#include <optional>
#include <vector>

class QTimer;

namespace veska {

class AppModel;
class RecordingPlayer;
class RecordingPlayerFactory;
class SpeechSynthesiser;

using OptionalPractice = std::optional<Practice>;
using OptionalQueue = std::optional<RoutineQueue>;
using OptionalText = std::optional<QString>;
using LevelList = std::vector<double>;

/// The completion record the last finish saved: its profile, id and payload.
struct CompletionRecord {
    QString scope;
    QString id;
    Payload payload;
};
using OptionalCompletion = std::optional<CompletionRecord>;

/// What the synthesiser was last told (levels held within 0...1, the fade of the moment).
struct RendererSettings {
    SynthRenderer::Levels levels{};
    bool paused = false;
    float master = 0.6f;
    float fade = 1.0f;
};

/// Runs one practice session at a time: its clock, spoken steps, step chime, background layers,
/// optional looping recording, fade-out, resumable checkpoint and completion record. One per process,
/// on the main thread, holding the one `AppModel`.
///
/// A session is idle (no practice), loading (practice set while `start` waits for the recording; the
/// clock does not run), running or paused.
class PlayerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(veska::OptionalQueue queue READ queue NOTIFY queueChanged)
    Q_PROPERTY(bool sessionVoice READ sessionVoice WRITE setSessionVoice NOTIFY sessionVoiceChanged)
    Q_PROPERTY(bool sleepMode READ sleepMode NOTIFY sleepModeChanged)
    Q_PROPERTY(bool quietComplete READ quietComplete WRITE setQuietComplete NOTIFY quietCompleteChanged)
    Q_PROPERTY(int beforeRating READ beforeRating WRITE setBeforeRating NOTIFY beforeRatingChanged)
    Q_PROPERTY(bool mediaNotice READ mediaNotice WRITE setMediaNotice NOTIFY mediaNoticeChanged)
    Q_PROPERTY(
        veska::OptionalText mediaProblem READ mediaProblem WRITE setMediaProblem NOTIFY mediaProblemChanged)
    Q_PROPERTY(veska::OptionalPractice practice READ practice NOTIFY practiceChanged)
    Q_PROPERTY(bool paused READ paused NOTIFY pausedChanged)
    Q_PROPERTY(double elapsed READ elapsed NOTIFY elapsedChanged)
    Q_PROPERTY(veska::LevelList levels READ levels WRITE setLevels NOTIFY levelsChanged)
    Q_PROPERTY(double master READ master WRITE setMaster NOTIFY masterChanged)
    Q_PROPERTY(double voiceVolume READ voiceVolume WRITE setVoiceVolume NOTIFY voiceVolumeChanged)
    Q_PROPERTY(double fadeSeconds READ fadeSeconds WRITE setFadeSeconds NOTIFY fadeSecondsChanged)
    Q_PROPERTY(double cycle READ cycle NOTIFY cycleChanged)
    Q_PROPERTY(QString pattern READ pattern WRITE setPattern NOTIFY patternChanged)
    Q_PROPERTY(veska::OptionalCompletion lastCompletion READ lastCompletion NOTIFY lastCompletionChanged)
    Q_PROPERTY(int afterRating READ afterRating WRITE setAfterRating NOTIFY afterRatingChanged)
    Q_PROPERTY(QString display READ display WRITE setDisplay NOTIFY displayChanged)
    Q_PROPERTY(bool quiet READ quiet WRITE setQuiet NOTIFY quietChanged)
    Q_PROPERTY(QString feedback READ feedback NOTIFY feedbackChanged)

public:
    /// Nothing is started, played or written; empty members of `environment` take the real ones.
    explicit PlayerModel(AppModel& model, PlayerEnvironment environment = {}, QObject* parent = nullptr);
    ~PlayerModel() override;

    // ---- Published state ------------------------------------------------------------------------
    const OptionalQueue& queue() const { return m_queue; }
    bool sessionVoice() const { return m_sessionVoice; }
    bool sleepMode() const { return m_sleepMode; }
    bool quietComplete() const { return m_quietComplete; }
    /// Stress rating 0-10 given before or during the session; -1 for none.
    int beforeRating() const { return m_beforeRating; }
    /// The person is being asked to choose voice guidance or a sound.
    bool mediaNotice() const { return m_mediaNotice; }
    /// Why the practice's recording did not play.
    const OptionalText& mediaProblem() const { return m_mediaProblem; }
    const OptionalPractice& practice() const { return m_practice; }
    bool paused() const { return m_paused; }
    double elapsed() const { return m_elapsed; }
    /// Always six levels, in the order of `layerKeys()`.
    const LevelList& levels() const { return m_levels; }
    double master() const { return m_master; }
    double voiceVolume() const { return m_voiceVolume; }
    double fadeSeconds() const { return m_fadeSeconds; }
    double cycle() const { return m_cycle; }
    QString pattern() const { return m_pattern; }
    const OptionalCompletion& lastCompletion() const { return m_lastCompletion; }
    int afterRating() const { return m_afterRating; }
    QString display() const { return m_display; }
    bool quiet() const { return m_quiet; }
    /// The line shown after a finish: title · m min s sec.
    QString feedback() const { return m_feedback; }

    // Settings the screens assign. Levels, master and voice take effect through `applyLevels`.
    void setSessionVoice(bool on);
    void setQuietComplete(bool on);
    void setBeforeRating(int rating);
    /// Setting it false resumes a session that the notice paused.
    void setMediaNotice(bool on);
    void setMediaProblem(const OptionalText& problem);
    /// Six values; a shorter or longer list is padded with 0 or cut.
    void setLevels(const LevelList& levels);
    void setLevel(int index, double level);
    void setMaster(double master);
    void setVoiceVolume(double volume);
    void setFadeSeconds(double seconds);
    /// Also sets `cycle` to the pattern's length and stores the pattern for later sessions.
    void setPattern(const QString& pattern);
    void setAfterRating(int rating);
    void setDisplay(const QString& display);
    void setQuiet(bool on);

    // ---- Session ----------------------------------------------------------------------------------
    /// Loads and starts a practice, from a saved mix, a checkpoint (then always paused) or a routine
    /// queue. Throws `VeskaError` "Finish the active practice first." while a practice is loaded, and
    /// the device's sentence when the synthesiser cannot start (the session is then unloaded). Returns
    /// without an error when the session was finished while its recording was loading.
    QCoro::Task<void> start(Practice practice, std::optional<Payload> mix = std::nullopt,
                            std::optional<SessionCheckpoint> checkpoint = std::nullopt,
                            std::optional<RoutineQueue> queue = std::nullopt, bool startPaused = false);
    void pause();
    void resume();
    /// Ends the session; `advance` is true only at the natural end (a routine then goes on).
    /// Saves the completion record when 5 s or more were played.
    void finish(bool advance);
    /// One step of the session clock (the timer calls it every 0.25 s).
    void tick();

    /// What the sound panel and the mixer call after changing levels, master or voice guidance.
    void applyLevels();
    /// Hands the levels, pause and fade of the moment to the synthesiser and the recording.
    void syncRenderer();

    // ---- Checkpoint -------------------------------------------------------------------------------
    /// Writes the checkpoint; unforced, at most every 2 s of uptime. Never throws: a failure becomes
    /// the model's message.
    void saveCheckpoint(bool force);
    /// The current profile's checkpoint when it may be continued and no practice is loaded.
    std::optional<SessionCheckpoint> recoverableCheckpoint() const;
    /// Removes the current profile's checkpoint (a missing file is fine) and emits checkpointChanged.
    void discardCheckpoint();

    // ---- Routines ---------------------------------------------------------------------------------
    /// Builds the routine's queue and starts its first entry; the builder's and start's errors pass on.
    QCoro::Task<void> playRoutine(Payload payload);
    /// Starts the entry that `queue.index` names (paused for the transition "ask"); a failure becomes
    /// the model's message and ends the routine.
    QCoro::Task<void> startQueueEntry(RoutineStep entry, RoutineQueue queue);

    // ---- Records ----------------------------------------------------------------------------------
    /// Adds the after-session rating (below 0: none) to the last completion record.
    void saveAfterRating(int rating);
    /// Saves the current master and levels as a "preset" record; throws `VeskaError`.
    void saveMix(const QString& name);
    /// 0 voice guidance, 1 a background sound, anything else neither; then the notice closes.
    void answerMediaNotice(int choice, bool dontAskAgain);
    /// Raises the layer that suits the practice's method to 0.3 and starts the synthesiser.
    void useFallbackSound();

    // ---- Queries for the screens ------------------------------------------------------------------
    double remaining() const;
    /// "%02d:%02d" of the remaining whole minutes and seconds.
    QString remainingText() const;
    QString currentStepText() const;
    int currentStepIndex() const;
    /// One line telling what is audible.
    QString soundLabel() const;
    bool comfortFlag(const QString& key) const;
    /// A recording is loaded for this session.
    bool hasRecording() const { return m_recording != nullptr; }
    /// The session clock is running (a timer exists): false while idle and while loading.
    bool clockRunning() const { return m_clockRunning; }
    /// The clock's timer is counting: while a session plays, never while it is paused.
    bool clockTimerActive() const;
    /// What the synthesiser was last told.
    const RendererSettings& rendererSettings() const { return m_sent; }
    SynthRenderer& renderer() { return m_renderer; }
    const SynthEngine& engine() const { return *m_engine; }

    static bool hasNoAudio(const Practice& practice);
    static QString layerName(const QString& key);
    static const QStringList& layerKeys();

Q_SIGNALS:
    void queueChanged();
    void sessionVoiceChanged();
    void sleepModeChanged();
    void quietCompleteChanged();
    void beforeRatingChanged();
    void mediaNoticeChanged();
    void mediaProblemChanged();
    void practiceChanged();
    void pausedChanged();
    void elapsedChanged();
    void levelsChanged();
    void masterChanged();
    void voiceVolumeChanged();
    void fadeSecondsChanged();
    void cycleChanged();
    void patternChanged();
    void lastCompletionChanged();
    void afterRatingChanged();
    void displayChanged();
    void quietChanged();
    void feedbackChanged();
    /// The current profile's checkpoint was discarded: ask `recoverableCheckpoint` again.
    void checkpointChanged();

private:
    void setQueue(OptionalQueue queue);
    void setSleepMode(bool on);
    void setPractice(OptionalPractice practice);
    void setPaused(bool on);
    void setElapsed(double seconds);
    void setCycle(double seconds);
    void setLastCompletion(OptionalCompletion record);
    void setFeedback(const QString& text);

    double uptime() const;
    double playedTime() const;
    double limitedPlayedTime() const;
    void startEngineIfNeeded();
    /// Puts a sound device failure into the model's message, unless the same one was told already
    /// (`always`: an explicit press that failed).
    void reportSoundFailure(const std::exception& error, bool always = false);
    void stop();
    void startClock();
    void runTimer();
    // The steps of `start`: apply the plan (gives the session's serial), load the recording (false when
    // the session was finished or replaced meanwhile), start sound and clock (false when the first tick
    // already ended it), and the notice of a practice with nothing to hear.
    std::uint64_t applyPlan(const SessionPlan& plan);
    QCoro::Task<bool> loadRecording(std::uint64_t serial);
    bool startLoaded(std::uint64_t serial);
    void offerMediaNotice();
    void updateNowPlaying();
    void registerRemoteCommands();
    void togglePause();
    void remoteStop();
    void saveCompletion(const Practice& played);
    void continueRoutine(std::optional<RoutineQueue> queue, const QString& scope);
    void playRecording();

    AppModel& m_model;
    PlayerEnvironment m_env;

    OptionalQueue m_queue;
    bool m_sessionVoice = false;
    bool m_sleepMode = false;
    bool m_quietComplete = false;
    int m_beforeRating = -1;
    bool m_mediaNotice = false;
    OptionalText m_mediaProblem;
    OptionalPractice m_practice;
    bool m_paused = false;
    double m_elapsed = 0;
    LevelList m_levels = LevelList(6, 0.0);
    double m_master = 0.6;
    double m_voiceVolume = 0.7;
    double m_fadeSeconds = 10;
    double m_cycle = 10;
    QString m_pattern;
    OptionalCompletion m_lastCompletion;
    int m_afterRating = -1;
    QString m_display = QStringLiteral("Circle");
    bool m_quiet = false;
    QString m_feedback;

    SynthRenderer m_renderer;
    std::unique_ptr<SynthEngine> m_engine;
    std::unique_ptr<RecordingPlayer> m_recording;
    QTimer* m_timer = nullptr;
    bool m_clockRunning = false;
    bool m_loading = false;
    double m_started = 0;
    double m_accumulated = 0;
    QString m_target;
    QString m_recordID;
    int m_lastStep = -1;
    int m_chimedStep = -1;
    bool m_noticePaused = false;
    // Uptime of the last checkpoint write attempt; unset until the first one.
    std::optional<double> m_checkpointAt;
    // What the person was last told about the sound device or the checkpoint writes, so neither
    // failure is told again until it changes.
    QString m_soundFailure;
    bool m_recoveryFailed = false;
    // Counts starts and finishes, so that a start resuming after its wait sees whether it is still
    // the current one.
    std::uint64_t m_serial = 0;
    RendererSettings m_sent;
    // Routine entries started after a finish, kept alive until they end.
    std::list<QCoro::Task<void>> m_tasks;
};

} // namespace veska
