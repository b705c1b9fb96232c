// SPDX-License-Identifier: GPL-3.0-or-later
// The sync page against the HTTPS stand-in of the server (127.0.0.1, a certificate authority made for
// the test and trusted only through the environment), on a throw-away storage folder.
#include "core/API.h"
#include "core/AppModel.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "design/Fonts.h"
#include "design/LazyColumn.h"
#include "design/Navigator.h"
#include "design/Theme.h"
#include "records/SyncView.h"
#include "tests/support/MemorySecretStore.h"

#include "StandinServer.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QSslCertificate>
#include <QTest>

#include <gtest/gtest.h>

using namespace veska;

namespace {

// Signing up and the changes made as another client use the same account, otherwise the two sides
// would never meet in a conflict.
const std::string email = "ada@example.org";

struct SyncFixture : ::testing::Test {
    standin::StandinServer server;
    test::TempDir dir;
    test::FixedClock clock;
    std::unique_ptr<AppModel> model;
    Theme theme;
    Navigator navigator;

    void SetUp() override
    {
        Fonts::registerApplicationFonts();
        // The server has to run before its address is read further down.
        server.start();
        AppEnvironment e;
        e.storageRoot = dir.path() + QStringLiteral("/Veska");
        e.secrets = std::make_shared<MemorySecretStore>();
        e.clock = clock.fn();
        e.extraCaCertificates =
            QSslCertificate::fromData(QByteArray::fromStdString(server.certificates().caCertificatePem));
        model = std::make_unique<AppModel>(e);
        model->setServer(QString::fromStdString(server.rootUrl()));
        // The theme follows the preferences, as the application's does.
        QObject::connect(model.get(), &AppModel::preferencesChanged, &theme, [this] {
            theme.setName(model->preferences().theme);
            theme.setLargeText(model->preferences().largeText);
            theme.setLanguage(model->preferences().language);
        });
        // The expected sentences are English, so the language is fixed instead of being left to
        // the machine.
        model->updatePreferences([](Preferences& p) { p.language = QStringLiteral("en"); });
        // The window takes the theme's colours, as the main window does.
        theme.styleWindow(&navigator);
    }

    // The view was built on the model, so it has to go first. Taking it out of the navigator and
    // then settling lets deferred deletions run while the model still exists.
    void TearDown() override
    {
        navigator.setRoot(nullptr);
        settle();
        model.reset();
    }

    // processEvents does not deliver deferred deletions, so they are sent by name. Three rounds
    // are made because handling one event can post another.
    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QApplication::processEvents();
        }
    }

    // The navigator is shown because isVisible() is true for a child only when its ancestors are
    // shown as well.
    SyncView* page()
    {
        auto* view = new SyncView(*model, theme);
        navigator.setRoot(view);
        navigator.resize(800, 700);
        navigator.show();
        settle();
        return view;
    }

    // Waits up to 15 seconds. A failed ASSERT leaves just this function and not the test that
    // called it, so the tests go on to check the model's message or state themselves.
    void waitIdle()
    {
        ASSERT_TRUE(QTest::qWaitFor([&] { return !model->busy(); }, 15000));
    }

    // run() returns before the request is finished, hence the wait. If the sign-in fails, the
    // model's own message is printed with the failure.
    void signUp()
    {
        model->run([this] {
            return model->authenticate(QString::fromStdString(email), QStringLiteral("correct horse"),
                                       QStringLiteral("Ada"), true);
        });
        waitIdle();
        ASSERT_TRUE(model->signedIn()) << model->message().toStdString();
    }

    // A label that is not found yields a marker text, so the comparison fails readably instead of
    // following a null pointer.
    static QString text(QWidget* card, const char* name)
    {
        auto* label = card->findChild<QLabel*>(QString::fromLatin1(name));
        return label ? label->text() : QStringLiteral("<none>");
    }
};

} // namespace

TEST_F(SyncFixture, SignedOutSyncNowAsksForASignInAndCountsOnlyPendingRecords)
{
    model->save(RecordKind::journal, Payload{{PayloadKey::type, JSONValue("stress")}}, QStringLiteral("j1"));
    model->save(RecordKind::journal, Payload{{PayloadKey::type, JSONValue("sleep")}}, QStringLiteral("j2"));
    // Both records are pending at this point and one of them turns into a tombstone. Which one is
    // last in the list makes no difference to the count.
    model->deleteRecord(model->records().back());
    SyncView* view = page();
    // A pending tombstone counts like a live record.
    EXPECT_EQ(view->subtitle(), QStringLiteral("Sync · 2 pending"));
    EXPECT_TRUE(view->noConflictsLabel()->isVisible());
    EXPECT_EQ(view->syncButton()->accessibleName(), QStringLiteral("Sync now"));

    QTest::mouseClick(view->syncButton(), Qt::LeftButton);
    waitIdle();
    EXPECT_EQ(model->message(), QStringLiteral("Sign in to sync. Guest records remain separate."));
}

TEST_F(SyncFixture, AConflictShowsBothCopiesAndResolvingTheLastBringsBackTheCalmLine)
{
    signUp();
    model->save(RecordKind::journal,
                Payload{{PayloadKey::type, JSONValue("stress")}, {PayloadKey::rating, JSONValue(3)}},
                QStringLiteral("J1"));
    SyncView* view = page();
    QTest::mouseClick(view->syncButton(), Qt::LeftButton);
    // Looked at before waitIdle(), while the sync is still under way: the button must not accept a
    // second press.
    EXPECT_FALSE(view->syncButton()->isEnabled());
    waitIdle();
    EXPECT_EQ(model->message(), QStringLiteral("Sync complete."));
    EXPECT_EQ(view->subtitle(), QStringLiteral("Sync · 0 pending"));

    // Both sides now move away from the synced rating 3: the server to 2, this device to 5.
    // Neither change contains the other, which makes the conflict.
    server.changeRecordAsAnotherClient(email, "J1", "journal", {{"type", "stress"}, {"rating", 2}});
    model->save(RecordKind::journal,
                Payload{{PayloadKey::type, JSONValue("stress")}, {PayloadKey::rating, JSONValue(5)}},
                QStringLiteral("J1"));
    view->syncNow();
    waitIdle();
    settle();
    ASSERT_EQ(model->conflicts().size(), 1u);
    EXPECT_FALSE(view->noConflictsLabel()->isVisible());
    QWidget* card = view->conflictList()->row(0);
    ASSERT_TRUE(card);
    EXPECT_EQ(text(card, "deviceCopy"), QStringLiteral(R"(This device: {"rating":5,"type":"stress"})"));
    EXPECT_EQ(text(card, "serverCopy"), QStringLiteral(R"(Server: {"rating":2,"type":"stress"})"));
    // The conflicting record was not settled, so it still counts as pending.
    EXPECT_EQ(view->subtitle(), QStringLiteral("Sync · 1 pending"));

    auto* useServer = card->findChild<QPushButton*>(QStringLiteral("useServer"));
    ASSERT_TRUE(useServer);
    EXPECT_EQ(useServer->accessibleName(), QStringLiteral("Use server copy"));
    // Choosing the server's copy clears the conflict and the pending mark at once. No further sync
    // is started here.
    QTest::mouseClick(useServer, Qt::LeftButton);
    settle();
    EXPECT_TRUE(model->conflicts().empty());
    EXPECT_TRUE(view->noConflictsLabel()->isVisible());
    EXPECT_EQ(view->conflictList()->rowCount(), 0u);
    EXPECT_EQ(view->subtitle(), QStringLiteral("Sync · 0 pending"));
}

TEST_F(SyncFixture, AFailedSyncLeavesTheCountOfWhatTheStoreStillHolds)
{
    signUp();
    // Three full batches, so that one can succeed and the sync can still break off with records
    // left over.
    const int total = 3 * int(API::maxBatchRecords);
    for (int i = 0; i < total; ++i) {
        model->save(RecordKind::journal, Payload{{PayloadKey::type, JSONValue("stress")}},
                    QStringLiteral("J%1").arg(i));
    }
    SyncView* view = page();
    EXPECT_EQ(view->subtitle(), QStringLiteral("Sync · %1 pending").arg(total));
    // The first batch goes through and the next is refused. With B records in a batch, 3B pending
    // records become 2B.
    server.failSyncAfter(1);
    QTest::mouseClick(view->syncButton(), Qt::LeftButton);
    waitIdle();
    settle();
    EXPECT_EQ(model->message(), QStringLiteral("The server could not store the records. Try again later."));
    int stillPending = 0;
    // Counted from the store and not from the model's list, so the subtitle is compared with what
    // was really saved.
    for (const LocalRecord& r : model->store().load(model->scope())) {
        stillPending += r.isPending() ? 1 : 0;
    }
    EXPECT_EQ(stillPending, total - int(API::maxBatchRecords)) << "the first batch was settled";
    EXPECT_EQ(view->subtitle(), QStringLiteral("Sync · %1 pending").arg(stillPending));
}

TEST_F(SyncFixture, AConflictWithADeletionSaysWhichSideIsDeleted)
{
    signUp();
    const Payload first{{PayloadKey::type, JSONValue("stress")}, {PayloadKey::rating, JSONValue(3)}};
    model->save(RecordKind::journal, first, QStringLiteral("J1"));
    model->save(RecordKind::journal, first, QStringLiteral("J2"));
    SyncView* view = page();
    view->syncNow();
    waitIdle();
    ASSERT_EQ(model->message(), QStringLiteral("Sync complete."));

    // J1 deleted here while another device keeps it alive; J2 deleted there while it lives here.
    server.changeRecordAsAnotherClient(email, "J1", "journal", {{"type", "stress"}, {"rating", 3}});
    // A copy is walked because deleteRecord changes the model's records during the loop.
    const std::vector<LocalRecord> before = model->records();
    for (const LocalRecord& r : before) {
        if (r.id == QStringLiteral("J1")) {
            model->deleteRecord(r);
        }
    }
    // The last argument makes this a deletion on the server. The payload remains there as the last
    // copy.
    server.changeRecordAsAnotherClient(email, "J2", "journal", {{"type", "stress"}, {"rating", 3}}, true);
    // The content is the same as before, yet saving it makes the record pending again, and that is
    // enough to collide with the deletion.
    model->save(RecordKind::journal, first, QStringLiteral("J2"));
    view->syncNow();
    waitIdle();
    settle();
    ASSERT_EQ(model->conflicts().size(), 2u) << model->message().toStdString();
    const QString copy = QStringLiteral(R"({"rating":3,"type":"stress"})");
    // The cards are found by record id, so the order of the two rows does not matter.
    QWidget* j1 = view->findChild<QWidget*>(QStringLiteral("conflict_J1"));
    QWidget* j2 = view->findChild<QWidget*>(QStringLiteral("conflict_J2"));
    ASSERT_TRUE(j1 && j2);
    EXPECT_EQ(text(j1, "deviceCopy"), QStringLiteral("This device: Deleted · last copy ") + copy);
    EXPECT_EQ(text(j1, "serverCopy"), QStringLiteral("Server: ") + copy);
    EXPECT_EQ(text(j2, "deviceCopy"), QStringLiteral("This device: ") + copy);
    EXPECT_EQ(text(j2, "serverCopy"), QStringLiteral("Server: Deleted · last copy ") + copy);
    // The pictures go beside the test program, and mkpath accepts a folder that already exists.
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
    QDir().mkpath(folder);
    navigator.grab().save(folder + QStringLiteral("/sync-deleted-side.png"));
}

TEST_F(SyncFixture, ScreenshotsForPeople)
{
    signUp();
    model->save(RecordKind::journal,
                Payload{{PayloadKey::type, JSONValue("stress")}, {PayloadKey::rating, JSONValue(3)}},
                QStringLiteral("J1"));
    SyncView* view = page();
    view->syncNow();
    waitIdle();
    server.changeRecordAsAnotherClient(email, "J1", "journal", {{"type", "stress"}, {"rating", 2}});
    model->save(RecordKind::journal,
                Payload{{PayloadKey::type, JSONValue("stress")}, {PayloadKey::rating, JSONValue(5)}},
                QStringLiteral("J1"));
    view->syncNow();
    waitIdle();
    // The same open conflict is drawn once in each theme. Settling after the change lets the new
    // colours reach the widgets before the picture is taken.
    for (const QString& theme : {QStringLiteral("Dusk"), QStringLiteral("Ivory")}) {
        model->updatePreferences([&](Preferences& p) { p.theme = theme; });
        settle();
        const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/screenshots");
        QDir().mkpath(folder);
        navigator.grab().save(folder + QStringLiteral("/sync-") + theme.toLower() + QStringLiteral(".png"));
    }
    // Changing the theme must not resolve or drop the conflict.
    EXPECT_FALSE(model->conflicts().empty());
}
