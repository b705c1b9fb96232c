/*
 * Drives the imagery sheet that opens over the player: its pickers, the import and removal of a
 * personal picture, and how it follows the running practice. A fake image preparer is registered
 * with PersonalSceneView for the length of each test, so an import goes through the scene's own
 * path with bytes the test chose. Tests start a session, open the sheet, and then act on the scene
 * found inside it. A scene pointer belongs to one opening of the sheet, so tests that reopen it
 * look the scene up again. Session time moves through play(), while settle() gives the widgets
 * time to catch up.
 */
#include "PlayerWidgetFixture.h"

#include "core/Ambient.h"
#include "core/PersonalImage.h"
#include "design/AmbientMotionView.h"
#include "design/CardSheet.h"
#include "player/BreathFigure.h"
#include "player/PersonalSceneView.h"
#include "tests/support/ImageFixtures.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>

namespace veska::test {
namespace {

// Stands in for the desktop's chooser and decoder: "picks" a prepared picture or refuses with a sentence.
struct FakePreparer : ImagePreparer {
    // An empty optional stands for a chooser closed without a pick. The path itself is never
    // opened, since prepare() ignores its argument.
    std::optional<QString> picked = QStringLiteral("/picked.png");
    QByteArray bytes;
    // When set, prepare() throws this sentence instead of returning the bytes. It stays set until
    // a test resets it, so it also affects later imports in the same test.
    std::optional<QString> refusal;

    std::optional<QString> choose() override { return picked; }
    QByteArray prepare(const QString&) override
    {
        // The refusal travels as an exception, so the scene under test has to turn it into a
        // message for the user.
        if (refusal) {
            throw VeskaError(*refusal);
        }
        return bytes;
    }
};

// Fixture for the sheet. The preparer is held by shared_ptr, because the test keeps changing its
// fields after PersonalSceneView has been given it.
struct PersonalScene : PlayerViewFixture {
    std::shared_ptr<FakePreparer> preparer = std::make_shared<FakePreparer>();

    void SetUp() override
    {
        // The base is set up first and torn down last, so the fake is registered only while the
        // player fixture exists.
        PlayerViewFixture::SetUp();
        // The import test checks this same 160 x 90 size and these same bytes, so the two must
        // change together.
        preparer->bytes = encoded(pattern(160, 90), "JPEG");
        PersonalSceneView::setImagePreparer(preparer);
    }

    void TearDown() override
    {
        // The preparer is set through a static call and so outlives any one scene. Without this
        // reset the fake would stay registered for whatever test runs next.
        PersonalSceneView::setImagePreparer(nullptr);
        PlayerViewFixture::TearDown();
    }

    /// Opens the player's imagery sheet on a running session and gives its scene.
    PersonalSceneView* openSheet()
    {
        // Raising the scene flag is what opens the sheet; settle() then lets it appear before it
        // is looked up.
        view->setScene(true);
        settle();
        QDialog* sheet = view->imagerySheet();
        // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
        // returns a value. Callers get null when no sheet opened and stop there themselves.
        EXPECT_NE(sheet, nullptr);
        return sheet ? sheet->findChild<PersonalSceneView*>() : nullptr;
    }

    // Starts the session before the view is built, so open() meets a practice that is already
    // running.
    void startSession()
    {
        ASSERT_EQ(start(breathing()), std::nullopt);
        open();
    }

    // Picks an entry the way a user would. An unknown text gives index -1, which fails here with
    // the text in the message instead of silently clearing the picker.
    static void choose(QComboBox* picker, const QString& text)
    {
        const int index = picker->findText(text);
        ASSERT_GE(index, 0) << text.toStdString();
        picker->setCurrentIndex(index);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so a
        // scene listening to that signal would otherwise miss the pick.
        Q_EMIT picker->activated(index);
    }
};

// Motion is resolved in two steps: an explicit pick in the motion picker wins, and until there is
// one the visual setting decides. A breathing practice gives waves at first.
TEST_F(PersonalScene, StartsAtPracticeImageryAndResolvesMotionFromTheSetting)
{
    startSession();
    PersonalSceneView* scene = openSheet();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->settingPicker()->currentText(), QStringLiteral("Practice imagery"));
    EXPECT_EQ(scene->motionView()->kind(), Ambient::MotionKind::waves);
    EXPECT_TRUE(player->practice().has_value());

    // The motion picker is not touched here, so the change from waves to stars comes from the
    // setting alone.
    choose(scene->settingPicker(), QStringLiteral("Soft dusk"));
    EXPECT_EQ(scene->motionView()->kind(), Ambient::MotionKind::stars);
    EXPECT_EQ(scene->preview()->accessibleName(), QStringLiteral("Soft dusk static color background"));
    // From here the explicit motion replaces the stars that "Soft dusk" would give.
    choose(scene->motionPicker(), QStringLiteral("Drifting mist"));
    EXPECT_EQ(scene->motionView()->kind(), Ambient::MotionKind::mist);
    choose(scene->motionPicker(), QStringLiteral("Veska"));
    EXPECT_EQ(scene->motionView()->kind(), Ambient::MotionKind::none);

    // Nothing has been imported in this test, so the preview announces the request for a picture
    // instead of describing one.
    choose(scene->settingPicker(), QStringLiteral("My image"));
    EXPECT_EQ(scene->preview()->accessibleName(), QStringLiteral("Choose a personal image first."));
    // Rain is held apart from the motion kind: it can be on while the motion picker still stands
    // at the entry that gave no motion.
    scene->rainToggle()->setChecked(true);
    EXPECT_TRUE(scene->motionView()->rain());
}

// The dim is worked out from the whole time passed, not added up step by step. At 5 minutes a 10
// minute dim gives 0.85 * 5 / 10 = 0.425, and switching to 20 minutes gives 0.2125, so the picture
// becomes brighter again at once.
TEST_F(PersonalScene, ChangingTheDimTimeAppliesTheNewRateToTheTimePassed)
{
    startSession();
    PersonalSceneView* scene = openSheet();
    ASSERT_NE(scene, nullptr);
    // The time is given in seconds. Fixing it keeps the exact comparisons below independent of how
    // long the test takes to run.
    scene->motionView()->setFixedTime(5 * 60);
    choose(scene->dimPicker(), QStringLiteral("Dim over 10 minutes"));
    EXPECT_DOUBLE_EQ(Ambient::dimFraction(scene->motionView()->dimMinutes(), scene->motionView()->elapsed()),
                     0.85 * 5 / 10);
    choose(scene->dimPicker(), QStringLiteral("Dim over 20 minutes"));
    EXPECT_EQ(scene->motionView()->dimMinutes(), 20);
    EXPECT_DOUBLE_EQ(Ambient::dimFraction(scene->motionView()->dimMinutes(), scene->motionView()->elapsed()),
                     0.85 * 5 / 20);
    EXPECT_EQ(scene->dimPicker()->itemText(0), QStringLiteral("Off"));
}

// Follows one import from the button to the file on disk, then through closing and reopening. The
// picture is kept between openings, while the chosen setting is not.
TEST_F(PersonalScene, AnImportShowsMyImageAndReopeningStartsAtPracticeImageryAgain)
{
    startSession();
    PersonalSceneView* scene = openSheet();
    ASSERT_NE(scene, nullptr);
    // The click runs the fake's choose() and then prepare(), so no desktop dialog opens.
    scene->chooseButton()->click();
    EXPECT_EQ(model->message(), QString());
    EXPECT_EQ(scene->choice(), QStringLiteral("My image"));
    ASSERT_TRUE(scene->image().has_value());
    EXPECT_EQ(scene->image()->size(), QSize(160, 90));
    // A picture that is really shown leaves the preview without an accessible name, unlike the
    // request that stands there before an import.
    EXPECT_EQ(scene->preview()->accessibleName(), QString());
    QFile file(PersonalImage::path(*model));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The file holds exactly the bytes the preparer returned; the import does not encode them
    // again.
    EXPECT_EQ(file.readAll(), preparer->bytes);
    // Read before the sheet closes. No play() follows until the comparison, so the two values can
    // be compared exactly: closing the sheet must neither move nor pause the session.
    const double elapsed = player->elapsed();

    scene->returnButton()->click();
    settle();
    EXPECT_EQ(view->imagerySheet(), nullptr);
    EXPECT_FALSE(view->scene());
    EXPECT_FALSE(player->paused());
    EXPECT_EQ(player->elapsed(), elapsed);

    // The first sheet is gone, so the scene has to be fetched from the new one before anything
    // else is checked.
    scene = openSheet();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->choice(), QStringLiteral("Practice imagery"));
    EXPECT_LT(scene->motionView()->elapsed(), 1.0); // a new clock, not the first opening's
    // The new scene has the picture without another import, although it does not start out showing
    // it.
    ASSERT_TRUE(scene->image().has_value());
    choose(scene->settingPicker(), QStringLiteral("My image"));
    EXPECT_EQ(scene->preview()->choice(), QStringLiteral("My image"));
    // The motion picker has not been touched since reopening, so having no motion follows from "My
    // image" itself.
    EXPECT_EQ(scene->motionView()->kind(), Ambient::MotionKind::none);
}

// Keeps one sheet open across two changes beneath it: first the next routine entry loads, then
// nothing is loaded at all.
TEST_F(PersonalScene, AnOpenSheetFollowsWhatIsLoadedAndShowsThePracticesHeader)
{
    open();
    ASSERT_EQ(QCoro::waitFor(outcomeOf(player->playRoutine(routinePayload(QStringLiteral("ask"))))),
              std::nullopt);
    settle();
    // The routine may raise the audio notice when it starts. It is answered before the sheet
    // opens, so that it is not left standing over the session.
    if (player->mediaNotice()) {
        player->answerMediaNotice(2, false);
    }
    // The title is copied, because the practice it is read from is replaced when the next entry
    // loads.
    const QString first = player->practice()->title;
    // The header picture the shell gives: here a label naming the practice it was made for.
    view->setHeaderFactory([](const Practice& practice) -> QWidget* {
        // The label's text is fixed when it is made. A header showing another title can therefore
        // only come from a new call of the factory.
        auto* header = new QLabel(practice.title);
        header->setObjectName(QStringLiteral("testHeader"));
        return header;
    });
    PersonalSceneView* scene = openSheet();
    ASSERT_NE(scene, nullptr);
    // Captures the scene variable by reference, so after the scene is looked up again below, the
    // same lambda searches the new preview.
    const auto header = [&] { return scene->preview()->findChild<QLabel*>(QStringLiteral("testHeader")); };
    ASSERT_NE(header(), nullptr);
    EXPECT_EQ(header()->text(), first);
    EXPECT_TRUE(header()->isVisibleTo(scene->preview()));
    choose(scene->settingPicker(), QStringLiteral("Soft dusk"));
    // The header still exists under another setting and is only hidden. isVisibleTo asks about
    // visibility relative to the preview, whatever the state of the windows above it.
    EXPECT_FALSE(header()->isVisibleTo(scene->preview()));

    // The next routine entry loads under the open sheet: the sheet shows it, with the choices kept.
    play(double(player->practice()->duration) + 0.25);
    // The play() before this runs a quarter of a second past the entry's length, which ends it and
    // lets the routine move on.
    settle();
    ASSERT_EQ(player->queue()->index, 1);
    ASSERT_NE(view->imagerySheet(), nullptr);
    // Looked up again because the view is free to build a new scene for the new practice.
    scene = view->imagerySheet()->findChild<PersonalSceneView*>();
    ASSERT_NE(scene, nullptr);
    EXPECT_EQ(scene->practice().title, player->practice()->title);
    EXPECT_EQ(scene->choice(), QStringLiteral("Soft dusk"));
    choose(scene->settingPicker(), QStringLiteral("Practice imagery"));
    // Back at "Practice imagery" the header must be there again, now made for the second practice.
    ASSERT_NE(header(), nullptr);
    EXPECT_EQ(header()->text(), player->practice()->title);

    // Nothing loaded: the sheet stays open with nothing but "Done".
    view->finishButton()->click();
    settle();
    ASSERT_NE(view->imagerySheet(), nullptr);
    // The scene is hidden, not destroyed, when the practice goes, which is why this pointer can
    // still be asked.
    EXPECT_FALSE(scene->isVisible());
    auto* done = view->imagerySheet()->findChild<QPushButton*>(QStringLiteral("imageryDoneButton"));
    ASSERT_NE(done, nullptr);
    EXPECT_TRUE(done->isVisible());
    // With the scene hidden, "Done" is the way out; it has to clear the view's scene flag as well
    // as close the sheet.
    done->click();
    settle();
    EXPECT_EQ(view->imagerySheet(), nullptr);
    EXPECT_FALSE(view->scene());
}

// Checks the sheet's place and its scrolling in a player of 700 x 420, which is too low for the
// card's whole content.
TEST_F(PersonalScene, TheSheetIsACardInsideThePlayerThatScrollsWhenShort)
{
    startSession();
    // Resized before opening, so the sheet is laid out for the small player from the start.
    view->resize(700, 420);
    PersonalSceneView* scene = openSheet();
    ASSERT_NE(scene, nullptr);
    auto* sheet = qobject_cast<CardSheet*>(view->imagerySheet());
    ASSERT_NE(sheet, nullptr);
    // Inside the player, never a window of its own that a window manager could put anywhere.
    EXPECT_FALSE(sheet->isWindow());
    // The sheet's geometry is in the player's coordinates, so equality with rect() means it covers
    // the player from corner to corner.
    EXPECT_EQ(sheet->geometry(), view->rect());
    EXPECT_TRUE(view->rect().contains(sheet->card()->geometry()));
    ASSERT_NE(sheet->headingLabel(), nullptr);
    EXPECT_EQ(sheet->headingLabel()->text(), QStringLiteral("Imagery"));
    // Too short for everything: the card scrolls to "Return to player".
    EXPECT_GT(sheet->scrollArea()->verticalScrollBar()->maximum(), 0);
    sheet->scrollArea()->ensureWidgetVisible(scene->returnButton());
    // The button's rectangle is mapped into the viewport, so the check below demands that the
    // whole button can be seen after scrolling, not just an edge.
    const QRect shown(scene->returnButton()->mapTo(sheet->scrollArea()->viewport(), QPoint()),
                      scene->returnButton()->size());
    EXPECT_TRUE(sheet->scrollArea()->viewport()->rect().contains(shown));
    // Each picker carries its visible name.
    for (QComboBox* picker : {scene->settingPicker(), scene->motionPicker(), scene->dimPicker()}) {
        bool named = false;
        for (QLabel* label : scene->findChildren<QLabel*>()) {
            // Any one label is enough, but it must be both tied to the picker as its buddy and
            // worded like its accessible name.
            named = named || (label->buddy() == picker && label->text() == picker->accessibleName());
        }
        EXPECT_TRUE(named) << picker->objectName().toStdString();
    }
}

// Covers the two ways an import can end without a picture: a refusal, which is reported, and a
// closed chooser, which is not. Neither may touch the stored file or the chosen setting.
TEST_F(PersonalScene, ARefusedImportSaysWhyAndKeepsTheEarlierPicture)
{
    startSession();
    PersonalSceneView* scene = openSheet();
    ASSERT_NE(scene, nullptr);
    scene->importImage();
    const QByteArray kept = PersonalImage::load(*model);
    ASSERT_FALSE(kept.isEmpty());
    // Moves away from "My image", so a refused import that switched back to it would be noticed.
    choose(scene->settingPicker(), QStringLiteral("Forest green"));

    preparer->refusal = PersonalImage::tooLarge;
    scene->importImage();
    EXPECT_EQ(model->message(), PersonalImage::tooLarge);
    EXPECT_EQ(scene->choice(), QStringLiteral("Forest green"));
    EXPECT_EQ(PersonalImage::load(*model), kept);

    // Clears the refusal's sentence, which would otherwise still be there when the message is
    // checked again.
    model->setMessage(QString());
    // The refusal is still set. An empty message afterwards shows that a closed chooser ends the
    // import before any refusal is reported.
    preparer->picked.reset();
    scene->importImage();
    EXPECT_EQ(model->message(), QString());
}

// Removing must work both without a stored picture and with one, and both times without a
// complaint.
TEST_F(PersonalScene, RemovingWithoutAFileSaysNothingAndShowsPracticeImagery)
{
    startSession();
    PersonalSceneView* scene = openSheet();
    ASSERT_NE(scene, nullptr);
    // Starts from another setting, so the return to "Practice imagery" is a visible change.
    choose(scene->settingPicker(), QStringLiteral("Dark rest"));
    scene->removeButton()->click();
    EXPECT_EQ(model->message(), QString());
    EXPECT_EQ(scene->choice(), QStringLiteral("Practice imagery"));
    EXPECT_EQ(scene->settingPicker()->currentText(), QStringLiteral("Practice imagery"));

    // The second half imports a picture first, so that there is a file to delete and an image to
    // drop.
    scene->importImage();
    ASSERT_TRUE(QFile::exists(PersonalImage::path(*model)));
    scene->removeButton()->click();
    EXPECT_FALSE(QFile::exists(PersonalImage::path(*model)));
    EXPECT_FALSE(scene->image().has_value());
}

// Looks at the controls a keyboard user can reach, then at what a screen reader is told for the
// three pickers.
TEST_F(PersonalScene, EveryControlHasAName)
{
    startSession();
    PersonalSceneView* scene = openSheet();
    ASSERT_NE(scene, nullptr);
    for (QWidget* control : scene->findChildren<QWidget*>()) {
        // Widgets that take no focus or are not shown cannot be reached, so they need no name.
        if (control->focusPolicy() == Qt::NoFocus || !control->isVisible()) {
            continue;
        }
        const QString name = control->accessibleName();
        const auto* button = qobject_cast<QAbstractButton*>(control);
        SCOPED_TRACE(control->objectName().toStdString());
        // A button may rely on its visible text. For anything else the cast gives null, and an
        // accessible name is required.
        EXPECT_FALSE(name.isEmpty() && !(button && !button->text().isEmpty()));
    }
    // Each picker is announced by its own name, which is also shown beside it, not by its choice.
    const struct {
        QComboBox* picker;
        QString name;
    } pickers[] = {{scene->settingPicker(), "Visual setting"},
                   {scene->motionPicker(), "Gentle motion"},
                   {scene->dimPicker(), "Slow sleep dim"}};
    for (const auto& p : pickers) {
        SCOPED_TRACE(p.name.toStdString());
        // Asks the accessibility interface itself, since that is what a screen reader reads, not
        // the widget's property.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(p.picker)->text(QAccessible::Name), p.name);
        const QLabel* label = nullptr;
        for (const QLabel* l : scene->findChildren<QLabel*>()) {
            label = l->buddy() == p.picker ? l : label;
        }
        ASSERT_NE(label, nullptr);
        EXPECT_TRUE(label->isVisible());
        EXPECT_EQ(label->text(), p.name);
        EXPECT_EQ(label->buddy(), p.picker);
    }
}

// Takes two pictures for each theme. The second uses a larger source image of 1600 x 1067, so it
// has to be scaled to fit the preview.
TEST_F(PersonalScene, Screenshots)
{
    for (const QString& theme : {QStringLiteral("Dusk"), QStringLiteral("Ivory")}) {
        setTheme(theme);
        startSession();
        play(70);
        PersonalSceneView* scene = openSheet();
        ASSERT_NE(scene, nullptr);
        view->imagerySheet()->resize(480, 760);
        choose(scene->settingPicker(), QStringLiteral("Soft dusk"));
        choose(scene->dimPicker(), QStringLiteral("Dim over 10 minutes"));
        // 5 of 10 minutes give a dim of 0.425, half of the 0.85 limit. The fixed time also keeps
        // the picture the same from run to run.
        scene->motionView()->setFixedTime(5 * 60); // half way to the darkest veil
        settle();
        screenshot(*view->imagerySheet(), QStringLiteral("scene-soft-dusk-") + theme);
        preparer->bytes = encoded(pattern(1600, 1067), "JPEG");
        scene->importImage();
        settle();
        screenshot(*view->imagerySheet(), QStringLiteral("scene-my-image-") + theme);
        view->setScene(false);
        player->finish(false);
        // Destroys the window so that the next round builds its widgets under the other theme. The
        // sheet and the session are ended first.
        window.reset();
        settle();
    }
}

} // namespace
} // namespace veska::test

namespace veska::test {

// The sheet covers the figure and the timer: they rest beneath it, and closing it shows them current.
TEST_F(PersonalScene, TheFigureAndTimerUnderTheSheetRestUntilItCloses)
{
    startSession();
    play(3);
    openSheet();
    // A copy, so it keeps the values from before the sheet covered the figure even if the widget
    // changes its own.
    const PlayerPresenter::Figure before = view->breathFigure()->figure();
    const QString timer = view->timerLabel()->text();
    play(5);
    // Five more seconds have passed in the session, but the covered widgets keep what they last
    // showed.
    EXPECT_EQ(view->breathFigure()->figure().arc, before.arc);
    EXPECT_EQ(view->timerLabel()->text(), timer);

    view->setScene(false);
    settle();
    EXPECT_EQ(view->imagerySheet(), nullptr);
    // The figure catches up in one step: with a practice of 300 seconds the arc goes from 3/300 to
    // 8/300.
    EXPECT_GT(view->breathFigure()->figure().arc, before.arc);
    EXPECT_NE(view->timerLabel()->text(), timer);
}

// A picture that covers the preview is drawn on its own: nothing beneath it is repainted for each
// frame of the motion over it. Only the bare "Choose a personal image first." lets the card show.
TEST_F(PersonalScene, ThePreviewCoversWhatLiesBeneathWhenItsPictureIsWhole)
{
    startSession();
    PersonalSceneView* scene = openSheet();
    ASSERT_NE(scene, nullptr);
    struct Case {
        const char* choice;
        bool opaque;
    };
    // "My image" is not opaque here because no picture was imported in this test.
    for (const Case& c : {Case{"Practice imagery", true}, Case{"Soft dusk", true}, Case{"My image", false}}) {
        SCOPED_TRACE(c.choice);
        choose(scene->settingPicker(), QString::fromUtf8(c.choice));
        // With this attribute set, Qt does not paint what lies under the widget, so it may be set
        // only when the preview fills its whole area.
        EXPECT_EQ(scene->preview()->testAttribute(Qt::WA_OpaquePaintEvent), c.opaque);
    }
}

} // namespace veska::test
