/*
 * Drives the sound panel through its real widgets and checks two things after each action: the
 * state held by the player or model, and what the panel then shows. The fixture replaces the base
 * player with one whose checkpoint writes are counted, and its helper starts a session, opens the
 * screen and turns the mixer on. Most tests go both ways: a click must reach the player, and a
 * value set on the player must reach the row without being altered on the way.
 */
#include "PlayerWidgetFixture.h"

#include "design/BubbleMixer.h"
#include "design/Card.h"
#include "design/ChipToggle.h"
#include "design/IconTile.h"
#include "design/RoundIcon.h"
#include "design/WeatherPicker.h"
#include "player/SoundPanel.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

namespace veska::test {
namespace {

// The player screen with its sound panel switched on, over a player whose checkpoint writes are counted.
struct SoundPanelTest : PlayerViewFixture {
    // Raised through a lambda that captures this fixture. The inherited TearDown destroys the
    // player before the fixture's members go, so the capture stays valid.
    int checkpointWrites = 0;

    void SetUp() override
    {
        // Must run first: it creates the model that the second player below is built on, as well
        // as the theme and the shared sound and speech fakes.
        PlayerViewFixture::SetUp();
        PlayerEnvironment env;
        env.uptime = [this] { return uptime; };
        env.audioOutputs = FakeAudioOutput::factory(audio);
        env.recordings = std::make_shared<FakeRecordingPlayerFactory>();
        env.speech = speech;
        env.chime = [](float) {};
        env.defaults = std::make_shared<MemoryDefaults>();
        env.fetchMedia = [](QString) { return refusedDownload(); };
        env.writeCheckpoint = [this](const QString&, const SessionCheckpoint&) { ++checkpointWrites; };
        env.tickIntervalMs = 0;
        // Replaces the player made by the base set-up. This has to happen before open(), which
        // hands the screen a reference to the current player.
        player = std::make_unique<PlayerModel>(*model, env);
    }

    // Starts the practice before the screen exists, so the panel is first built over a running
    // session. The reference lasts only as long as the window; another call builds a new window
    // and ends the old panel. Checks here are EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    SoundPanel& panel(const Practice& practice = breathing())
    {
        EXPECT_EQ(start(practice), std::nullopt);
        open();
        view->setMixer(true);
        settle();
        auto* found = view->soundPanel()->findChild<SoundPanel*>();
        EXPECT_NE(found, nullptr);
        return *found;
    }

    int presets() const { return int(model->recordsOfKind(RecordKind::preset).size()); }
};

TEST_F(SoundPanelTest, OnlyABreathingPracticeShowsPatternAndDisplay)
{
    Practice audio = breathing();
    // Only the mode changes; the method is still "breathing", so the section must follow the mode.
    // This local also hides the fixture's field of the same name.
    audio.mode = QStringLiteral("audio");
    SoundPanel& shown = panel(audio);
    EXPECT_FALSE(shown.breathingSection()->isVisible());
    EXPECT_TRUE(shown.ratingPicker()->isVisible());
    EXPECT_TRUE(shown.mixer()->isVisible());

    // The same panel is kept across the two sessions, so the section has to appear by refreshing,
    // not by being rebuilt.
    player->finish(false);
    ASSERT_EQ(start(breathing()), std::nullopt);
    EXPECT_TRUE(shown.breathingSection()->isVisible());
    ASSERT_EQ(shown.patternChips().size(), 5u);
    shown.patternChips()[3]->click();
    EXPECT_EQ(player->pattern(), QStringLiteral("box"));
    EXPECT_TRUE(shown.patternChips()[3]->isOn());
    shown.displayTiles()[1]->click();
    EXPECT_EQ(player->display(), QStringLiteral("Text"));
    EXPECT_TRUE(shown.displayTiles()[1]->isOn());
    EXPECT_FALSE(shown.displayTiles()[0]->isOn());
}

TEST_F(SoundPanelTest, AFadeChipIsOnOnlyForAnExactMatch)
{
    SoundPanel& shown = panel();
    // 15 matches no chip, so none may light up, not even the nearest one.
    player->setFadeSeconds(15);
    for (ChipToggle* chip : shown.fadeChips()) {
        SCOPED_TRACE(chip->label().toStdString());
        EXPECT_FALSE(chip->isOn());
    }
    shown.fadeChips()[3]->click();
    EXPECT_EQ(player->fadeSeconds(), 30.0);
    EXPECT_TRUE(shown.fadeChips()[3]->isOn());
    EXPECT_EQ(shown.fadeChips()[0]->label(), QStringLiteral("Off"));
    EXPECT_EQ(shown.fadeChips()[4]->label(), QStringLiteral("60s"));
}

TEST_F(SoundPanelTest, MuteButtonsSetZeroAndUnmuteToFixedLevels)
{
    SoundPanel& shown = panel();
    player->setMaster(0.45);
    shown.masterRow()->button()->click();
    EXPECT_EQ(player->master(), 0.0);
    EXPECT_EQ(shown.masterRow()->button()->iconName(), QStringLiteral("mute"));
    EXPECT_EQ(shown.masterRow()->button()->accessibleName(), QStringLiteral("Unmute Master"));
    // Unmuting does not restore the earlier level: master goes 0.45, 0, 0.6, and the bowl layer
    // below goes 0.8, 0, 0.3.
    shown.masterRow()->button()->click();
    EXPECT_EQ(player->master(), 0.6);

    LevelList levels = player->levels();
    levels[2] = 0.8;
    player->setLevels(levels);
    LevelRow* bowl = shown.layerRows()[2];
    EXPECT_EQ(bowl->button()->accessibleName(), QStringLiteral("Mute Bowl"));
    bowl->button()->click();
    EXPECT_EQ(player->levels()[2], 0.0);
    bowl->button()->click();
    EXPECT_EQ(player->levels()[2], 0.3);
    EXPECT_EQ(bowl->percentLabel()->text(), QStringLiteral("30"));
}

TEST_F(SoundPanelTest, VoiceOffShowsUnmuteAndItsSliderStillMovesTheVolume)
{
    SoundPanel& shown = panel();
    // Fixes the starting state, so that the click is sure to switch the voice off.
    player->setSessionVoice(true);
    shown.voiceRow()->button()->click();
    EXPECT_FALSE(player->sessionVoice());
    EXPECT_EQ(shown.voiceRow()->button()->iconName(), QStringLiteral("mute"));
    EXPECT_EQ(shown.voiceRow()->button()->accessibleName(), QStringLiteral("Unmute Voice"));
    EXPECT_TRUE(shown.voiceRow()->muted());
    // Voice muting is a flag apart from the volume: a quarter of the slider's range gives 0.25
    // while the voice stays off.
    shown.voiceRow()->slider()->setValue(LevelRow::steps / 4);
    EXPECT_DOUBLE_EQ(player->voiceVolume(), 0.25);
    EXPECT_FALSE(player->sessionVoice());
}

TEST_F(SoundPanelTest, RefreshingKeepsFractionsAndShowsTruncatedPercents)
{
    SoundPanel& shown = panel();
    player->setMaster(0.355);
    EXPECT_EQ(shown.masterRow()->percentLabel()->text(), QStringLiteral("35"));
    // Compared exactly: if the refresh wrote the slider's whole-number position back to the
    // player, 0.355 would lose its fraction.
    EXPECT_EQ(player->master(), 0.355);
    struct Case {
        double level;
        int percent;
    } cases[] = {{0.355, 35}, {0.29, 29}, {1.0, 100}, {0.0, 0}, {std::nan(""), 0}, {2.0, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.level);
        EXPECT_EQ(LevelRow::percentOf(c.level), c.percent);
    }
}

// Every level reads over accessibility as the whole percent the row shows, on a 0…100 scale in steps of
// one; a layer's bubble reads the same number as its row; a value set there is that percent.
TEST_F(SoundPanelTest, EveryLevelReadsInThePercentItsRowShows)
{
    SoundPanel& shown = panel();
    player->setVoiceVolume(0.73);
    player->setMaster(0.355);
    player->setLevel(0, 0.29);
    settle();
    const struct {
        LevelRow* row;
        QString name;
        int percent;
    } rows[] = {{shown.voiceRow(), "Voice level", 73},
                {shown.masterRow(), "Master level", 35},
                {shown.layerRows()[0], "Rain level", 29}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name.toStdString());
        QAccessibleInterface* face = QAccessible::queryAccessibleInterface(r.row->slider());
        ASSERT_NE(face, nullptr);
        EXPECT_EQ(face->text(QAccessible::Name), r.name);
        QAccessibleValueInterface* value = face->valueInterface();
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->currentValue().toInt(), r.percent);
        EXPECT_EQ(value->minimumValue().toInt(), 0);
        EXPECT_EQ(value->maximumValue().toInt(), 100);
        EXPECT_EQ(r.row->slider()->singleStep(), 1);
        EXPECT_EQ(r.row->percentLabel()->text(), QString::number(r.percent));
    }
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(shown.mixer()->area());
    ASSERT_NE(group, nullptr);
    // Child 0 is the bubble of layer 0, set to 0.29 above.
    EXPECT_EQ(group->child(0)->valueInterface()->currentValue().toInt(), 29);
    EXPECT_EQ(group->child(0)->text(QAccessible::Value), QStringLiteral("29 percent"));

    // Setting a value through accessibility must reach the player and come back to the row's
    // label, as a drag would.
    QAccessible::queryAccessibleInterface(shown.voiceRow()->slider())->valueInterface()->setCurrentValue(40);
    EXPECT_DOUBLE_EQ(player->voiceVolume(), 0.4);
    EXPECT_EQ(shown.voiceRow()->percentLabel()->text(), QStringLiteral("40"));
}

TEST_F(SoundPanelTest, SavingAMixWritesAPresetOnlyForAUsableName)
{
    SoundPanel& shown = panel();
    EXPECT_EQ(shown.mixNameField()->text(), QStringLiteral("My quiet mix"));
    EXPECT_FALSE(shown.saveButton()->icon().isNull());
    shown.mixNameField()->clear();
    // Spaces make the text non-empty, yet the name must still be refused, nothing stored and the
    // typed text kept.
    QTest::keyClicks(shown.mixNameField(), QStringLiteral("   "));
    shown.saveButton()->click();
    EXPECT_EQ(model->message(), QStringLiteral("Enter a short mix name."));
    EXPECT_EQ(presets(), 0);
    EXPECT_EQ(view->mixName(), QStringLiteral("   "));

    // Clears the refusal, so the message read next comes from the second click.
    model->setMessage(QString());
    shown.mixNameField()->clear();
    QTest::keyClicks(shown.mixNameField(), QStringLiteral("My quiet mix"));
    player->setMaster(0.5);
    shown.saveButton()->click();
    EXPECT_EQ(model->message(), QStringLiteral("Mix saved."));
    const RecordList saved = model->recordsOfKind(RecordKind::preset);
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(JSONValue::payloadText(PayloadKey::name, QString(), saved[0].payload),
              QStringLiteral("My quiet mix"));
    // The preset stores levels on a 0 to 100 scale, so 0.5 becomes 50.
    EXPECT_EQ(JSONValue::payloadNumber(PayloadKey::master, saved[0].payload), 50.0);
    EXPECT_EQ(shown.mixNameField()->text(), QStringLiteral("My quiet mix"));
}

TEST_F(SoundPanelTest, ARightNowChoiceSetsTheRatingAndWritesTheCheckpointAtOnce)
{
    SoundPanel& shown = panel();
    // Opening and starting may already have written checkpoints, so only the difference counts. No
    // tick runs between click and check, which shows the write does not wait for the clock.
    const int before = checkpointWrites;
    shown.ratingPicker()->tiles()[1]->click();
    EXPECT_EQ(player->beforeRating(), 7);
    EXPECT_EQ(checkpointWrites, before + 1);
    shown.ratingPicker()->skipButton()->click();
    // Skipping replaces the rating of 7 with -1 and is written like any other choice.
    EXPECT_EQ(player->beforeRating(), -1);
    EXPECT_EQ(checkpointWrites, before + 2);
}

TEST_F(SoundPanelTest, DraggingTheOceanBubbleToTheCentreMovesItsRowToFull)
{
    SoundPanel& shown = panel();
    shown.mixer()->ensurePolished();
    MixerArea* area = shown.mixer()->area();
    view->soundPanel()->window()->resize(760, 2400);
    // The new size must be laid out before the bubble and centre positions are read, or the drag
    // would use stale coordinates.
    settle();
    const QPointF from = area->bubbleRect(1).center();
    const QPointF centre = QRectF(area->rect()).center();
    auto send = [&](QEvent::Type type, const QPointF& at, Qt::MouseButtons buttons) {
        // The buttons argument is what is still held after the event, hence none on release.
        // sendEvent delivers at once, so the player can be checked without settling.
        QMouseEvent event(type, at, area->mapToGlobal(at), Qt::LeftButton, buttons, Qt::NoModifier);
        QCoreApplication::sendEvent(area, &event);
    };
    send(QEvent::MouseButtonPress, from, Qt::LeftButton);
    send(QEvent::MouseMove, centre, Qt::LeftButton);
    send(QEvent::MouseButtonRelease, centre, Qt::NoButton);
    EXPECT_EQ(player->levels()[1], 1.0);
    EXPECT_EQ(shown.layerRows()[1]->slider()->value(), LevelRow::steps);
    EXPECT_EQ(shown.layerRows()[1]->percentLabel()->text(), QStringLiteral("100"));
    EXPECT_EQ(shown.layerRows()[1]->nameLabel()->text(), QStringLiteral("Ocean"));
}

TEST_F(SoundPanelTest, ScreenshotOfABoxSession)
{
    for (const QString& name : {QStringLiteral("Dusk"), QStringLiteral("Ivory")}) {
        // Set before the window is built, so the panel is created in the theme being pictured.
        setTheme(name);
        SoundPanel& shown = panel();
        player->setPattern(QStringLiteral("box"));
        settle();
        screenshot(*view->soundPanel(), QStringLiteral("sound-panel-box-") + name);
        EXPECT_TRUE(shown.patternChips()[3]->isOn());
        // Ends the session and destroys the window, with the panel in it, so the next theme starts
        // afresh.
        player->finish(false);
        window.reset();
        settle();
    }
}

} // namespace
} // namespace veska::test
