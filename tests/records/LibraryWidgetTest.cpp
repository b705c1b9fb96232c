// SPDX-License-Identifier: GPL-3.0-or-later
// The saved, learn and offline pages on a throw-away storage folder, with a player on fakes; the
// offline downloads come from the HTTPS stand-in of the server (127.0.0.1, its certificate authority
// trusted only through the environment).
#include "shell/ShellWidgetFixture.h"
#include "tests/support/WidgetSupport.h"

#include "core/MediaCache.h"
#include "core/RecordKinds.h"
#include "design/EmptyState.h"
#include "design/IconTile.h"
#include "design/LazyColumn.h"
#include "design/Navigator.h"
#include "design/SectionTitle.h"
#include "design/Theme.h"
#include "records/LearnView.h"
#include "records/OfflineView.h"
#include "records/SavedView.h"

#include "StandinServer.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSslCertificate>
#include <QTest>
#include <QToolButton>

namespace veska::test {
namespace {

// The ids below are 32 lowercase hexadecimal digits and double as cache file names through
// mediaURL(). idA and idB are put into catalogs by the tests, while idC is kept out of them to
// stand for a leftover file.
const QString idA = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString idB = QStringLiteral("fedcba9876543210fedcba9876543210");
const QString idC = QStringLiteral("00000000000000000000000000000001");
// The digits of idA in capitals. A download of this id is refused as invalid, so it serves as the
// malformed id in a catalog.
const QString upper = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

// An asset can be missing in two ways: std::nullopt, or a present but empty string. The offline
// tests pass both and expect neither to produce a row. The mode matters too, because sound mixes
// need a practice whose mode is "audio".
Practice practiceOf(const QString& id, const QString& mode = QStringLiteral("guided"),
                    std::optional<QString> image = std::nullopt, std::optional<QString> audio = std::nullopt)
{
    Practice p;
    p.id = id;
    p.title = QStringLiteral("Practice ") + id;
    p.method = QStringLiteral("breathing");
    p.duration = 120;
    p.mode = mode;
    p.imageAsset = std::move(image);
    p.audioAsset = std::move(audio);
    return p;
}

// Holds everything a page needs. The player keeps working on the model, and the pages use model,
// player and theme by reference, so those must outlive the pages. TearDown therefore takes the
// objects apart by hand instead of leaving it to member order.
struct LibraryFixture : ::testing::Test {
    standin::StandinServer server;
    TempDir dir;
    std::unique_ptr<CatalogModel> model;
    Theme theme;
    std::unique_ptr<PlayerModel> player;
    std::unique_ptr<Navigator> navigator;
    // Passed by address to the fake player environment, so it has to stay in place for as long as
    // the player exists.
    double uptime = 100;
    // Log of what the pages asked links() to open, in call order. Entries read "practice:<id>",
    // "grid:<id>,<id>", "url:<address>" or a bare page name such as "Learn".
    QStringList opened;

    void SetUp() override
    {
        Fonts::registerApplicationFonts();
        // Started first, because its certificate and root URL are read further down.
        server.start();
        AppEnvironment environment;
        environment.storageRoot = dir.path() + QStringLiteral("/Veska");
        environment.secrets = std::make_shared<MemorySecretStore>();
        // A fixed moment, so that nothing in these tests depends on the day or time zone of the
        // machine.
        environment.clock = [] { return QDateTime(QDate(2025, 3, 13), QTime(15, 0), Qt::UTC); };
        environment.extraCaCertificates =
            QSslCertificate::fromData(QByteArray::fromStdString(server.certificates().caCertificatePem));
        model = std::make_unique<CatalogModel>(environment);
        model->setServer(QString::fromStdString(server.rootUrl()));
        // The theme follows the preferences, as the application's does.
        QObject::connect(model.get(), &AppModel::preferencesChanged, &theme, [this] {
            // The theme is also the context object of this connection, so the connection ends with
            // whichever of the two objects goes first.
            theme.setName(model->preferences().theme);
            theme.setLargeText(model->preferences().largeText);
            theme.setLanguage(model->preferences().language);
        });
        // Comes after the connection above, so that this change already reaches the theme. Made
        // earlier, it would leave the theme without Dusk and English until some later change.
        model->updatePreferences([](Preferences& p) {
            p.theme = QStringLiteral("Dusk");
            p.language = QStringLiteral("en");
        });
        player = std::make_unique<PlayerModel>(*model, fakePlayerEnvironment(&uptime, false));
        navigator = std::make_unique<Navigator>();
        navigator->resize(900, 1200);
        // The window takes the theme's colours, as the main window does.
        theme.styleWindow(navigator.get());
    }

    // Pages go first, since they refer to the player and the model, then the player, which refers
    // to the model. Settling after each step lets queued events run while the remaining objects
    // still exist.
    void TearDown() override
    {
        navigator.reset();
        settle();
        player.reset();
        settle();
    }

    static void settle(int ms = 0) { test::settle(ms); }

    // Runs the event loop until the model is no longer busy, for at most 15 seconds. It returns at
    // once if the work has not begun yet, so start the work first. A timeout is recorded as a
    // failure but leaves only this helper, and the calling test goes on.
    void waitIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->busy(); }, 15000));
    }

    // Makes the page the navigator's root and shows the window, which isVisible() and simulated
    // mouse clicks depend on. Tests create the page with new and do not delete it themselves.
    template <class Page> Page* host(Page* page)
    {
        navigator->setRoot(page);
        navigator->show();
        settle();
        return page;
    }

    // Gives the pages callbacks that log to `opened` and return a plain label in place of a real
    // page, so navigation can be checked without building the targets. The callbacks capture the
    // fixture and must not be used after it.
    LibraryLinks links()
    {
        LibraryLinks l;
        l.practicePage = [this](const Practice& p) {
            opened << QStringLiteral("practice:") + p.id;
            return new QLabel(p.title);
        };
        // Keeps the order in which the practices arrive: "a" and "b" are logged as "grid:a,b".
        l.practiceGrid = [this](const std::vector<Practice>& practices) {
            QStringList ids;
            for (const Practice& p : practices) {
                ids << p.id;
            }
            opened << QStringLiteral("grid:") + ids.join(QLatin1Char(','));
            return new QLabel(ids.join(QLatin1Char(',')));
        };
        // The four page callbacks differ only in their name, so they are filled in through
        // pointers to members. The names have to equal the labels of the link tiles, which one
        // test compares with the log.
        for (auto [member, name] :
             {std::pair{&LibraryLinks::collectionsPage, "Collections"},
              std::pair{&LibraryLinks::learnPage, "Learn"}, std::pair{&LibraryLinks::trendsPage, "Trends"},
              std::pair{&LibraryLinks::offlinePage, "Offline"}}) {
            // Copied into an ordinary variable because the callback outlives the loop, and a
            // structured binding cannot be captured by a lambda before C++20.
            const QString page = QString::fromUtf8(name);
            l.*member = [this, page] {
                opened << page;
                return new QLabel(page);
            };
        }
        l.openUrl = [this](const QUrl& url) {
            opened << QStringLiteral("url:") + url.toString();
            return true;
        };
        return l;
    }

    // Blocks until the start coroutine has finished, then checks that the practice really is
    // loaded, as the removal test depends on that.
    void loadPractice(const Practice& practice)
    {
        QCoro::waitFor(player->start(practice));
        ASSERT_TRUE(player->practice().has_value());
    }

    // Puts a file of `bytes` bytes where the model looks for this id, without any download. The
    // catalog is not touched, so an id outside it can be cached as well. The file is closed on
    // return, so its full size is on disk for the next reading.
    void cache(const QString& id, qint64 bytes)
    {
        const QString path = model->mediaURL(id);
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray(bytes, 'x'));
    }

    static QString shot(QWidget& widget, const QString& name) { return test::screenshot(widget, name); }

    // Looks through all descendants by object name and gives null when there is no such button.
    // Tests use the null to check that a button is absent, so assert on the result before pressing
    // it.
    static QPushButton* button(QWidget* in, const QString& name) { return in->findChild<QPushButton*>(name); }
};

// ---- Saved ------------------------------------------------------------------------------------------

TEST_F(LibraryFixture, WithoutAnAudioPracticeThereAreNoSoundMixesEvenWithSavedOnes)
{
    // This practice has an audio file, yet its mode is "guided". The mode decides whether mixes
    // are offered, not the file.
    model->setPractices({practiceOf("a", "guided", std::nullopt, idA)});
    model->save(RecordKind::preset, Payload{{PayloadKey::name, JSONValue("Rainy")}}, QStringLiteral("p1"));
    auto* page = host(new SavedView(*model, *player, theme, links()));
    EXPECT_EQ(page->mixesTitle(), nullptr);
    EXPECT_TRUE(page->mixTiles().empty());
    ASSERT_TRUE(page->emptyState());
    EXPECT_EQ(page->emptyState()->lineLabel()->text(), QStringLiteral("Tap ♥ on a practice to keep it here"));

    // The mixes come back with such a practice, the record having stayed stored.
    model->setPractices({practiceOf("a"), practiceOf("first", "audio"), practiceOf("second", "audio")});
    // The page is already open, so it has to redraw itself on the catalog change. The built-in
    // Shoreline tile comes before the saved mixes.
    settle();
    ASSERT_TRUE(page->mixesTitle());
    ASSERT_EQ(page->mixTiles().size(), 2u);
    EXPECT_EQ(page->mixTiles()[0]->label(), QStringLiteral("Shoreline"));
    EXPECT_EQ(page->mixTiles()[1]->label(), QStringLiteral("Rainy"));
}

TEST_F(LibraryFixture, ShorelinePlaysOnTheFirstAudioPracticeAtItsLevels)
{
    // The guided practice comes first on purpose: taking the first catalog entry instead of the
    // first one with mode "audio" would load "a".
    model->setPractices({practiceOf("a"), practiceOf("first", "audio"), practiceOf("second", "audio")});
    auto* page = host(new SavedView(*model, *player, theme, links()));
    QTest::mouseClick(page->mixTiles()[0], Qt::LeftButton);
    waitIdle();
    ASSERT_TRUE(player->practice().has_value()) << model->message().toStdString();
    EXPECT_EQ(player->practice()->id, QStringLiteral("first"));
    EXPECT_DOUBLE_EQ(player->master(), 0.5);
    const auto levels = player->levels();
    const QStringList keys = PlayerModel::layerKeys();
    // The levels follow the order of layerKeys(), so each one is found by the position of its key
    // and the test does not depend on that order.
    EXPECT_NEAR(levels[size_t(keys.indexOf(QStringLiteral("rain")))], 0.1, 1e-9);
    EXPECT_NEAR(levels[size_t(keys.indexOf(QStringLiteral("ocean")))], 0.35, 1e-9);

    // A second mix while one is loaded is refused and leaves the session alone.
    model->save(RecordKind::preset, Payload{{PayloadKey::master, JSONValue(90)}}, QStringLiteral("p1"));
    settle();
    ASSERT_EQ(page->mixTiles().size(), 2u);
    QTest::mouseClick(page->mixTiles()[1], Qt::LeftButton);
    waitIdle();
    EXPECT_EQ(model->message(), QStringLiteral("Finish the active practice first."));
    // The refused mix carries a master of 90, so an unchanged 0.5 shows that its level was not
    // applied.
    EXPECT_DOUBLE_EQ(player->master(), 0.5);
}

TEST_F(LibraryFixture, SavedMixesAreNamedAndDeletedFromTheirMenuWithoutAQuestion)
{
    model->setPractices({practiceOf("mix", "audio"), practiceOf("fav")});
    // Three ways a saved mix can look: without a name it is shown as "My mix", a number as name is
    // shown as text, and a deleted one gets no tile. With Shoreline in front that makes three
    // tiles.
    model->save(RecordKind::preset, Payload{}, QStringLiteral("unnamed"));
    model->save(RecordKind::preset, Payload{{PayloadKey::name, JSONValue(7)}}, QStringLiteral("number"));
    model->save(RecordKind::preset, Payload{{PayloadKey::name, JSONValue("Gone")}}, QStringLiteral("gone"));
    // Relies on the record saved last being at the end of the list, which here is "gone".
    model->deleteRecord(model->records().back());
    model->toggleFavourite(model->practices()[1]);
    auto* page = host(new SavedView(*model, *player, theme, links()));
    ASSERT_EQ(page->mixTiles().size(), 3u);
    EXPECT_EQ(page->mixTiles()[1]->label(), QStringLiteral("My mix"));
    EXPECT_EQ(page->mixTiles()[2]->label(), QStringLiteral("7"));
    // Shoreline is built in and not a stored record, so it offers no action to delete it.
    EXPECT_TRUE(page->mixTiles()[0]->actions().isEmpty());
    EXPECT_EQ(page->emptyState(), nullptr);
    EXPECT_TRUE(opened.contains(QStringLiteral("grid:fav")));

    const auto actions = page->mixTiles()[1]->actions();
    ASSERT_EQ(actions.size(), 1);
    EXPECT_EQ(actions[0]->text(), QStringLiteral("Delete mix"));
    // Triggering the action is enough: the tile is gone after settling, with no dialog to answer
    // in between.
    actions[0]->trigger();
    settle();
    ASSERT_EQ(page->mixTiles().size(), 2u);
    // Deleting keeps the record in the list, marked as deleted and pending, so the test searches
    // all records for it instead of expecting it to vanish.
    bool tombstone = false;
    for (const LocalRecord& r : model->records()) {
        tombstone |= r.id == QLatin1String("unnamed") && r.deleted && r.isPending();
    }
    EXPECT_TRUE(tombstone);
}

TEST_F(LibraryFixture, TheLinkTilesOpenTheirPages)
{
    auto* page = host(new SavedView(*model, *player, theme, links()));
    ASSERT_EQ(page->linkTiles().size(), 4u);
    for (IconTile* tile : page->linkTiles()) {
        SCOPED_TRACE(tile->label().toStdString());
        EXPECT_EQ(tile->accessibleName(), tile->label());
        // Opens the tile by keyboard, which needs the focus first. Popping afterwards brings the
        // saved page back before the next tile is tried.
        tile->setFocus();
        QTest::keyClick(tile, Qt::Key_Space);
        settle();
        EXPECT_EQ(opened.last(), tile->label());
        navigator->pop();
        settle();
    }
}

// ---- Learn ------------------------------------------------------------------------------------------

TEST_F(LibraryFixture, ADaySavedTwiceMakesTwoRoutinesAndAMissingPracticeSavesNothing)
{
    const Learning& learning = model->learning();
    ASSERT_TRUE(learning.programmes && !learning.programmes->empty());
    // A copy, because the programme is still used after the model's catalog has been replaced.
    const Programme programme = learning.programmes->front();
    ASSERT_GE(programme.days.size(), 3u);
    auto* page = host(new LearnView(*model, theme, links()));
    ASSERT_EQ(page->disclosures().size(), learning.programmes->size());
    EXPECT_FALSE(page->disclosures()[0]->isChecked());
    page->disclosures()[0]->click();
    // The button name ends in the day number, so this is day 3. The check above makes sure that
    // the programme is long enough.
    auto* save = button(page, QStringLiteral("saveDay_%1_3").arg(programme.id));
    ASSERT_TRUE(save);
    EXPECT_TRUE(save->isVisible());
    save->click();
    settle();
    // The disclosure stays open across the redraw.
    save = button(page, QStringLiteral("saveDay_%1_3").arg(programme.id));
    // Looked up again after the redraw, since the earlier pointer may belong to a button that has
    // been replaced.
    ASSERT_TRUE(save);
    save->click();
    settle();
    EXPECT_EQ(model->message(), QStringLiteral("Day saved. Open Routines to play or customize it."));
    std::vector<LocalRecord> routines = model->recordsOfKind(RecordKind::routine);
    ASSERT_EQ(routines.size(), 2u);
    // Each save creates a routine with an id of its own, so saving the same day again does not
    // overwrite a routine the user may have customized.
    EXPECT_NE(routines[0].id, routines[1].id);
    for (const LocalRecord& r : routines) {
        EXPECT_EQ(r.payload.at(PayloadKey::name).text(), programme.title + QStringLiteral(" · 3"));
        EXPECT_EQ(r.payload.at(PayloadKey::programmeId), JSONValue(programme.id));
        EXPECT_EQ(r.payload.at(PayloadKey::programmeDay), JSONValue(3));
        EXPECT_EQ(r.payload.at(PayloadKey::transition), JSONValue("ask"));
        EXPECT_EQ(r.payload.at(PayloadKey::sleepMode), JSONValue(programme.sleep));
    }

    // With an empty catalog the practices of the day cannot be found. The message is cleared
    // before the attempt, so the sentence checked below must come from it, and the count must stay
    // at two.
    model->setPractices({});
    settle();
    model->setMessage(QString());
    page->saveDay(programme, 2);
    EXPECT_EQ(model->message(), QStringLiteral("A practice is unavailable. Refresh the catalog first."));
    EXPECT_EQ(model->recordsOfKind(RecordKind::routine).size(), 2u);
}

TEST_F(LibraryFixture, BookmarkThenRemoveLeavesATombstoneThatTheNextBookmarkRevives)
{
    const Book book = model->learning().books.front();
    auto* page = host(new LearnView(*model, theme, links()));
    // Finds the button anew on each call, because a bookmark change redraws the cards and an old
    // pointer could be stale.
    auto bookmarkButton = [&] { return button(page->bookCards().front(), QStringLiteral("bookmark")); };
    EXPECT_EQ(bookmarkButton()->text(), QStringLiteral("Bookmark"));
    bookmarkButton()->click();
    settle();
    EXPECT_EQ(bookmarkButton()->text(), QStringLiteral("Remove bookmark"));
    EXPECT_EQ(bookmarkButton()->accessibleName(), QStringLiteral("Remove bookmark"));
    bookmarkButton()->click();
    settle();
    EXPECT_EQ(bookmarkButton()->text(), QStringLiteral("Bookmark"));
    // Goes through all records, deleted ones included, by the id "book_" plus the book's id. That
    // id is the same every time, which is why a new bookmark revives the old record and the count
    // below stays at one.
    auto stored = [&]() -> std::optional<LocalRecord> {
        for (const LocalRecord& r : model->records()) {
            if (r.id == QStringLiteral("book_") + book.id) {
                return r;
            }
        }
        return std::nullopt;
    };
    ASSERT_TRUE(stored());
    EXPECT_TRUE(stored()->deleted);
    bookmarkButton()->click();
    settle();
    EXPECT_FALSE(stored()->deleted);
    EXPECT_EQ(model->recordsOfKind(RecordKind::bookmark).size(), 1u);
}

TEST_F(LibraryFixture, BookLinksOpenTheHttpsPublisherAndTheFirstMatchingPractice)
{
    auto* page = host(new LearnView(*model, theme, links()));
    const auto& books = model->learning().books;
    ASSERT_EQ(page->bookCards().size(), books.size());
    for (size_t i = 0; i < books.size(); ++i) {
        SCOPED_TRACE(books[i].id.toStdString());
        QPushButton* publisher = button(page->bookCards()[i], QStringLiteral("publisher"));
        // The button has to exist exactly when the source is an https address, so a book with any
        // other source must not show one.
        EXPECT_EQ(publisher != nullptr, books[i].source.startsWith(QLatin1String("https:")));
        if (publisher) {
            publisher->click();
            EXPECT_EQ(opened.last(), QStringLiteral("url:") + QUrl(books[i].source).toString());
        }
        QPushButton* tryIt = button(page->bookCards()[i], QStringLiteral("tryPractice"));
        // The expected answer is worked out from the catalog itself, so the test holds whichever
        // books and practices are built in.
        bool inCatalog = false;
        for (const Practice& p : model->practices()) {
            inCatalog |= p.id == books[i].practiceId;
        }
        EXPECT_EQ(tryIt != nullptr, inCatalog);
    }
    // Without the catalog no book links to a practice.
    model->setPractices({});
    settle();
    // The cards are requested again here, since the catalog change may have rebuilt them.
    for (QWidget* card : page->bookCards()) {
        EXPECT_EQ(button(card, QStringLiteral("tryPractice")), nullptr);
    }
}

// ---- Offline ----------------------------------------------------------------------------------------

TEST_F(LibraryFixture, TheSizeLineCountsWholeMebibytesAndASharedIdOnce)
{
    model->setPractices({practiceOf("one", "guided", idA, idB), practiceOf("two", "guided", QString(), idA),
                         practiceOf("none", "guided", QString(), std::nullopt)});
    // One byte short of a mebibyte, so whole mebibytes give 0. Both practices use idA; counted
    // twice it would be 2097150 bytes and the line would say 1 MB.
    cache(idA, 1048575);
    auto* page = host(new OfflineView(*model, *player, theme));
    EXPECT_EQ(page->sizeLabel()->text(), QStringLiteral("Downloaded media: 0 MB"));
    // The third practice has an empty image id and no audio, so it gets no card.
    ASSERT_EQ(page->cards()->rowCount(), 2u);
    // The second practice has one "Audio" row.
    EXPECT_TRUE(button(page->cards()->row(1), QStringLiteral("remove_Audio")));
    EXPECT_FALSE(button(page->cards()->row(1), QStringLiteral("remove_Image")));
    // Adds the missing byte: 1048575 + 1 = 1048576, exactly 1 MB. The file is written behind the
    // page's back, so the page needs an explicit refresh to see it.
    cache(idB, 1);
    page->refresh();
    EXPECT_EQ(page->sizeLabel()->text(), QStringLiteral("Downloaded media: 1 MB"));
    // A file of another server's folder or outside the catalog is not counted.
    EXPECT_EQ(page->downloadedBytes(), 1048576);
}

TEST_F(LibraryFixture, WhileAPracticeIsLoadedNeitherRemovalTouchesAFile)
{
    model->setPractices({practiceOf("one", "guided", idA, std::nullopt)});
    cache(idA, 10);
    auto* page = host(new OfflineView(*model, *player, theme));
    loadPractice(model->practices()[0]);
    settle();
    button(page->cards()->row(0), QStringLiteral("remove_Image"))->click();
    EXPECT_EQ(model->message(), QStringLiteral("Finish playback before removing media."));
    // Cleared so that the second check cannot pass on the message of the first removal.
    model->setMessage(QString());
    page->removeAllButton()->click();
    EXPECT_EQ(model->message(), QStringLiteral("Finish playback before removing media."));
    EXPECT_TRUE(QFileInfo::exists(model->mediaURL(idA)));
}

TEST_F(LibraryFixture, ADownloadTurnsTheRowIntoRemoveDownload)
{
    // The server must know the file before the button is pressed.
    server.addMedia(idA.toStdString(), std::string(2048, 'a'), "image/png");
    model->setPractices({practiceOf("one", "guided", idA, std::nullopt)});
    auto* page = host(new OfflineView(*model, *player, theme));
    QPushButton* download = button(page->cards()->row(0), QStringLiteral("download_Image"));
    ASSERT_TRUE(download);
    EXPECT_EQ(download->accessibleName(), QStringLiteral("Download"));
    // The page takes a new refresh id once the finished download makes it read the files again,
    // which is compared below.
    const QUuid before = page->refreshID();
    download->click();
    settle();
    // The row is fetched anew because it may have been redrawn. While the download runs its button
    // stays but is disabled, so a second press cannot start another one.
    EXPECT_FALSE(button(page->cards()->row(0), QStringLiteral("download_Image"))->isEnabled());
    waitIdle();
    settle();
    EXPECT_NE(page->refreshID(), before);
    ASSERT_TRUE(button(page->cards()->row(0), QStringLiteral("remove_Image")))
        << model->message().toStdString();
    button(page->cards()->row(0), QStringLiteral("remove_Image"))->click();
    settle();
    EXPECT_FALSE(QFileInfo::exists(model->mediaURL(idA)));
    EXPECT_TRUE(button(page->cards()->row(0), QStringLiteral("download_Image")));
}

TEST_F(LibraryFixture, NothingIsRemovedWhileADownloadIsUnderWaySoNoneLandsAfterRemoveAll)
{
    server.addMedia(idA.toStdString(), std::string(2048, 'a'), "image/png");
    server.addMedia(idB.toStdString(), std::string(4096, 'b'), "audio/mpeg");
    model->setPractices({practiceOf("one", "guided", idA, idB)});
    // Caches the image so that its row offers a removal while the audio is still downloading.
    cache(idA, 10);
    auto* page = host(new OfflineView(*model, *player, theme));
    // Holds back the next media reply for 1.5 seconds, which keeps the download running during the
    // checks below.
    server.forceNext("media", standin::ForcedReply::delayed(std::chrono::milliseconds(1500)));
    QTest::mouseClick(button(page->cards()->row(0), QStringLiteral("download_Audio")), Qt::LeftButton);
    // Waits for the download to begin. Without this the checks could run before the model is busy
    // and find the buttons still enabled.
    ASSERT_TRUE(QTest::qWaitFor([&] { return model->busy(); }, 2000));
    settle();

    // While it runs, neither removal can be pressed: "Remove all" would report done and the audio
    // would land a moment later, with every "Download" still greyed out meanwhile.
    EXPECT_FALSE(page->removeAllButton()->isEnabled());
    QPushButton* removeImage = button(page->cards()->row(0), QStringLiteral("remove_Image"));
    ASSERT_TRUE(removeImage);
    EXPECT_FALSE(removeImage->isEnabled());
    QTest::mouseClick(page->removeAllButton(), Qt::LeftButton);
    // The click above ends at the disabled button, so the action is also called directly to test
    // its own guard.
    page->removeAll(); // a keyboard or accessibility press that reached the action all the same
    EXPECT_TRUE(QFileInfo::exists(model->mediaURL(idA)));

    waitIdle();
    settle();
    // An empty message shows that the download succeeded and that the refused removal left no
    // sentence behind.
    EXPECT_EQ(model->message(), QString());
    EXPECT_TRUE(page->removeAllButton()->isEnabled());
    ASSERT_TRUE(button(page->cards()->row(0), QStringLiteral("remove_Audio")));
    QTest::mouseClick(page->removeAllButton(), Qt::LeftButton);
    settle();
    EXPECT_FALSE(QFileInfo::exists(model->mediaURL(idA)));
    EXPECT_FALSE(QFileInfo::exists(model->mediaURL(idB)));
    QPushButton* download = button(page->cards()->row(0), QStringLiteral("download_Image"));
    ASSERT_TRUE(download);
    EXPECT_TRUE(download->isEnabled()) << "the first press after Remove all downloads";
}

TEST_F(LibraryFixture, RemoveAllSkipsAnInvalidIdAndTouchesNothingOutsideTheCatalog)
{
    model->setPractices(
        {practiceOf("bad", "guided", upper, std::nullopt), practiceOf("one", "guided", idA, idB)});
    cache(idA, 10);
    cache(idB, 10);
    cache(idC, 10); // an earlier catalog's file
    const QString folder = QFileInfo(model->mediaURL(idA)).path();
    // A file named after the invalid id, in the same folder as the real downloads. Removal without
    // a check of the id would delete it.
    const QString beside = folder + QStringLiteral("/") + upper;
    // Opening for writing creates the empty file, and the temporary object closes it at the end of
    // the statement.
    QFile(beside).open(QIODevice::WriteOnly);
    auto* page = host(new OfflineView(*model, *player, theme));
    QPushButton* badDownload = button(page->cards()->row(0), QStringLiteral("download_Image"));
    ASSERT_TRUE(badDownload);
    badDownload->click();
    waitIdle();
    EXPECT_EQ(model->message(), QStringLiteral("Invalid media ID."));
    model->setMessage(QString());

    page->removeAllButton()->click();
    settle();
    // The invalid id is passed over silently: it neither stops the removal of the valid files nor
    // leaves a message.
    EXPECT_EQ(model->message(), QString());
    EXPECT_FALSE(QFileInfo::exists(model->mediaURL(idA)));
    EXPECT_FALSE(QFileInfo::exists(model->mediaURL(idB)));
    EXPECT_TRUE(QFileInfo::exists(model->mediaURL(idC)));
    EXPECT_TRUE(QFileInfo::exists(beside));
    EXPECT_EQ(page->sizeLabel()->text(), QStringLiteral("Downloaded media: 0 MB"));
}

TEST_F(LibraryFixture, AFailedRemovalEndsRemoveAllWithItsSentence)
{
    model->setPractices({practiceOf("one", "guided", idA, idB)});
    cache(idB, 10);
    // A folder where a cached file would be cannot be removed as a file.
    const QString blocked = model->mediaURL(idA);
    QDir().mkpath(blocked + QStringLiteral("/inside"));
    auto* page = host(new OfflineView(*model, *player, theme));
    const QUuid before = page->refreshID();
    page->removeAllButton()->click();
    EXPECT_FALSE(model->message().isEmpty());
    EXPECT_TRUE(QFileInfo(blocked).isDir());
    // The folder is not a download: the size line and the row ignore it.
    EXPECT_TRUE(button(page->cards()->row(0), QStringLiteral("download_Image")));
    // The failure ends the action before the page refreshes, so the refresh id stays as it was.
    EXPECT_EQ(page->refreshID(), before);
}

// ---- Screenshots ------------------------------------------------------------------------------------

TEST_F(LibraryFixture, ScreenshotsForPeople)
{
    // The built-in catalog with media ids on its first practices, one of them cached.
    std::vector<Practice> catalog = model->practices();
    for (size_t i = 0; i < catalog.size() && i < 3; ++i) {
        // Writes 2i + 1 as 32 hexadecimal digits padded with zeros, so the images end in 1, 3 and
        // 5. The second practice gets no audio, and the other two share idA.
        catalog[i].imageAsset = QStringLiteral("%1").arg(2 * i + 1, 32, 16, QLatin1Char('0'));
        catalog[i].audioAsset = i == 1 ? std::nullopt : std::optional<QString>(idA);
    }
    model->setPractices(catalog);
    // 3145733 bytes, which the size line rounds down to 3 MB.
    cache(idA, 3 * 1048576 + 5);
    model->toggleFavourite(catalog[0]);
    for (const QString& name : {QStringLiteral("Dusk"), QStringLiteral("Ivory")}) {
        // The preference change reaches the theme through the connection made in SetUp. New pages
        // are then built for each theme.
        model->updatePreferences([&](Preferences& p) { p.theme = name; });
        const QString suffix = name.toLower();
        auto* saved = host(new SavedView(*model, *player, theme, links()));
        shot(*navigator, QStringLiteral("saved-") + suffix);
        (void)saved;
        auto* learn = host(new LearnView(*model, theme, links()));
        learn->disclosures().front()->click();
        settle();
        shot(*navigator, QStringLiteral("learn-") + suffix);
        host(new OfflineView(*model, *player, theme));
        shot(*navigator, QStringLiteral("offline-") + suffix);
    }
}

} // namespace
} // namespace veska::test
