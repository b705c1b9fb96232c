// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's shell: sidebar names, deep links, the launch refresh, the checkpoint on leaving the
// active state, the toolbar, the mini player, the alert and the two overlays.

#include "ShellWidgetFixture.h"

#include "core/SessionCheckpoint.h"
#include "design/Navigator.h"
#include "design/RoundIcon.h"
#include "design/SheetHost.h"
#include "design/Spinner.h"
#include "player/PlayerView.h"
#include "player/QuietEnding.h"
#include "records/BodyMapCard.h"
#include "records/GroupsView.h"
#include "records/JournalView.h"
#include "records/LearnView.h"
#include "records/OfflineView.h"
#include "records/SavedView.h"
#include "records/TrendsView.h"
#include "settings/SettingsView.h"
#include "shell/HomeView.h"
#include "shell/MiniPlayer.h"
#include "shell/PlaceholderPage.h"
#include "shell/RootView.h"
#include "shell/StorageFailureView.h"
#include "shell/VeskaApp.h"

#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <QCoro/QCoroTimer>
#include <chrono>

namespace veska::test {
namespace {

// A recording that takes a moment to arrive.
QCoro::Task<QString> slowRecording(QString path)
{
    QTimer wait;
    wait.setSingleShot(true);
    wait.start(std::chrono::milliseconds(300));
    co_await wait;
    co_return path;
}

struct RootFixture : ShellFixture {
    std::unique_ptr<RootView> root;

    void SetUp() override
    {
        ShellFixture::SetUp();
        player = std::make_unique<PlayerModel>(*model, fakePlayerEnvironment(&uptime));
    }

    void TearDown() override
    {
        root.reset();
        ShellFixture::TearDown();
    }

    RootView& show()
    {
        root = std::make_unique<RootView>(*model, *player, *theme);
        root->resize(1000, 280);
        root->show();
        settle();
        return *root;
    }

    QStringList sidebarTexts() const
    {
        QStringList texts;
        for (int row = 0; row < root->sidebar()->count(); ++row) {
            texts << root->sidebar()->item(row)->text();
        }
        return texts;
    }

    /// Starts a practice through the runner and waits for it.
    void startPractice(const QString& id)
    {
        model->run([p = player.get(), practice = practice(id)] { return p->start(practice); });
        waitUntilIdle();
        ASSERT_TRUE(player->practice().has_value());
    }

    void waitUntilIdle(int timeoutMs = 5000)
    {
        QElapsedTimer timer;
        timer.start();
        settle();
        while (model->busy() && timer.elapsed() < timeoutMs) {
            settle(10);
        }
    }

    QString checkpointPath() const
    {
        return model->root() + QStringLiteral("/") + checkpointFileName(model->scope());
    }
};

TEST_F(RootFixture, SidebarNamesFollowTheLanguage)
{
    const QStringList english = {"Today", "Explore", "Routines", "Journal", "Saved",
                                 "Learn", "Trends",  "Offline",  "Settings"};
    const struct {
        const char* language;
        QStringList names;
    } cases[] = {
        {"hi", {"आज", "खोजें", "दिनचर्या", "डायरी", "सहेजे गए", "Learn", "Trends", "Offline", "Settings"}},
        {"gu", {"આજે", "શોધો", "દિનચર્યા", "ડાયરી", "સાચવેલ", "Learn", "Trends", "Offline", "Settings"}},
        {"en", english},
        {"", english},
        {"fr", english},
    };
    show();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        // Changed while the window is open, as the settings screen does.
        model->updatePreferences([&](Preferences& p) { p.language = QString::fromUtf8(c.language); });
        EXPECT_EQ(sidebarTexts(), c.names);
        // A translated name in its script's own face, larger to look as large as the Latin names.
        for (int row = 0; row < root->sidebar()->count(); ++row) {
            const QListWidgetItem* item = root->sidebar()->item(row);
            const bool indic = item->text().front().script() == QChar::Script_Devanagari ||
                               item->text().front().script() == QChar::Script_Gujarati;
            EXPECT_EQ(item->font().families().value(0) != QStringLiteral("Inter"), indic)
                << item->text().toStdString();
            EXPECT_EQ(item->font().pixelSize(), indic ? 15 : 13) << item->text().toStdString();
        }
    }
}

TEST_F(RootFixture, TheSidebarFollowsTheThemeItWasGivenAlone)
{
    show();
    const QString evergreen = root->sidebar()->styleSheet();
    // The preferences stay as they are: only the theme changes.
    theme->setLanguage(QStringLiteral("hi"));
    EXPECT_EQ(sidebarTexts().value(0), QStringLiteral("आज"));
    theme->setName(QStringLiteral("Ivory"));
    EXPECT_NE(root->sidebar()->styleSheet(), evergreen);
}

TEST_F(RootFixture, ClearingTheSidebarSelectionShowsToday)
{
    show();
    EXPECT_EQ(root->selection(), QStringLiteral("Today"));
    EXPECT_NE(qobject_cast<HomeView*>(root->detail()->rootPage()), nullptr);

    root->sidebar()->setCurrentRow(1);
    EXPECT_EQ(root->selection(), QStringLiteral("Explore"));
    root->sidebar()->setCurrentRow(3);
    EXPECT_NE(qobject_cast<JournalView*>(root->detail()->rootPage()), nullptr);

    root->sidebar()->clearSelection();
    EXPECT_EQ(root->selection(), QStringLiteral("Today"));
    EXPECT_EQ(root->sidebar()->selectedItems().size(), 1);
    EXPECT_NE(qobject_cast<HomeView*>(root->detail()->rootPage()), nullptr);
}

TEST_F(RootFixture, TheSidebarOpensTheJournalAndTheTrends)
{
    show();
    const auto rowOf = [&](const QString& page) {
        for (int row = 0; row < root->sidebar()->count(); ++row) {
            if (root->sidebar()->item(row)->data(Qt::UserRole).toString() == page) {
                return row;
            }
        }
        return -1;
    };
    root->sidebar()->setCurrentRow(rowOf(QStringLiteral("Journal")));
    auto* journal = qobject_cast<JournalView*>(root->detail()->rootPage());
    ASSERT_NE(journal, nullptr);
    EXPECT_EQ(journal->title(), QStringLiteral("Notice what helps."));
    // It hosts the body map card.
    EXPECT_NE(qobject_cast<BodyMapCard*>(journal->bodyMap()), nullptr);
    EXPECT_EQ(journal->bodyMap()->parentWidget(), journal->bodyMapSlot());
    root->sidebar()->setCurrentRow(rowOf(QStringLiteral("Trends")));
    auto* trends = qobject_cast<TrendsView*>(root->detail()->rootPage());
    ASSERT_NE(trends, nullptr);
    EXPECT_EQ(trends->days(), 30);
    EXPECT_EQ(trends->title(), QStringLiteral("Patterns, at your pace."));
}

TEST_F(RootFixture, TheRoutinesRowOpensTheRoutinesPage)
{
    show();
    root->select(QStringLiteral("Explore"));
    root->sidebar()->setCurrentRow(2);
    EXPECT_EQ(root->selection(), QStringLiteral("Routines"));
    auto* routines = qobject_cast<GroupsView*>(root->detail()->rootPage());
    ASSERT_NE(routines, nullptr);
    EXPECT_EQ(routines->kind(), QStringLiteral("routine"));
    EXPECT_EQ(routines->title(), QStringLiteral("Small rituals. Your way."));
    root->resize(1100, 760);
    settle(20);
    screenshot(*root, QStringLiteral("root-routines"));
}

TEST_F(RootFixture, TheSidebarOpensSavedLearnAndOfflineAndHomeLinksToLearn)
{
    show();
    const auto open = [&](const QString& page) -> QWidget* {
        for (int row = 0; row < root->sidebar()->count(); ++row) {
            if (root->sidebar()->item(row)->data(Qt::UserRole).toString() == page) {
                root->sidebar()->setCurrentRow(row);
                settle();
                return root->detail()->rootPage();
            }
        }
        return nullptr;
    };
    auto* saved = qobject_cast<SavedView*>(open(QStringLiteral("Saved")));
    ASSERT_NE(saved, nullptr);
    EXPECT_EQ(saved->title(), QStringLiteral("Keep a little calm close."));
    auto* learn = qobject_cast<LearnView*>(open(QStringLiteral("Learn")));
    ASSERT_NE(learn, nullptr);
    EXPECT_EQ(learn->title(), QStringLiteral("Discover & learn."));
    auto* offline = qobject_cast<OfflineView*>(open(QStringLiteral("Offline")));
    ASSERT_NE(offline, nullptr);
    EXPECT_EQ(offline->title(), QStringLiteral("Your quiet space, offline."));
    root->resize(1100, 760);
    settle(20);
    screenshot(*root, QStringLiteral("root-offline"));

    auto* home = qobject_cast<HomeView*>(open(QStringLiteral("Today")));
    ASSERT_NE(home, nullptr);
    ASSERT_EQ(home->linkTiles().size(), 3u);
    home->linkTiles()[2]->click();
    settle();
    EXPECT_NE(qobject_cast<LearnView*>(root->detail()->topPage()), nullptr);
}

TEST_F(RootFixture, LinksOpenOnlyTheAllowListedPractices)
{
    show();
    const char* ignored[] = {
        "veska://practice/desk-reset",      // in the catalog, not on the list
        "veska://practice/",                // empty id
        "veska://practice/quiet-rest/more", // id with a slash
        "veska://other/quiet-rest",         // another host
        "https://practice/quiet-rest",      // another scheme
        "VESKA://practice/quiet-rest",      // the scheme is compared as sent
        "veska:practice/quiet-rest",
    };
    for (const char* link : ignored) {
        SCOPED_TRACE(link);
        root->openLink(QString::fromUtf8(link));
        waitUntilIdle();
        EXPECT_FALSE(player->practice().has_value());
        EXPECT_FALSE(root->isPlayerShown());
        EXPECT_EQ(model->message(), QString());
    }

    root->openLink(QStringLiteral("veska://practice/quiet-rest"));
    waitUntilIdle();
    ASSERT_TRUE(player->practice().has_value());
    EXPECT_EQ(player->practice()->id, QStringLiteral("quiet-rest"));
    EXPECT_TRUE(root->isPlayerShown());
}

TEST_F(RootFixture, ALinkedStartThatEndedWhileItsRecordingLoadedShowsNoPlayer)
{
    PlayerEnvironment env = fakePlayerEnvironment(&uptime);
    env.fetchMedia = [this](QString id) { return slowRecording(dir.path() + QStringLiteral("/") + id); };
    player = std::make_unique<PlayerModel>(*model, std::move(env));
    PracticeList practices = model->practices();
    for (Practice& p : practices) {
        if (p.id == QStringLiteral("quiet-rest")) {
            p.audioAsset = QStringLiteral("0123456789abcdef0123456789abcdef");
        }
    }
    model->setPractices(practices);
    show();

    root->openLink(QStringLiteral("veska://practice/quiet-rest"));
    settle(50);
    ASSERT_TRUE(player->practice().has_value());
    player->finish(false); // the mini player's stop while the recording is on its way
    settle(600);
    EXPECT_FALSE(player->practice().has_value());
    EXPECT_FALSE(root->isPlayerShown());
}

TEST_F(RootFixture, LinkWithALoadedPracticeOnlyShowsThePlayer)
{
    show();
    startPractice(QStringLiteral("evening-body-scan"));
    player->pause();
    ASSERT_FALSE(root->isPlayerShown());

    root->openLink(QStringLiteral("veska://practice/comfortable-breathing"));
    waitUntilIdle();
    EXPECT_TRUE(root->isPlayerShown());
    EXPECT_EQ(player->practice()->id, QStringLiteral("evening-body-scan"));
    EXPECT_TRUE(player->paused());
    EXPECT_EQ(model->message(), QString());
}

TEST_F(RootFixture, LinkWhileAnOperationRunsIsDroppedWithoutAWord)
{
    show();
    model->setBusy(true);
    root->openLink(QStringLiteral("veska://practice/quiet-rest"));
    settle();
    model->setBusy(false);
    settle();
    EXPECT_FALSE(player->practice().has_value());
    EXPECT_EQ(model->message(), QString());
    EXPECT_EQ(root->pendingLink(), QString());
}

TEST_F(RootFixture, LinkDuringTheLaunchRefreshOpensOnceItEnds)
{
    // Nothing listens there, so the refresh fails after a short wait.
    model->updatePreferences([](Preferences& p) { p.server = QStringLiteral("https://127.0.0.1:9"); });
    show();
    ASSERT_TRUE(model->busy());
    root->openLink(QStringLiteral("veska://practice/quiet-rest"));
    EXPECT_EQ(root->pendingLink(), QStringLiteral("veska://practice/quiet-rest"));
    EXPECT_FALSE(player->practice().has_value());

    QElapsedTimer timer;
    timer.start();
    while (!player->practice() && timer.elapsed() < 10000) {
        settle(10);
    }
    ASSERT_TRUE(player->practice().has_value());
    EXPECT_EQ(player->practice()->id, QStringLiteral("quiet-rest"));
    EXPECT_TRUE(root->isPlayerShown());
    // The refresh's own failure still reaches the person.
    EXPECT_FALSE(model->message().isEmpty());
}

TEST_F(RootFixture, WithoutAServerTheLaunchFetchesNothing)
{
    ASSERT_EQ(model->preferences().server, QString());
    show();
    EXPECT_FALSE(model->busy());
    EXPECT_EQ(model->message(), QString());
}

TEST_F(RootFixture, LeavingTheActiveStateWritesTheCheckpointAtOnce)
{
    show();
    startPractice(QStringLiteral("evening-body-scan"));
    const auto first = readCheckpoint(model->root(), model->scope());
    ASSERT_TRUE(first.has_value());
    EXPECT_EQ(first->elapsed, 0);

    // Less than the 2 s the player waits between its own writes.
    uptime += 1.5;
    player->tick();
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    const auto written = readCheckpoint(model->root(), model->scope());
    ASSERT_TRUE(written.has_value());
    EXPECT_NEAR(written->elapsed, 1.5, 0.01);

    uptime += 0.5;
    player->tick();
    Q_EMIT qGuiApp->applicationStateChanged(Qt::ApplicationActive);
    EXPECT_NEAR(readCheckpoint(model->root(), model->scope())->elapsed, 1.5, 0.01);
}

TEST_F(RootFixture, SyncButtonGivesWayToTheSpinnerWhileBusy)
{
    show();
    EXPECT_TRUE(root->syncButton()->isVisible());
    EXPECT_EQ(root->syncButton()->accessibleName(), QStringLiteral("Sync records"));
    EXPECT_FALSE(root->spinner()->isVisible());
    model->setBusy(true);
    EXPECT_FALSE(root->syncButton()->isVisible());
    EXPECT_TRUE(root->spinner()->isVisible());
    EXPECT_TRUE(root->settingsButton()->isVisible());
    model->setBusy(false);
    EXPECT_TRUE(root->syncButton()->isVisible());
}

TEST_F(RootFixture, GuestSyncShowsTheAlertAndOkEmptiesTheMessage)
{
    show();
    QTest::mouseClick(root->syncButton(), Qt::LeftButton);
    waitUntilIdle();
    ASSERT_NE(root->alert(), nullptr);
    EXPECT_EQ(root->alert()->windowTitle(), QStringLiteral("Orlenby"));
    EXPECT_EQ(root->alert()->text(), QStringLiteral("Sign in to sync. Guest records remain separate."));
    EXPECT_EQ(root->alert()->textFormat(), Qt::PlainText);
    ASSERT_EQ(root->alert()->buttons().size(), 1);
    EXPECT_EQ(root->alert()->buttons().first()->text().remove(QLatin1Char('&')), QStringLiteral("OK"));

    root->alert()->buttons().first()->click();
    settle();
    EXPECT_EQ(model->message(), QString());
    EXPECT_EQ(root->alert(), nullptr);

    // A new failure shows it again.
    model->setMessage(QStringLiteral("Something else."));
    ASSERT_NE(root->alert(), nullptr);
    EXPECT_EQ(root->alert()->text(), QStringLiteral("Something else."));
}

TEST_F(RootFixture, AnAlertDuringASessionLeavesFinishInReach)
{
    show();
    startPractice(QStringLiteral("evening-body-scan"));
    root->showPlayer();
    settle();
    auto* finish = root->window()->findChild<QPushButton*>(QStringLiteral("finishButton"));
    ASSERT_TRUE(finish && finish->isVisible());
    QScrollArea* scroller = nullptr;
    for (QWidget* w = finish->parentWidget(); w && !scroller; w = w->parentWidget()) {
        scroller = qobject_cast<QScrollArea*>(w);
    }
    ASSERT_TRUE(scroller);
    // The smallest window the application allows, scrolled to its end.
    root->resize(VeskaApp::mainMinimumWidth, VeskaApp::mainMinimumHeight);
    settle();
    scroller->verticalScrollBar()->setValue(scroller->verticalScrollBar()->maximum());
    settle();
    // A long sentence (a server's own words can run to many lines) makes a tall alert.
    QStringList lines{QStringLiteral("Could not save completion: the server said:")};
    for (int i = 1; i <= 26; ++i) {
        lines << QStringLiteral("line %1 of what the server had to say about it").arg(i);
    }
    model->setMessage(lines.join(QLatin1Char('\n')));
    settle();
    QMessageBox* box = root->alert();
    ASSERT_NE(box, nullptr);
    const QRect finishArea(finish->mapToGlobal(QPoint(0, 0)), finish->size());
    EXPECT_FALSE(box->frameGeometry().intersects(finishArea))
        << "alert at " << box->frameGeometry().x() << "," << box->frameGeometry().y() << " "
        << box->frameGeometry().width() << "x" << box->frameGeometry().height() << ", Finish at "
        << finishArea.x() << "," << finishArea.y();

    // What a person sees: the window with the alert where it stands.
    QPixmap shot = root->window()->grab();
    {
        QPainter painter(&shot);
        painter.drawPixmap(box->mapToGlobal(QPoint(0, 0)) - root->window()->mapToGlobal(QPoint(0, 0)),
                           box->grab());
    }
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    shot.save(folder + QStringLiteral("/player-alert.png"));
    player->finish(false);
}

TEST_F(RootFixture, SettingsLinkPushesTheSettingsPage)
{
    show();
    QTest::mouseClick(root->settingsButton(), Qt::LeftButton);
    EXPECT_EQ(root->detail()->depth(), 2);
    EXPECT_TRUE(root->backButton()->isVisible());
    auto* page = qobject_cast<SettingsView*>(root->detail()->topPage());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->title(), QStringLiteral("Comfort comes first."));
    // The sidebar's "Settings" row shows the same screen.
    root->select(QStringLiteral("Settings"));
    EXPECT_NE(qobject_cast<SettingsView*>(root->detail()->topPage()), nullptr);
}

TEST_F(RootFixture, MiniPlayerFollowsTheSession)
{
    show();
    EXPECT_FALSE(root->miniPlayer()->isVisible());
    startPractice(QStringLiteral("evening-body-scan"));
    MiniPlayer* mini = root->miniPlayer();
    EXPECT_TRUE(mini->isVisible());
    EXPECT_EQ(mini->titleLabel()->text(), player->practice()->title);
    EXPECT_FALSE(mini->queueLabel()->isVisible());
    EXPECT_EQ(mini->remainingLabel()->text(), QStringLiteral("15:00"));
    EXPECT_EQ(mini->pauseButton()->accessibleName(), QStringLiteral("Pause"));

    mini->pauseButton()->click();
    EXPECT_TRUE(player->paused());
    EXPECT_EQ(mini->pauseButton()->accessibleName(), QStringLiteral("Resume"));
    EXPECT_EQ(mini->pauseButton()->iconName(), QStringLiteral("play"));
    mini->pauseButton()->click();
    EXPECT_FALSE(player->paused());

    mini->openButton()->click();
    ASSERT_TRUE(root->isPlayerShown());
    SheetHost* sheet = SheetHost::of(*theme, root.get());
    EXPECT_EQ(sheet->cancelButton()->accessibleName(), QStringLiteral("Keep browsing"));
    auto* screen = qobject_cast<PlayerView*>(sheet->content());
    ASSERT_NE(screen, nullptr);
    sheet->cancelButton()->click();
    EXPECT_FALSE(root->isPlayerShown());
    EXPECT_TRUE(player->practice().has_value()); // closing the sheet leaves the session playing

    player->finish(false);
    EXPECT_FALSE(root->miniPlayer()->isVisible());
}

TEST_F(RootFixture, QuietCompletionCoversTheWindowUntilDismissed)
{
    show();
    player->setQuietComplete(true);
    QuietEnding* overlay = root->quietOverlay();
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), overlay->parentWidget()->rect());
    EXPECT_EQ(overlay->titleLabel()->text(), QStringLiteral("Rest easy."));
    EXPECT_EQ(overlay->lineLabel()->text(), QStringLiteral("Your session has ended."));
    EXPECT_EQ(overlay->returnButton()->text(), QStringLiteral("Return to Orlenby"));
    // A click anywhere else lands on the overlay, not on the sidebar beneath.
    const QPoint sidebarPoint = root->sidebar()->mapTo(overlay->parentWidget(), QPoint(20, 20));
    EXPECT_EQ(overlay->parentWidget()->childAt(sidebarPoint), overlay);

    QTest::mouseClick(overlay->returnButton(), Qt::LeftButton);
    EXPECT_FALSE(player->quietComplete());
    EXPECT_FALSE(overlay->isVisible());
}

TEST_F(RootFixture, DamagedPreferencesShowTheStorageFailurePanelAndTheAlert)
{
    root.reset();
    player.reset();
    model.reset();
    writeFile(environment.storageRoot + QStringLiteral("/preferences.json"), "{ not json");
    model = std::make_unique<CatalogModel>(environment);
    ASSERT_TRUE(model->fatal());
    player = std::make_unique<PlayerModel>(*model, fakePlayerEnvironment(&uptime));
    show();

    StorageFailureView* panel = root->storageFailureView();
    ASSERT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->headingLabel()->text(), QStringLiteral("Local storage needs attention"));
    EXPECT_EQ(panel->messageLabel()->text(), model->message());
    EXPECT_TRUE(panel->messageLabel()->text().startsWith(QStringLiteral("Local files could not be loaded.")));
    EXPECT_EQ(panel->preservedLabel()->text(),
              QStringLiteral("Existing files have been preserved. Export or back up the app data before "
                             "attempting recovery."));
    ASSERT_NE(root->alert(), nullptr);
    EXPECT_EQ(root->alert()->text(), model->message());

    // Drawn above the quiet-completion screen.
    player->setQuietComplete(true);
    settle();
    QWidget* host = panel->parentWidget();
    ASSERT_EQ(root->quietOverlay()->parentWidget(), host);
    EXPECT_GT(host->children().indexOf(panel), host->children().indexOf(root->quietOverlay()));
    EXPECT_EQ(host->childAt(panel->geometry().center()) == root->quietOverlay(), false);

    // Once the alert is dismissed the middle line is empty; the panel stays.
    root->alert()->buttons().first()->click();
    settle();
    EXPECT_TRUE(panel->isVisible());
    EXPECT_FALSE(panel->messageLabel()->isVisible());
}

} // namespace
} // namespace veska::test
