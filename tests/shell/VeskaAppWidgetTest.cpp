// SPDX-License-Identifier: GPL-3.0-or-later
// The application object: windows, theme and text scale, the "Practice" menu, start-up states.

#include "ShellWidgetFixture.h"

#include "core/RecordKinds.h"
#include "design/ChipToggle.h"
#include "design/Navigator.h"
#include "design/NightSkyCard.h"
#include "design/Theme.h"
#include "design/Typography.h"
#include "settings/RemindersCard.h"
#include "settings/SettingsView.h"
#include "shell/CardGrid.h"
#include "shell/CompanionCard.h"
#include "shell/ExploreView.h"
#include "shell/HomeView.h"
#include "shell/PracticeMenu.h"
#include "shell/RootView.h"
#include "shell/StorageFailureView.h"
#include "shell/VeskaApp.h"
#include "support/FakeNotificationCentre.h"

#include <QAction>
#include <QDateTime>
#include <QElapsedTimer>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QTest>

#include <functional>
#include <optional>

namespace veska::test {
namespace {

struct AppFixture : ::testing::Test {
    TempDir dir;
    double uptime = 100;
    std::unique_ptr<VeskaApp> app;

    // Each call names the same folder but makes a new, empty secret store, so a test that needs
    // both to carry over must keep one environment and pass it on. No clock is set here, unlike in
    // ShellFixture.
    AppEnvironment appEnvironment() const
    {
        AppEnvironment environment;
        environment.storageRoot = dir.path() + QStringLiteral("/Veska");
        environment.secrets = std::make_shared<MemorySecretStore>();
        return environment;
    }

    // Hands out the address of `uptime`, so time moves for the player only when a test changes
    // that field. Checkpoints are kept, which means they are written to the storage folder.
    PlayerEnvironment playerEnvironment() { return fakePlayerEnvironment(&uptime); }

    // Never the desktop's centre: a test must not reach the person's session bus.
    NotificationCentreFactory fakeCentre()
    {
        // The app takes ownership of the fake, while `centre` keeps a plain pointer for the test
        // to look through. The lambda captures the fixture, and a further app made in the same
        // test points `centre` at its own fake.
        return [this](const QString&, Clock) -> std::unique_ptr<NotificationCentre> {
            auto fake = std::make_unique<FakeNotificationCentre>();
            centre = fake.get();
            return fake;
        };
    }
    // Null until the factory has been called, and valid only while the app that owns the fake
    // lives.
    FakeNotificationCentre* centre = nullptr;

    void SetUp() override { Fonts::registerApplicationFonts(); }

    void TearDown() override
    {
        // The event loop runs after the app is gone so that objects scheduled for deletion go now,
        // while the folder still exists, and don't linger into the next test.
        app.reset();
        ShellFixture::settle();
    }

    VeskaApp& start()
    {
        app = std::make_unique<VeskaApp>(appEnvironment(), playerEnvironment(), fakeCentre());
        app->showMainWindow();
        ShellFixture::settle();
        return *app;
    }

    void setTheme(const QString& theme)
    {
        app->model().updatePreferences([&](Preferences& p) { p.theme = theme; });
    }

    // Starts a practice through the model's task runner, as the work is asynchronous, and returns
    // once the model is no longer busy. Needs a running app. A failed ASSERT leaves only this
    // helper; the calling test goes on.
    void startPractice(const QString& id)
    {
        const Practice* practice = findPractice(app->model().practices(), id);
        ASSERT_NE(practice, nullptr);
        // The closure holds its own copy of the practice, so it does not depend on the catalog
        // entry staying where it was found.
        app->model().run([p = &app->player(), practice = *practice] { return p->start(practice); });
        QElapsedTimer timer;
        timer.start();
        // Settles at least once before asking whether the model is busy, then in steps of 5 ms.
        // The limit of 5 seconds is real time, not `uptime`; when it runs out, the assertion below
        // reports the missing practice.
        do {
            ShellFixture::settle(5);
        } while (app->model().busy() && timer.elapsed() < 5000);
        ASSERT_TRUE(app->player().practice().has_value());
    }
};

TEST_F(AppFixture, StartsOnTheHomePageWithThePlayerMadeForTheWindow)
{
    // Built by hand instead of with start(), because the first two checks need an app that has no
    // window yet: neither the player nor the settings window may exist before something asks for
    // it.
    app = std::make_unique<VeskaApp>(appEnvironment(), playerEnvironment(), fakeCentre());
    EXPECT_FALSE(app->hasPlayer());
    EXPECT_EQ(app->settingsWindow(), nullptr);
    app->showMainWindow();
    ShellFixture::settle();
    EXPECT_TRUE(app->hasPlayer());
    QMainWindow* window = app->mainWindow();
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QStringLiteral("Orlenby"));
    EXPECT_EQ(window->minimumSize(), QSize(800, 600));
    // Qt holds a resize to the minimum size, so asking for 500 by 400 must still leave at least
    // 800 by 600.
    window->resize(500, 400);
    EXPECT_GE(window->width(), 800);
    EXPECT_GE(window->height(), 600);
    EXPECT_NE(qobject_cast<HomeView*>(app->rootView()->detail()->rootPage()), nullptr);
    EXPECT_FALSE(app->rootView()->storageFailureView()->isVisible());
}

// Runs `seen` on each show event of a main window, before the window is on screen.
class ShowWatcher : public QObject {
public:
    explicit ShowWatcher(std::function<void()> seen) : m_seen(std::move(seen)) {}

protected:
    // Installed on the application object, this sees events before their receivers do, for all
    // widgets, hence the test for a main window. Returning false lets the event go on; true would
    // swallow the show.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show && qobject_cast<QMainWindow*>(watched)) {
            m_seen();
        }
        return false;
    }

private:
    std::function<void()> m_seen;
};

// The window a start opens is on screen before Today reads every record for its sections, and those
// are filled before it is first drawn: its first picture is the settled one.
TEST_F(AppFixture, TheWindowComesBeforeTodayReadsTheRecordsAndItsFirstPictureIsWhole)
{
    // One environment serves the model and both apps, so they share the secret store as well as
    // the folder.
    const AppEnvironment environment = appEnvironment();
    {
        // The inner block ends the model's life before an app opens the same folder.
        AppModel model(environment);
        const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODate);
        for (int i = 0; i < 3; ++i) {
            // Three records with different ids, done-0 to done-2, but all of the same practice.
            // That is why the checks below expect three stars and yet a single card to do again.
            model.save(RecordKind::completion,
                       Payload{{PayloadKey::sessionId, JSONValue(model.practices().front().id)},
                               {PayloadKey::seconds, JSONValue(600)},
                               {PayloadKey::completed, JSONValue(true)},
                               {PayloadKey::date, JSONValue(now)}},
                       QStringLiteral("done-%1").arg(i));
        }
    }
    // A window built whole before it is shown, as a window built for a later showing is.
    app = std::make_unique<VeskaApp>(environment, playerEnvironment(), fakeCentre());
    // Asking for the window builds it ahead of showMainWindow(), which takes the other path from
    // the one tested below, where showing and building are one call.
    app->mainWindow();
    app->showMainWindow();
    const QImage builtWhole = app->mainWindow()->grab().toImage();
    app.reset();
    ShellFixture::settle();

    app = std::make_unique<VeskaApp>(environment, playerEnvironment(), fakeCentre());
    // Stays empty if no show event was seen, which the later comparison with 0 tells apart from a
    // sky seen without stars.
    std::optional<std::size_t> starsWhenShown;
    ShowWatcher watcher([&] {
        auto* home = qobject_cast<HomeView*>(app->rootView()->detail()->rootPage());
        // Only the first show counts; a later one would find the stars already filled in.
        if (home && !starsWhenShown) {
            starsWhenShown = home->nightSky()->sky().stars.size();
        }
    });
    // Must be in place before showMainWindow(), since the show event is sent within that call. It
    // is taken off right after, so the watcher sees nothing else.
    qApp->installEventFilter(&watcher);
    app->showMainWindow();
    qApp->removeEventFilter(&watcher);

    auto* home = qobject_cast<HomeView*>(app->rootView()->detail()->rootPage());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(starsWhenShown, std::optional<std::size_t>(0));
    // No event loop has run since the window was shown, so the count going from 0 to 3 proves that
    // showMainWindow() itself fills the sections after the show event.
    EXPECT_EQ(home->nightSky()->sky().stars.size(), 3U);
    EXPECT_TRUE(home->companionCard()->suggestion().has_value());
    // Asks about visibility relative to the page, so the answer concerns the section's own hidden
    // state and not that of the windows around it.
    EXPECT_TRUE(home->againSection()->isVisibleTo(home));
    EXPECT_EQ(home->againGrid()->cards().size(), 1U);
    // Before any event runs, the window shows what the window built whole showed.
    EXPECT_EQ(app->mainWindow()->grab().toImage(), builtWhole);
}

TEST_F(AppFixture, StartingWithRemindersOnSchedulesNothingAnew)
{
    // Stored settings with reminders on, as a later start finds them: the schedule is the centre's own,
    // and the start leaves it alone.
    {
        AppModel model(appEnvironment());
        model.updatePreferences([](Preferences& p) {
            p.reminderEnabled = true;
            p.reminderDays = {2};
        });
        // Writes the preferences to the shared folder, where the app started below finds them; the
        // model itself ends with this block.
        model.savePreferences();
    }
    start();
    // Shows that the stored setting was really loaded. Without it, an empty list of calls could
    // just mean that reminders were off.
    EXPECT_TRUE(app->model().preferences().reminderEnabled);
    EXPECT_EQ(&app->notifications(), centre);
    EXPECT_TRUE(centre->calls().empty());
}

TEST_F(AppFixture, SettingsWindowIsBuiltWhenFirstOpened)
{
    start();
    EXPECT_EQ(app->settingsWindow(), nullptr);
    app->openSettings();
    QWidget* settings = app->settingsWindow();
    ASSERT_NE(settings, nullptr);
    EXPECT_TRUE(settings->isVisible());
    EXPECT_EQ(settings->size(), QSize(640, 720));
    EXPECT_EQ(settings->minimumSize(), QSize(560, 520));
    // The window holds the settings screen, with the reminders card on the app's centre.
    auto* view = settings->findChild<SettingsView*>();
    ASSERT_NE(view, nullptr);
    EXPECT_NE(view->findChild<RemindersCard*>(), nullptr);
    // Closing must only hide the window: the second opening has to give back the same object, not
    // a new one.
    settings->close();
    app->openSettings();
    EXPECT_EQ(app->settingsWindow(), settings);
}

TEST_F(AppFixture, OnlyIvoryIsLight)
{
    start();
    app->openSettings();
    const struct {
        const char* theme;
        // "x" is no known theme name and stands for a damaged or outdated preference; it must be
        // treated as dark.
        bool light;
    } cases[] = {{"Ivory", true}, {"Evergreen", false}, {"Dusk", false}, {"Extra dark", false}, {"x", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.theme);
        setTheme(QString::fromUtf8(c.theme));
        for (QWidget* window : {static_cast<QWidget*>(app->mainWindow()), app->settingsWindow()}) {
            const QColor text = window->palette().color(QPalette::WindowText);
            // rgb() leaves out transparency, so the 85 % opacity is checked by itself, with a
            // tolerance because colours are stored in whole steps.
            EXPECT_EQ(text.rgb(), c.light ? QColor(Qt::black).rgb() : QColor(Qt::white).rgb());
            EXPECT_NEAR(text.alphaF(), 0.85, 0.01);
        }
        // A page heading, which sets its own colour, follows a change made while the window is open.
        const auto labels = app->mainWindow()->findChildren<QLabel*>();
        const auto heading = std::find_if(labels.begin(), labels.end(), [](QLabel* label) {
            return label->text() == QStringLiteral("Make room for calm.");
        });
        ASSERT_NE(heading, labels.end());
        ShellFixture::settle();
        const QImage shot = (*heading)->grab().toImage();
        // Scans the middle row of the heading, which its letters cross. Both values start at the
        // opposite extreme, so any pixel replaces them; an image without width would leave 255 and
        // 0 and fail either check.
        int darkest = 255;
        int lightest = 0;
        for (int x = 0; x < shot.width(); ++x) {
            const int g = qGray(shot.pixel(x, shot.height() / 2));
            darkest = std::min(darkest, g);
            lightest = std::max(lightest, g);
        }
        // Ink darker than the page on the light theme, lighter on the dark ones.
        if (c.light) {
            EXPECT_LT(darkest, 100);
        } else {
            EXPECT_GT(lightest, 150);
        }
    }
}

TEST_F(AppFixture, LargeTextRaisesOnlyTheMainWindow)
{
    start();
    // Both windows must exist before the preference changes, or the settings window staying at 1.0
    // would say nothing about a live change.
    app->openSettings();
    EXPECT_EQ(Typography::scale(app->mainWindow()), 1.0);
    app->model().updatePreferences([](Preferences& p) { p.largeText = true; });
    EXPECT_DOUBLE_EQ(Typography::scale(app->mainWindow()), Typography::largeTextScale);
    EXPECT_EQ(Typography::font(TextStyle::Body, app->rootView()).pixelSize(), 15);
    EXPECT_EQ(Typography::scale(app->settingsWindow()), 1.0);
    app->model().updatePreferences([](Preferences& p) { p.largeText = false; });
    EXPECT_EQ(Typography::font(TextStyle::Body, app->rootView()).pixelSize(), 13);
}

TEST_F(AppFixture, ThemeFollowsThePreferencesOfTheModel)
{
    start();
    Theme& theme = app->theme();
    EXPECT_EQ(theme.name(), app->model().preferences().theme);
    app->model().updatePreferences([](Preferences& p) {
        p.theme = QStringLiteral("Dusk");
        p.largeText = true;
        p.language = QStringLiteral("gu");
    });
    // Checked without running the event loop: the theme has to follow within the
    // updatePreferences() call.
    EXPECT_EQ(theme.name(), QStringLiteral("Dusk"));
    EXPECT_TRUE(theme.largeText());
    EXPECT_EQ(theme.language(), QStringLiteral("gu"));
}

TEST_F(AppFixture, PracticeMenuFollowsThePlayer)
{
    start();
    PracticeMenu* menu = app->practiceMenu();
    EXPECT_EQ(menu->title(), QStringLiteral("Practice"));
    EXPECT_TRUE(app->mainWindow()->menuBar()->actions().contains(menu->menuAction()));
    QAction* pause = menu->pauseAction();
    QAction* finish = menu->finishAction();
    EXPECT_EQ(pause->text(), QStringLiteral("Pause"));
    EXPECT_EQ(finish->text(), QStringLiteral("Finish practice"));
    EXPECT_EQ(pause->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Space));
    EXPECT_EQ(finish->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Period));
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_FALSE(finish->isEnabled());

    startPractice(QStringLiteral("evening-body-scan"));
    EXPECT_TRUE(pause->isEnabled());
    EXPECT_TRUE(finish->isEnabled());

    QWidget* window = app->mainWindow();
    // Qt gives a window's shortcuts only to the active window, so the key presses below depend on
    // this.
    window->activateWindow();
    QTest::keyClick(window, Qt::Key_Space, Qt::ControlModifier);
    EXPECT_TRUE(app->player().paused());
    EXPECT_EQ(pause->text(), QStringLiteral("Resume"));
    // The same action resumes, this time without the keyboard, so both ways in are covered by one
    // pause and resume.
    pause->trigger();
    EXPECT_FALSE(app->player().paused());
    EXPECT_EQ(pause->text(), QStringLiteral("Pause"));

    // The clock has stood at 100 since the start, pause included. Moving it to 110 and ticking by
    // hand makes the player count ten seconds before the practice is finished.
    uptime += 10;
    app->player().tick();
    QTest::keyClick(window, Qt::Key_Period, Qt::ControlModifier);
    EXPECT_FALSE(app->player().practice().has_value());
    EXPECT_FALSE(pause->isEnabled());
    EXPECT_FALSE(finish->isEnabled());
    // Ten seconds were played: the finish left a completion record.
    EXPECT_EQ(app->model().recordsOfKind(QStringLiteral("completion")).size(), 1u);
}

TEST_F(AppFixture, DamagedPreferencesOpenTheWindowOnTheStorageFailure)
{
    QDir().mkpath(dir.path() + QStringLiteral("/Veska"));
    // An array cut off before its closing bracket, so it cannot be parsed. It has to be there
    // before start(), as the app reads its preferences while starting.
    writeFile(dir.path() + QStringLiteral("/Veska/preferences.json"), "[1, 2");
    start();
    ASSERT_TRUE(app->model().fatal());
    StorageFailureView* panel = app->rootView()->storageFailureView();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->parentWidget(), app->mainWindow());
    ASSERT_NE(app->rootView()->alert(), nullptr);
    EXPECT_EQ(app->rootView()->alert()->windowTitle(), QStringLiteral("Orlenby"));
    EXPECT_EQ(app->rootView()->alert()->text(), app->model().message());
    // The damaged file is left exactly as it was.
    EXPECT_EQ(readFile(dir.path() + QStringLiteral("/Veska/preferences.json")), QByteArray("[1, 2"));
}

TEST_F(AppFixture, ScreenshotsOfTheMainWindow)
{
    for (const QString& theme : {QStringLiteral("Evergreen"), QStringLiteral("Ivory")}) {
        app = std::make_unique<VeskaApp>(appEnvironment(), playerEnvironment(), fakeCentre());
        // Set before the window is shown, so it first appears in the right colours. The folder is
        // shared between turns, so each sets its theme explicitly.
        setTheme(theme);
        app->showMainWindow();
        app->mainWindow()->resize(1000, 700);
        ShellFixture::settle(50);
        // Beside the build's test programs, for people to look at.
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(folder);
        const QString path = QDir(folder).absoluteFilePath(QStringLiteral("main-window-") + theme + ".png");
        ASSERT_TRUE(app->mainWindow()->grab().save(path)) << path.toStdString();
        // The whole home page, beyond what the window shows at once.
        auto* home = qobject_cast<HomeView*>(app->rootView()->detail()->rootPage());
        ASSERT_NE(home, nullptr);
        home->widget()->grab().save(
            QDir(folder).absoluteFilePath(QStringLiteral("home-page-") + theme + ".png"));
    }
}

TEST_F(AppFixture, ExploreShowsEveryChipWholeAtTheSmallestWindowAndWithLargeText)
{
    for (const bool large : {false, true}) {
        SCOPED_TRACE(large ? "large text" : "normal text");
        app = std::make_unique<VeskaApp>(appEnvironment(), playerEnvironment(), fakeCentre());
        app->model().updatePreferences([&](Preferences& p) { p.largeText = large; });
        app->showMainWindow();
        // Exactly the smallest size a person can reach, where chips are most likely to be cut off.
        app->mainWindow()->resize(VeskaApp::mainMinimumWidth, VeskaApp::mainMinimumHeight);
        app->rootView()->select(QStringLiteral("Explore"));
        ShellFixture::settle(50);
        auto* explore = qobject_cast<ExploreView*>(app->rootView()->detail()->rootPage());
        ASSERT_NE(explore, nullptr);
        std::vector<ChipToggle*> chips = explore->methodChips();
        chips.insert(chips.end(), explore->lengthChips().begin(), explore->lengthChips().end());
        chips.insert(chips.end(), explore->mediaChips().begin(), explore->mediaChips().end());
        const int visibleRight = explore->viewport()->width();
        for (ChipToggle* chip : chips) {
            SCOPED_TRACE(chip->label().toStdString());
            // Mapped to viewport coordinates, because a chip's own position is relative to its
            // parent. Only left and right are checked; a page may well be longer than the window.
            const QRect box(chip->mapTo(explore->viewport(), QPoint()), chip->size());
            // QRect::right() is the last column inside the box: a chip 100 wide at 500 ends at
            // 599, which just fits a viewport 600 wide.
            EXPECT_LE(box.right(), visibleRight - 1);
            EXPECT_GE(box.left(), 0);
            // A chip squeezed below its preferred width would lie within the viewport and still
            // cut its label.
            EXPECT_GE(chip->width(), chip->sizeHint().width());
        }
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
        QDir().mkpath(folder);
        app->mainWindow()->grab().save(QDir(folder).absoluteFilePath(
            QStringLiteral("explore-minimum-window-%1.png").arg(large ? "large-text" : "normal-text")));
        // Assigning to `app` would build the next one while this one still lives, so it is dropped
        // and its deferred deletions are run first.
        app.reset();
        ShellFixture::settle();
    }
}

} // namespace
} // namespace veska::test
