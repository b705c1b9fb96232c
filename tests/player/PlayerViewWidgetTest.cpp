/*
 * Runs the whole player screen against a player and model from the fixture, and reads back what
 * its widgets show. The tests follow a session: the live face while it runs, the end face with its
 * check-in, and the notice and alert that can come up over either. Actions go through the buttons
 * a user would press, or through the player to show that the view follows it. The view can be
 * destroyed and opened again while the player and the model keep their state, and several tests
 * depend on that. Time in the session moves only through play(), so exact times can be expected.
 */
#include "PlayerWidgetFixture.h"

#include "design/BoxBreathView.h"
#include "design/Card.h"
#include "design/ChipToggle.h"
#include "design/Eyebrow.h"
#include "design/IconBadge.h"
#include "design/IconChip.h"
#include "design/IconTile.h"
#include "design/RoundIcon.h"
#include "design/WeatherPicker.h"
#include "design/logic/Look.h"
#include "player/AudioNotice.h"
#include "player/BreathFigure.h"
#include "player/QuietEnding.h"
#include "player/logic/PlayerPresenter.h"
#include "records/EntryView.h"

#include <QAbstractButton>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>

#include <cmath>
#include <limits>

namespace veska::test {
namespace {

// What the sound chip's painted face says.
QString chipLabel(const PlayerView& view)
{
    // Read from the painted text, because the chip's accessible name has another wording that ends
    // in "Sound options".
    return view.soundChipText();
}

using LiveFace = PlayerViewFixture;

// Before a session starts the view already shows the end face, with no title. Starting swaps the
// two faces without building a new view.
TEST_F(LiveFace, ShowsThePracticeWithItsSubtitleAndTheBoxForBoxBreathing)
{
    PlayerView& v = open();
    EXPECT_EQ(v.completionContent()->isVisible(), true);
    EXPECT_TRUE(v.titleLabel()->text().isEmpty());

    // Set before the session starts, so the box is expected from the first figure on.
    player->setPattern(QStringLiteral("box"));
    ASSERT_EQ(start(breathing()), std::nullopt);
    EXPECT_TRUE(v.liveContent()->isVisible());
    EXPECT_FALSE(v.completionContent()->isVisible());
    EXPECT_EQ(v.titleLabel()->text(), QStringLiteral("Square breath"));
    EXPECT_EQ(v.subtitleLabel()->eyebrowText(), Look::methodLabel("breathing") + QStringLiteral(" · 5 min"));
    EXPECT_EQ(v.soundChip()->accessibleName(), player->soundLabel() + QStringLiteral(". Sound options"));
    EXPECT_FALSE(v.routineChip()->isVisible());
    EXPECT_FALSE(v.eyesOpenChip()->isVisible());

    for (const char* display : {"Circle", "Static"}) {
        SCOPED_TRACE(display);
        // Changed while the session runs: the figure has to follow the display setting without a
        // restart.
        player->setDisplay(QString::fromLatin1(display));
        EXPECT_TRUE(v.breathFigure()->box()->isVisible());
    }
    player->setDisplay(QStringLiteral("Text"));
    EXPECT_FALSE(v.breathFigure()->box()->isVisible());
    EXPECT_EQ(v.breathFigure()->figure().centre, PlayerPresenter::Centre::Nothing);
    // With nothing drawn, the figure must still have something to tell a screen reader.
    EXPECT_FALSE(v.breathFigure()->accessibleName().isEmpty());
}

// Runs two practices in one view, so a subtitle left over from the first would be caught by the
// second.
TEST_F(LiveFace, SubtitleMinutesFollowTheLoadedPractice)
{
    PlayerView& v = open();
    const struct {
        qint64 duration;
        const char* minutes;
    } cases[] = {{45, " · 1 min"}, {150, " · 2 min"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.duration);
        ASSERT_EQ(start(breathing(QStringLiteral("Short"), c.duration)), std::nullopt);
        EXPECT_EQ(v.subtitleLabel()->eyebrowText(),
                  Look::methodLabel("breathing") + QString::fromUtf8(c.minutes));
        // Ending the session must clear the title and hide the subtitle before the next practice
        // is loaded.
        player->finish(false);
        EXPECT_TRUE(v.titleLabel()->text().isEmpty());
        EXPECT_FALSE(v.subtitleLabel()->isVisible());
    }
}

// The stored value has to be the JSON boolean. The string "true" is another type and must not turn
// the chip on.
TEST_F(LiveFace, EyesOpenChipShowsOnlyForAJsonTrueComfortEntry)
{
    PlayerView& v = open();
    ASSERT_EQ(start(breathing()), std::nullopt);
    comfort(ComfortKey::eyesOpen, JSONValue("true"));
    EXPECT_FALSE(v.eyesOpenChip()->isVisible());
    comfort(ComfortKey::eyesOpen, JSONValue(true));
    EXPECT_TRUE(v.eyesOpenChip()->isVisible());
    EXPECT_EQ(v.eyesOpenChip()->label(), QStringLiteral("Eyes open is fine"));
}

// Ticks come often, so the view updates its widgets instead of replacing them. A new widget for
// each tick would lose the focus and any running animation.
TEST_F(LiveFace, EachTickUpdatesTheSameWidgetsInPlace)
{
    PlayerView& v = open();
    ASSERT_EQ(start(breathing()), std::nullopt);
    // Both pointers are kept from before the first tick and compared afterwards.
    QLabel* timer = v.timerLabel();
    BreathFigure* figure = v.breathFigure();
    play(10);
    EXPECT_EQ(v.timerLabel(), timer);
    EXPECT_EQ(v.breathFigure(), figure);
    // 300 - 10 = 290 seconds, shown as 04:50.
    EXPECT_EQ(timer->text(), QStringLiteral("04:50"));
    EXPECT_EQ(v.endTimeLabel()->text(),
              PlayerPresenter::endTime(player->remaining(), QDateTime::currentDateTime()));
    EXPECT_NEAR(figure->figure().arc, 10.0 / 300, 1e-9);
    EXPECT_EQ(v.playPauseButton()->accessibleName(), QStringLiteral("Pause"));

    // One click has to reach the player, the end time, the figure and the button's own name; the
    // checks below cover each of these.
    v.playPauseButton()->click();
    EXPECT_TRUE(player->paused());
    EXPECT_EQ(v.endTimeLabel()->text(), QStringLiteral("Paused"));
    EXPECT_EQ(figure->figure().caption, QStringLiteral("Paused"));
    EXPECT_EQ(figure->accessibleName(), QStringLiteral("Paused"));
    EXPECT_EQ(v.playPauseButton()->accessibleName(), QStringLiteral("Resume"));
    v.playPauseButton()->click();
    EXPECT_FALSE(player->paused());
}

// The practice has three steps and the second starts at 60 seconds, so after 12 seconds the wait
// shows 48.
TEST_F(LiveFace, StepCardCountsFromTwoStepsAndQuietViewHidesIt)
{
    PlayerView& v = open();
    ASSERT_EQ(start(breathing()), std::nullopt);
    play(12);
    EXPECT_EQ(v.stepCounterLabel()->text(), QStringLiteral("1 / 3"));
    EXPECT_EQ(v.untilNextLabel()->text(), QStringLiteral("00:48"));
    EXPECT_TRUE(v.stepDots()->isVisible());
    EXPECT_EQ(v.stepTextLabel()->text(), QStringLiteral("Settle into your seat"));
    // This brings the session to 192 seconds, which is in the last step, and the wait disappears.
    play(180);
    EXPECT_EQ(v.stepCounterLabel()->text(), QStringLiteral("3 / 3"));
    EXPECT_FALSE(v.untilNextLabel()->isVisible());

    // Quiet view hides the whole card and a second click brings it back, so the choice is a toggle
    // kept by the player.
    v.quietChip()->click();
    EXPECT_TRUE(player->quiet());
    EXPECT_TRUE(v.quietChip()->isOn());
    EXPECT_FALSE(v.stepCard()->isVisible());
    v.quietChip()->click();
    EXPECT_TRUE(v.stepCard()->isVisible());
    player->finish(false);

    Practice one = breathing();
    // A single step shows neither counter, dots nor wait, the same limit of two steps that
    // PlayerPresenter sets.
    one.steps = {{0, QStringLiteral("Only this")}};
    ASSERT_EQ(start(one), std::nullopt);
    EXPECT_FALSE(v.stepCounterLabel()->isVisible());
    EXPECT_FALSE(v.stepDots()->isVisible());
    EXPECT_FALSE(v.untilNextLabel()->isVisible());
}

// Toggles the voice for this session and follows the chip, which has no layer or recording to show
// instead.
TEST_F(LiveFace, VoiceTogglesGuidanceAndTheChipSaysSo)
{
    // A practice without sound would otherwise open the audio notice and pause the session.
    comfort(ComfortKey::mediaNotice, JSONValue(false));
    PlayerView& v = open();
    Practice silent = breathing();
    silent.sound.clear();
    ASSERT_EQ(start(silent), std::nullopt);
    EXPECT_EQ(chipLabel(v), QStringLiteral("No audio"));
    v.voiceButton()->click();
    EXPECT_TRUE(player->sessionVoice());
    EXPECT_EQ(chipLabel(v), QStringLiteral("Voice"));
    v.voiceButton()->click();
    EXPECT_FALSE(player->sessionVoice());
    EXPECT_EQ(chipLabel(v), QStringLiteral("No audio"));
}

// Finish ends the whole routine, not just the current entry. Even with "auto", the second entry
// must not start.
TEST_F(LiveFace, FinishInTheFirstRoutineEntryShowsTheEndAndStartsNoOther)
{
    comfort(ComfortKey::mediaNotice, JSONValue(false));
    PlayerView& v = open();
    // waitFor runs the event loop until the coroutine is done, so the first entry has started when
    // the checks begin.
    ASSERT_EQ(QCoro::waitFor(outcomeOf(player->playRoutine(routinePayload(QStringLiteral("auto"))))),
              std::nullopt);
    settle();
    EXPECT_TRUE(v.routineChip()->isVisible());
    EXPECT_EQ(v.routineChip()->label(), QStringLiteral("Evening · 1/2"));
    v.finishButton()->click();
    // Gives a wrongly queued second entry the chance to start before the checks.
    settle(20);
    EXPECT_FALSE(player->practice().has_value());
    EXPECT_TRUE(v.completionContent()->isVisible());
    EXPECT_FALSE(v.liveContent()->isVisible());
}

// Moving to the next entry must keep the live face and what the user had open in it, including a
// mix name that is not yet saved.
TEST_F(LiveFace, AnAskRoutineBringsTheLiveFaceBackWithTheMixerAsLeft)
{
    comfort(ComfortKey::mediaNotice, JSONValue(false));
    PlayerView& v = open();
    ASSERT_EQ(QCoro::waitFor(outcomeOf(player->playRoutine(routinePayload(QStringLiteral("ask"))))),
              std::nullopt);
    settle();
    // Kept to show below that the next entry uses this same widget.
    QWidget* live = v.liveContent();
    v.mixerChip()->click();
    v.setMixName(QStringLiteral("Late"));
    EXPECT_TRUE(v.soundPanel()->isVisible());
    // A quarter of a second past the entry's length, so the first entry ends by itself instead of
    // being finished by hand.
    play(double(player->practice()->duration) + 0.25);
    settle();
    ASSERT_TRUE(player->practice().has_value());
    EXPECT_EQ(player->queue()->index, 1);
    EXPECT_EQ(v.liveContent(), live);
    EXPECT_TRUE(live->isVisible());
    EXPECT_TRUE(v.mixer());
    EXPECT_TRUE(v.mixerChip()->isOn());
    EXPECT_TRUE(v.soundPanel()->isVisible());
    EXPECT_EQ(v.mixName(), QStringLiteral("Late"));
    EXPECT_EQ(v.routineChip()->label(), QStringLiteral("Evening · 2/2"));
}

// In an audio practice the sound panel belongs to the face, so it shows although the mixer flag is
// off. The caption is the action word, not a breath phase.
TEST_F(LiveFace, AnAudioPracticeShowsTheSoundPanelWithTheMixerOff)
{
    comfort(ComfortKey::mediaNotice, JSONValue(false));
    PlayerView& v = open();
    Practice audio = breathing();
    audio.mode = QStringLiteral("audio");
    ASSERT_EQ(start(audio), std::nullopt);
    EXPECT_FALSE(v.mixer());
    EXPECT_TRUE(v.soundPanel()->isVisible());
    EXPECT_EQ(v.breathFigure()->figure().caption, Look::verb(audio));
}

// Feeds the view input it cannot draw sensibly: no length, no steps, an unknown pattern, NaN
// levels and markup in texts. The face must still draw, and drawing must not move the session.
TEST_F(LiveFace, BadPracticesAndValuesStillDrawAndChangeNothing)
{
    comfort(ComfortKey::mediaNotice, JSONValue(false));
    PlayerView& v = open();
    // A practice of no length ends at its first tick; the end face draws.
    ASSERT_EQ(start(breathing(QStringLiteral("Instant"), 0)), std::nullopt);
    EXPECT_TRUE(v.completionContent()->isVisible());
    EXPECT_FALSE(v.grab().isNull());

    // The tags have to appear as typed. Read as rich text they would vanish and change how the
    // title looks.
    Practice odd = breathing(QStringLiteral("<b>Odd</b>"), 1);
    odd.steps.clear();
    player->setPattern(QStringLiteral("no-such-pattern"));
    ASSERT_EQ(start(odd), std::nullopt);
    player->setLevels({std::nan(""), std::nan(""), 0, 0, 0, 0});
    player->setMediaProblem(QStringLiteral("<img src=x><b>broken</b>"));
    settle();
    // Read after settle(), so the comparison at the end covers only the drawing and the reading in
    // between.
    const double elapsed = player->elapsed();
    EXPECT_FALSE(v.grab().isNull());
    EXPECT_EQ(v.titleLabel()->textFormat(), Qt::PlainText);
    EXPECT_EQ(v.titleLabel()->text(), QStringLiteral("<b>Odd</b>"));
    EXPECT_FALSE(v.stepCounterLabel()->isVisible());
    EXPECT_FALSE(v.stepDots()->isVisible());
    EXPECT_TRUE(std::isfinite(v.breathFigure()->figure().arc));
    EXPECT_FALSE(v.breathFigure()->figure().caption.isEmpty());
    ASSERT_NE(v.recordingAlert(), nullptr);
    // Stays false both when no label carries the text and when the label would render it as rich
    // text.
    bool shownPlain = false;
    for (const QLabel* label : v.recordingAlert()->findChildren<QLabel*>()) {
        if (label->text() == QStringLiteral("<img src=x><b>broken</b>")) {
            shownPlain = label->textFormat() == Qt::PlainText;
        }
    }
    EXPECT_TRUE(shownPlain);
    EXPECT_EQ(player->elapsed(), elapsed);
    EXPECT_TRUE(player->practice().has_value());
}

// Walks both faces and demands a name for each visible button. The counts guard against a walk
// that finds nothing and so passes.
TEST_F(LiveFace, EveryControlOfBothFacesHasAName)
{
    // Turns the optional chip on, so it is among the buttons checked.
    comfort(ComfortKey::eyesOpen, JSONValue(true));
    PlayerView& v = open();
    ASSERT_EQ(QCoro::waitFor(outcomeOf(player->playRoutine(routinePayload(QStringLiteral("ask"))))),
              std::nullopt);
    settle();
    play(8);
    // Uses EXPECT only, because a lambda that returns a value cannot hold a fatal assertion.
    const auto named = [](QWidget* root) {
        int controls = 0;
        for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
            if (button->isVisibleTo(root)) {
                ++controls;
                EXPECT_FALSE(button->accessibleName().isEmpty() && button->text().isEmpty())
                    << button->objectName().toStdString();
            }
        }
        return controls;
    };
    // The transport is pinned outside the scrolling face.
    EXPECT_GE(named(v.liveContent()) + named(v.transportBar()), 7);
    // The figure and the timer are not buttons, so the walk above does not reach them.
    EXPECT_FALSE(v.breathFigure()->accessibleName().isEmpty());
    EXPECT_FALSE(v.timerBlock()->accessibleName().isEmpty());
    v.finishButton()->click();
    settle();
    ASSERT_EQ(start(breathing()), std::nullopt);
    // Long enough for the check-in to appear, which a session of only a few seconds does not get.
    play(30);
    v.finishButton()->click();
    // Five weather tiles, "Skip", "Note" and "Home".
    EXPECT_GE(named(v.completionContent()), 8);
}

// ---- Session end ----------------------------------------------------------------------------------

using SessionEnd = PlayerViewFixture;

// Reads the rating from the single completion record. An empty optional means the key is absent,
// while a JSON null means that a rating was taken back; the tests below depend on this difference.
std::optional<JSONValue> afterOf(const AppModel& model)
{
    const RecordList records = model.recordsOfKind(RecordKind::completion);
    // Any other number of records is itself a failure: a check-in must change the record, never
    // add one.
    if (records.size() != 1) {
        ADD_FAILURE() << records.size() << " completion records";
        return std::nullopt;
    }
    const auto it = records.front().payload.find(PayloadKey::after);
    return it == records.front().payload.end() ? std::nullopt : std::optional<JSONValue>(it->second);
}

// The record is written when the session ends, still without a rating. Each choice then changes
// that same record.
TEST_F(SessionEnd, EachCheckInChoiceRewritesTheOneRecord)
{
    PlayerView& v = open();
    ASSERT_EQ(start(breathing()), std::nullopt);
    play(30);
    v.finishButton()->click();
    ASSERT_TRUE(v.checkInCard()->isVisible());
    EXPECT_EQ(afterOf(*model), std::nullopt);
    // Tile positions and stored values run in opposite directions: tile 2 stores 5, tile 3 stores
    // 3 and tile 4 stores 1.
    v.checkInPicker()->tiles()[2]->click(); // Misty
    EXPECT_EQ(afterOf(*model), JSONValue(5));
    v.checkInPicker()->tiles()[4]->click(); // Clear
    EXPECT_EQ(afterOf(*model), JSONValue(1));
    EXPECT_TRUE(v.checkInPicker()->tiles()[4]->isChecked());
    // After a choice, "Skip" takes the rating back, so null is written over the 1.
    v.checkInPicker()->skipButton()->click();
    EXPECT_EQ(afterOf(*model), JSONValue(nullptr));

    // Reopened later: the choice is shown again.
    v.checkInPicker()->tiles()[3]->click();
    // Destroys the view, which leaves v dangling; only the new reference may be used from here.
    // The rating has to come back from what the player and the model kept.
    window.reset();
    PlayerView& again = open();
    EXPECT_TRUE(again.checkInCard()->isVisible());
    EXPECT_EQ(again.checkInPicker()->stress(), 3);
    EXPECT_TRUE(again.checkInPicker()->tiles()[3]->isChecked());
}

// The counterpart to skipping after a choice: there is nothing to take back, so the key stays
// absent and is not written as null.
TEST_F(SessionEnd, SkipWithNothingChosenWritesNothing)
{
    PlayerView& v = open();
    ASSERT_EQ(start(breathing()), std::nullopt);
    play(30);
    v.finishButton()->click();
    v.checkInPicker()->skipButton()->click();
    EXPECT_EQ(afterOf(*model), std::nullopt);
    EXPECT_EQ(player->afterRating(), -1);
}

// The end face depends on how long the session was. With no session there is only the badge, after
// 4 seconds the length is added, and the check-in still stays away.
TEST_F(SessionEnd, AFinishAtFourSecondsShowsBadgeAndLengthWithoutCheckIn)
{
    PlayerView& v = open();
    EXPECT_TRUE(v.checkBadge()->isVisible());
    EXPECT_FALSE(v.feedbackChip()->isVisible());
    EXPECT_FALSE(v.checkInCard()->isVisible());
    ASSERT_EQ(start(breathing()), std::nullopt);
    play(4);
    v.finishButton()->click();
    EXPECT_TRUE(v.checkBadge()->isVisible());
    EXPECT_TRUE(v.feedbackChip()->isVisible());
    // Seconds are spelled out, so a session this short does not read as zero minutes.
    EXPECT_EQ(v.feedbackChip()->label(), QStringLiteral("Square breath · 0 min 4 sec"));
    EXPECT_FALSE(v.checkInCard()->isVisible());
    EXPECT_TRUE(v.noteTile()->isVisible());
    EXPECT_TRUE(v.homeTile()->isVisible());
}

// In sleep mode a session that runs out ends under a dark cover. The normal end face, check-in
// included, waits beneath it until the user returns.
TEST_F(SessionEnd, ASleepSessionEndsUnderRestEasyUntilReturn)
{
    comfort(ComfortKey::sleepMode, JSONValue(true));
    PlayerView& v = open();
    ASSERT_EQ(start(breathing()), std::nullopt);
    // Twice the length of the practice, so the session reaches its own end rather than being
    // finished by a button.
    play(600);
    settle();
    ASSERT_FALSE(player->practice().has_value());
    ASSERT_TRUE(player->quietComplete());
    QuietEnding* cover = v.quietOverlay();
    EXPECT_TRUE(cover->isVisible());
    EXPECT_EQ(cover->geometry(), v.rect());
    EXPECT_EQ(cover->titleLabel()->text(), QStringLiteral("Rest easy."));
    EXPECT_EQ(cover->lineLabel()->text(), QStringLiteral("Your session has ended."));
    // A point close to the corner must be pure black, so no edge of the bright player is left to
    // light the room.
    EXPECT_EQ(QImage(v.grab().toImage()).pixelColor(5, 5), QColor(Qt::black));

    cover->returnButton()->click();
    EXPECT_FALSE(player->quietComplete());
    EXPECT_FALSE(cover->isVisible());
    EXPECT_TRUE(v.checkBadge()->isVisible());
    EXPECT_TRUE(v.feedbackChip()->isVisible());
    EXPECT_TRUE(v.checkInCard()->isVisible());
}

// Uses the view's default note page, without a factory set by the test.
TEST_F(SessionEnd, NoteOpensAnEmptyNewEntryAndBackReturns)
{
    PlayerView& v = open();
    ASSERT_EQ(start(breathing()), std::nullopt);
    play(30);
    v.finishButton()->click();
    v.noteTile()->click();
    // One page for the player and one for the entry on top of it.
    ASSERT_EQ(stack->depth(), 2);
    auto* entry = qobject_cast<EntryView*>(stack->topPage());
    ASSERT_NE(entry, nullptr);
    // A new entry, not one tied to the session: nothing written in its note yet.
    EXPECT_TRUE(entry->noteField()->toPlainText().isEmpty());
    EXPECT_TRUE(stack->pop());
    settle();
    // The same view is on top again, so the end face and its check-in were kept and not built
    // anew.
    EXPECT_EQ(stack->topPage(), &v);
    EXPECT_TRUE(v.completionContent()->isVisible());
    EXPECT_TRUE(v.checkInCard()->isVisible());
}

// Sets its own factories for both tiles and checks that the pages they return are the ones put on
// the stack.
TEST_F(SessionEnd, NoteAndHomeOpenOnThePlayersStackAndBackReturns)
{
    PlayerView& v = open();
    // Made outside the factory so that the page on the stack can be compared by its address. The
    // home page is made inside and is known by its object name.
    auto* note = new QWidget;
    note->setObjectName(QStringLiteral("notePage"));
    v.setNotePage([note] { return note; });
    v.setHomePage([] {
        auto* home = new QWidget;
        home->setObjectName(QStringLiteral("homePage"));
        return home;
    });
    v.noteTile()->click();
    EXPECT_EQ(stack->depth(), 2);
    EXPECT_EQ(stack->topPage(), note);
    EXPECT_TRUE(stack->pop());
    settle();
    EXPECT_EQ(stack->topPage(), &v);
    EXPECT_TRUE(v.completionContent()->isVisible());
    v.homeTile()->click();
    EXPECT_EQ(stack->topPage()->objectName(), QStringLiteral("homePage"));
}

// ---- Audio notice and recording alert -------------------------------------------------------------

using Notice = PlayerViewFixture;

// With no sound, starting this practice raises the audio notice, unless the user has turned the
// notice off.
Practice silentPractice()
{
    Practice p = PlayerViewFixture::breathing(QStringLiteral("Quiet count"));
    p.sound.clear();
    return p;
}

// The session waits, paused, for as long as the notice asks. Choosing silence resumes it without
// adding a layer or a voice.
TEST_F(Notice, SilenceResumesWithNothingAudible)
{
    PlayerView& v = open();
    ASSERT_EQ(start(silentPractice()), std::nullopt);
    ASSERT_NE(v.audioNotice(), nullptr);
    EXPECT_TRUE(v.audioNotice()->isVisible());
    EXPECT_TRUE(player->paused());
    v.audioNotice()->silenceTile()->click();
    settle();
    EXPECT_EQ(v.audioNotice(), nullptr);
    EXPECT_FALSE(player->paused());
    EXPECT_FALSE(player->mediaNotice());
    EXPECT_EQ(chipLabel(v), QStringLiteral("No audio"));
}

// Keeps one notice open while the player is resized, down to 520 x 360, where the content may no
// longer fit the card.
TEST_F(Notice, IsAFramedCardOverTheWholePlayerAtEverySize)
{
    PlayerView& v = open();
    ASSERT_EQ(start(silentPractice()), std::nullopt);
    const QSize sizes[] = {QSize(718, 480), QSize(758, 680), QSize(520, 360)};
    for (const QSize& size : sizes) {
        SCOPED_TRACE(QStringLiteral("%1x%2").arg(size.width()).arg(size.height()).toStdString());
        v.resize(size);
        settle();
        // Asked for again after each resize, so the loop does not rely on the notice surviving it.
        AudioNotice* notice = v.audioNotice();
        ASSERT_NE(notice, nullptr);
        // Inside the player over a backdrop that covers all of it, never a window placed elsewhere.
        EXPECT_FALSE(notice->isWindow());
        EXPECT_EQ(notice->geometry(), v.rect());
        EXPECT_TRUE(v.rect().contains(notice->card()->geometry()));
        // The title is whole: it wraps rather than being cut.
        auto* title = notice->findChild<QLabel*>(QStringLiteral("noticeTitleLabel"));
        ASSERT_NE(title, nullptr);
        EXPECT_TRUE(title->wordWrap());
        // A wrapped label that is lower than the height it needs at its width would cut off its
        // last line.
        EXPECT_GE(title->height(), title->heightForWidth(title->width()));
        // Whatever does not fit is reached by scrolling inside the card.
        QWidget* last = notice->dontShowButton();
        notice->scrollArea()->ensureWidgetVisible(last);
        // "Don't show again" is taken as the last control: if it can be scrolled fully into view,
        // the end of the content can be reached.
        const QRect shown(last->mapTo(notice->scrollArea()->viewport(), QPoint()), last->size());
        EXPECT_TRUE(notice->scrollArea()->viewport()->rect().contains(shown));
    }
    const QImage grabbed = v.grab().toImage();
    // The backdrop dims what lies under it: a corner is darker than the page colour.
    EXPECT_LT(QColor(grabbed.pixel(2, 2)).lightness(), theme->palette().backgroundColor.lightness());
    screenshot(v, QStringLiteral("player-notice-card"));
}

// Choosing the voice speaks nothing by itself; the current step is spoken when the session next
// moves on.
TEST_F(Notice, VoiceResumesAndSpeaksTheStepAtTheNextTick)
{
    PlayerView& v = open();
    ASSERT_EQ(start(silentPractice()), std::nullopt);
    ASSERT_NE(v.audioNotice(), nullptr);
    // Counted first, so only what is spoken after the choice is tested.
    const std::size_t before = speech->spoken.size();
    v.audioNotice()->voiceTile()->click();
    settle();
    EXPECT_EQ(v.audioNotice(), nullptr);
    EXPECT_FALSE(player->paused());
    // One short move of a quarter second must give exactly one new utterance, not one for the
    // choice and one for the tick.
    play(0.25);
    ASSERT_EQ(speech->spoken.size(), before + 1);
    EXPECT_EQ(speech->spoken.back().text, QStringLiteral("Settle into your seat"));
    EXPECT_EQ(chipLabel(v), QStringLiteral("Voice"));
}

// Layer 1 is the ocean, raised to 0.3, and the chip then names it as the loudest layer.
TEST_F(Notice, SoundOnABreathingPracticeAddsTheOceanLayer)
{
    PlayerView& v = open();
    ASSERT_EQ(start(silentPractice()), std::nullopt);
    ASSERT_NE(v.audioNotice(), nullptr);
    v.audioNotice()->soundTile()->click();
    settle();
    EXPECT_EQ(v.audioNotice(), nullptr);
    EXPECT_DOUBLE_EQ(player->levels()[1], 0.3);
    EXPECT_EQ(chipLabel(v), QStringLiteral("Ocean"));
}

// The engine fails only once sound is asked for. The notice must close all the same, so the user
// is not held behind it, and the model's message tells of the failure.
TEST_F(Notice, AnEngineFailingAfterSoundLeavesTheMessageAndClosesTheNotice)
{
    PlayerView& v = open();
    ASSERT_EQ(start(silentPractice()), std::nullopt);
    ASSERT_NE(v.audioNotice(), nullptr);
    // Set after the session has started, so it is the notice's choice that meets the failure.
    audio->failStart = true;
    v.audioNotice()->soundTile()->click();
    settle();
    EXPECT_EQ(v.audioNotice(), nullptr);
    EXPECT_FALSE(player->mediaNotice());
    EXPECT_FALSE(model->message().isEmpty());
}

// The preference stops the notice from coming up by itself, but the sound chip can still open it
// on request.
TEST_F(Notice, DontShowAgainStopsTheNextOneButTheChipStillOpensIt)
{
    PlayerView& v = open();
    ASSERT_EQ(start(silentPractice()), std::nullopt);
    ASSERT_NE(v.audioNotice(), nullptr);
    v.audioNotice()->dontShowButton()->click();
    settle();
    EXPECT_EQ(v.audioNotice(), nullptr);
    EXPECT_FALSE(player->paused());
    player->finish(false);

    // The same silent practice again: now it starts at once, without a notice and without a pause.
    ASSERT_EQ(start(silentPractice()), std::nullopt);
    EXPECT_EQ(v.audioNotice(), nullptr);
    EXPECT_FALSE(player->paused());
    v.soundChip()->click();
    settle();
    ASSERT_NE(v.audioNotice(), nullptr);
    EXPECT_TRUE(v.audioNotice()->isVisible());
    // A notice the user opened does not pause the session, unlike the one raised at the start.
    EXPECT_FALSE(player->paused());
    QTest::keyClick(v.audioNotice(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(v.audioNotice(), nullptr);
    EXPECT_FALSE(player->mediaNotice());
    EXPECT_FALSE(player->paused());
}

// A recording that cannot be loaded does not stop the session: start() reports no error, the
// practice runs, and the alert offers a soundscape in its place.
TEST_F(Notice, AFailedRecordingRaisesTheAlertWhoseAnswersClearIt)
{
    // Turned off so that the notice for a silent practice cannot appear together with the alert.
    comfort(ComfortKey::mediaNotice, JSONValue(false));
    PlayerView& v = open();
    Practice recorded = breathing(QStringLiteral("Guided rest"));
    recorded.sound.clear();
    recorded.audioAsset = QStringLiteral("media-7");
    for (const bool fallback : {false, true}) {
        SCOPED_TRACE(fallback ? "Use a soundscape" : "OK");
        ASSERT_EQ(start(recorded), std::nullopt);
        ASSERT_TRUE(player->mediaProblem().has_value());
        QMessageBox* alert = v.recordingAlert();
        ASSERT_NE(alert, nullptr);
        EXPECT_TRUE(alert->isVisible());
        EXPECT_EQ(alert->windowTitle(), QStringLiteral("Recording unavailable"));
        EXPECT_EQ(alert->informativeText(), *player->mediaProblem());
        EXPECT_EQ(v.audioNotice(), nullptr);
        EXPECT_FALSE(player->paused());
        EXPECT_EQ(chipLabel(v), QStringLiteral("Audio"));
        // A copy of the levels from before the answer. "OK" must leave them alone, while the
        // soundscape raises layer 1 to 0.3.
        const LevelList levels = player->levels();
        auto* button = alert->findChild<QPushButton*>(fallback ? QStringLiteral("useSoundscapeButton")
                                                               : QStringLiteral("alertOkButton"));
        ASSERT_NE(button, nullptr);
        button->click();
        settle();
        // Either answer clears the player's problem, and the alert goes with it.
        EXPECT_EQ(v.recordingAlert(), nullptr);
        EXPECT_FALSE(player->mediaProblem().has_value());
        if (fallback) {
            EXPECT_DOUBLE_EQ(player->levels()[1], 0.3);
        } else {
            EXPECT_EQ(player->levels(), levels);
        }
        player->finish(false);
    }
}

// The problem is set directly on the player here, so the alert is tested without a recording.
// Escape must clear the problem too; closing only the box would leave the player's state behind.
TEST_F(Notice, EscapeOnTheAlertClearsTheProblem)
{
    comfort(ComfortKey::mediaNotice, JSONValue(false));
    PlayerView& v = open();
    ASSERT_EQ(start(breathing()), std::nullopt);
    player->setMediaProblem(QStringLiteral("Offline."));
    settle();
    ASSERT_NE(v.recordingAlert(), nullptr);
    QTest::keyClick(v.recordingAlert(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(v.recordingAlert(), nullptr);
    EXPECT_FALSE(player->mediaProblem().has_value());
}

// ---- Screenshots ----------------------------------------------------------------------------------

using Screens = PlayerViewFixture;

// Takes pictures of the live face with both patterns, the check-in and the sleep cover, in each
// theme. The window is opened anew for each part, while the player and the comfort settings carry
// over and are put back by hand.
TEST_F(Screens, LiveFaceSessionEndAndRestEasyInDuskAndIvory)
{
    comfort(ComfortKey::mediaNotice, JSONValue(false));
    for (const QString& name : {QStringLiteral("Dusk"), QStringLiteral("Ivory")}) {
        SCOPED_TRACE(name.toStdString());
        setTheme(name);
        for (const QString& pattern : {QStringLiteral("box"), QStringLiteral("calm")}) {
            PlayerView& v = open();
            player->setPattern(pattern);
            ASSERT_EQ(start(breathing(pattern == QStringLiteral("box") ? QStringLiteral("Square breath")
                                                                       : QStringLiteral("Calm breath"))),
                      std::nullopt);
            play(71.5);
            // play() moves the session's time, while settle() waits in real milliseconds, which
            // the figure's glide needs to come to rest.
            settle(950);
            EXPECT_FALSE(
                screenshot(*window, QStringLiteral("player-live-%1-%2").arg(pattern, name)).isEmpty());
            // Only the calm session goes on to the check-in picture; the box session is simply
            // ended.
            if (pattern == QStringLiteral("calm")) {
                v.finishButton()->click();
                v.checkInPicker()->tiles()[2]->click();
                settle();
                screenshot(*window, QStringLiteral("player-end-checkin-%1").arg(name));
            } else {
                player->finish(false);
            }
            window.reset();
        }
        // Sleep mode is turned on only for the last picture of each theme.
        comfort(ComfortKey::sleepMode, JSONValue(true));
        open();
        ASSERT_EQ(start(breathing()), std::nullopt);
        // One second past the 300 second practice, so it ends by itself and raises the cover.
        play(301);
        settle();
        EXPECT_TRUE(player->quietComplete());
        screenshot(*window, QStringLiteral("player-rest-easy-%1").arg(name));
        // The player outlives the window, so a flag left set would bring the cover back over the
        // next theme's pictures.
        player->setQuietComplete(false);
        window.reset();
        // Put back so that the next theme's sessions end on the normal face.
        comfort(ComfortKey::sleepMode, JSONValue(false));
    }
}

} // namespace
} // namespace veska::test
