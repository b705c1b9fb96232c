// SPDX-License-Identifier: GPL-3.0-or-later
// The server operations of the application state against the HTTPS stand-in of the server, in-process on
// 127.0.0.1 with a certificate authority made for each test and trusted only through the environment.
#include "core/API.h"
#include "core/AppModel.h"
#include "core/Codec.h"
#include "core/Keychain.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "tests/support/MemorySecretStore.h"

#include "StandinServer.h"
#include "support/Failures.h"
#include "support/FileSizeLimit.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <set>

using namespace veska;
using namespace std::chrono_literals;
using standin::ForcedReply;
using standin::StandinServer;

namespace {

const std::string email = "ada@example.org";
const QString password = QStringLiteral("correct horse");

// Runs a task to its end; the sentence it failed with, or nothing.
using test::sentenceOf;

// What a media fetch came to, as a plain value. When the fetch throws, the path stays empty and
// the failure holds a sentence; when it succeeds, the failure stays without a value, so testing
// the failure alone tells the two apart.
struct MediaOutcome {
    QString path;
    std::optional<QString> failure;
};

// Awaits the fetch inside a try block and turns an exception into the sentence the application
// would show for it. QCoro::waitFor then hands back an ordinary value, and a test can compare the
// path or the sentence without a handler of its own.
QCoro::Task<MediaOutcome> mediaOf(QCoro::Task<QString> task)
{
    // The result is filled in step by step: g++ 12 destroys a temporary twice when a co_await stands
    // inside a braced initialiser.
    MediaOutcome outcome;
    try {
        outcome.path = co_await std::move(task);
    } catch (const std::exception& e) {
        outcome.failure = AppModel::sentenceFor(e);
    }
    co_return outcome;
}

// The date is the instant at which the fixture's fixed clock starts, as the first sync test shows
// when it reads the same text back from the sync time file.
Payload journalPayload(const QString& note)
{
    return Payload{{PayloadKey::date, JSONValue("2025-03-14T07:05:09Z")},
                   {PayloadKey::rating, JSONValue(4.0)},
                   {PayloadKey::note, JSONValue(note)}};
}

Payload routinePayload(const QString& name)
{
    return Payload{{PayloadKey::name, JSONValue(name)}};
}

// Keeps the order and any duplicates, so comparing the result with a vector also checks the order
// of the records, and std::count on it can show that an id occurs once.
std::vector<QString> idsOf(const std::vector<LocalRecord>& records)
{
    std::vector<QString> ids;
    for (const auto& r : records) {
        ids.push_back(r.id);
    }
    return ids;
}

// The ids still waiting for upload. A set forgets order and repeats, so it answers which records
// are pending; tests that care about how many records there are check the size of the list
// separately.
std::set<QString> pendingIds(const std::vector<LocalRecord>& records)
{
    std::set<QString> ids;
    for (const auto& r : records) {
        if (r.isPending()) {
            ids.insert(r.id);
        }
    }
    return ids;
}

class ServerOperations : public ::testing::Test {
protected:
    // Declared first, so that it outlives every network manager of the test.
    StandinServer server;
    test::TempDir dir;
    // Shared with the models through environment(), so the token outlives a model that is
    // destroyed and the next one finds it, as after a restart. The tests also look in here to see
    // whether a token was stored or removed.
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    test::FixedClock clock;
    QString address;
    // Held by pointer because some tests replace the model halfway, on the same folder.
    std::unique_ptr<AppModel> model;

    void SetUp() override
    {
        server.start();
        address = QString::fromStdString(server.rootUrl());
        model = std::make_unique<AppModel>(environment());
        model->setServer(address);
    }

    void TearDown() override { model.reset(); }

    QString root() const { return dir.path() + QStringLiteral("/Veska"); }

    // Builds a new environment from the same folder, keyring and clock at each call, so two models
    // made from it differ in their timeouts alone. The authority's certificate has to be in it,
    // since the system does not know that authority and the connection would be refused.
    AppEnvironment environment(ApiTimeouts timeouts = {}) const
    {
        AppEnvironment e;
        e.storageRoot = root();
        e.secrets = secrets;
        e.clock = clock.fn();
        e.extraCaCertificates =
            QSslCertificate::fromData(QByteArray::fromStdString(server.certificates().caCertificatePem));
        e.apiTimeouts = timeouts;
        return e;
    }

    /// A new model on the same folder and keyring, as after a restart.
    void restart(ApiTimeouts timeouts)
    {
        // The old model is destroyed before the new one is constructed. With the assignment alone,
        // make_unique would run first and two models would share the folder for a moment.
        model.reset();
        model = std::make_unique<AppModel>(environment(timeouts));
    }

    // Gives no value on success and the sentence on failure, so EXPECT_FALSE(run(...)) means that
    // the operation went well. QCoro::waitFor keeps the event loop turning until the task ends,
    // which is why timers started by a test can fire in the middle of an operation.
    std::optional<QString> run(QCoro::Task<void> task) { return QCoro::waitFor(sentenceOf(std::move(task))); }

    // Registers a new account instead of signing in to an existing one, so it works once per
    // account and test. The ASSERT macros need a function that returns void, and on failure they
    // leave this helper, not the test that called it.
    void signUp()
    {
        const auto failure =
            run(model->authenticate(QString::fromStdString(email), password, QStringLiteral("Ada"), true));
        ASSERT_FALSE(failure) << failure->toStdString();
        ASSERT_TRUE(model->signedIn());
    }

    // Conflicts do not count as failure here: a sync that ends with some still reports that it is
    // complete. Tests that expect none, or a certain one, look at conflicts() afterwards.
    void syncOk()
    {
        const auto failure = run(model->sync());
        ASSERT_FALSE(failure) << failure->toStdString();
        ASSERT_EQ(model->message(), QStringLiteral("Sync complete."));
    }

    // The scope is part of the file name, so the guest profile, an account and another server each
    // have a sync time of their own, and a test can ask for the file of a scope that is no longer
    // current.
    QString lastSyncFile(const QString& scope) const
    {
        return root() + QStringLiteral("/lastsync-") + scope + QStringLiteral(".txt");
    }

    // Reads the current scope from disk and not from the model's memory, so a check on it shows
    // what a restart would find.
    std::vector<LocalRecord> stored() const { return model->store().load(model->scope()); }

    /// Saves `count` small routines and gives their ids in order.
    std::vector<QString> saveRoutines(int count)
    {
        std::vector<QString> ids;
        for (int i = 0; i < count; ++i) {
            const QString id = QStringLiteral("R") + QString::number(i);
            model->save(RecordKind::routine, routinePayload(QStringLiteral("Evening %1").arg(i)), id);
            ids.push_back(id);
        }
        return ids;
    }

    std::set<std::string> serverIds() const
    {
        std::set<std::string> ids;
        for (const auto& r : server.records(email)) {
            ids.insert(r.at("id").get<std::string>());
        }
        return ids;
    }

    /// The files anywhere under the storage folder whose names match `pattern`.
    QStringList leftoverFiles(const QString& pattern) const
    {
        QStringList found;
        // Hidden files are listed too, because a temporary file may have a name that starts with a
        // dot and would otherwise be missed.
        QDirIterator it(root(), {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            found << it.next();
        }
        return found;
    }

    /// Files in the media cache that are not a cached media file (a temporary file left behind).
    QStringList strayMediaFiles() const
    {
        // Anchored, so the whole name must be 32 lower-case hex digits. A name with a suffix, such
        // as 32 digits followed by ".part", does not match and is reported as a stray.
        static const QRegularExpression mediaName(QRegularExpression::anchoredPattern("[a-f0-9]{32}"));
        QStringList found;
        QDirIterator it(root() + QStringLiteral("/media"), QDir::Files | QDir::Hidden,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (!mediaName.match(QFileInfo(path).fileName()).hasMatch()) {
                found << path;
            }
        }
        // This second pass looks at the storage folder itself, without its subfolders.
        // Preferences, records and sync times belong there, so just the names ending in ".part"
        // count as left behind.
        QDirIterator top(root(), QDir::Files | QDir::Hidden);
        while (top.hasNext()) {
            const QString path = top.next();
            if (path.endsWith(QStringLiteral(".part"))) {
                found << path;
            }
        }
        return found;
    }
};

} // namespace

// The plain path from start to end: register, save two records, upload them. Pending marks are
// checked in memory and on disk, because a record accepted only in memory would be sent again
// after a restart.
TEST_F(ServerOperations, RegisterSaveAndSyncLeaveNothingPendingAndWriteTheSyncTime)
{
    signUp();
    EXPECT_EQ(secrets->value(Keychain::tokenAccount).size(), 64);
    model->save(RecordKind::journal, journalPayload(QStringLiteral("Slept well.")), QStringLiteral("J1"));
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Morning")), QStringLiteral("R1"));
    ASSERT_EQ(pendingIds(model->records()).size(), 2u);

    syncOk();

    EXPECT_TRUE(pendingIds(model->records()).empty());
    EXPECT_TRUE(pendingIds(stored()).empty());
    EXPECT_TRUE(model->conflicts().empty());
    for (const auto& r : model->records()) {
        // A record that the server accepts for the first time gets version 1.
        EXPECT_EQ(r.version, 1) << r.id.toStdString();
    }
    EXPECT_EQ(serverIds(), (std::set<std::string>{"J1", "R1"}));
    EXPECT_EQ(test::readFile(lastSyncFile(model->scope())), QByteArray("2025-03-14T07:05:09Z"));
}

TEST_F(ServerOperations, EveryRequestNamesTheClientAndTheBearerTokenStaysOffAnonymousActions)
{
    ASSERT_FALSE(run(model->refreshCatalog()));
    signUp();
    // A second sign-in while the first token is still held. The login request must go out without
    // that token, which a sign-in from a signed-out state could not show.
    ASSERT_FALSE(
        run(model->authenticate(QString::fromStdString(email), password, QStringLiteral("Ada"), false)));
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Morning")), QStringLiteral("R1"));
    syncOk();
    // Taken after the second sign-in and before signing out. The sync, items and logout requests
    // all fall after that sign-in and so carry this token, and signOut() clears it from the model.
    const std::string bearer = "Bearer " + model->token().toStdString();
    ASSERT_FALSE(run(model->signOut()));

    std::set<std::string> seen;
    for (const auto& request : server.requests()) {
        SCOPED_TRACE(request.action);
        seen.insert(request.action);
        EXPECT_EQ(request.header("X-Veska-Client"), std::optional<std::string>("macos"));
        EXPECT_EQ(request.header("Accept"), std::optional<std::string>("application/json"));
        const bool anonymous =
            request.action == "catalog" || request.action == "login" || request.action == "register";
        if (anonymous) {
            EXPECT_FALSE(request.header("Authorization"));
        } else {
            EXPECT_EQ(request.header("Authorization"), std::optional<std::string>(bearer));
        }
        if (request.method == "POST") {
            EXPECT_EQ(request.header("Content-Type"), std::optional<std::string>("application/json"));
            EXPECT_TRUE(request.bodyIsSortedCompactJson()) << request.body;
        }
    }
    // Without this check the loop would also pass if one of the actions had sent no request at
    // all.
    EXPECT_EQ(seen, (std::set<std::string>{"catalog", "register", "login", "sync", "items", "logout"}));
    EXPECT_EQ(server.lastRequest("logout")->body, "{}");
    // Shows what the sorted compact form means: the keys come in alphabetical order, email, name,
    // password, with no blanks between them.
    EXPECT_EQ(server.lastRequest("register")->body,
              R"({"email":"ada@example.org","name":"Ada","password":"correct horse"})");
}

// Follows one record through its versions. The first upload makes version 1, the other device
// makes version 2, and the local edit still rests on version 1, so it is reported as a conflict.
// Once this copy is kept and sent again, the server stores it as version 3.
TEST_F(ServerOperations, AChangeFromAnotherDeviceBecomesAConflictAndKeepingThisCopyGetsItAccepted)
{
    signUp();
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Morning")), QStringLiteral("R1"));
    syncOk();
    server.changeRecordAsAnotherClient(email, "R1", "routine", {{"name", "Morning, from the phone"}});
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Morning, from this computer")),
                QStringLiteral("R1"));

    syncOk();
    ASSERT_EQ(model->conflicts().size(), 1u);
    const Conflict conflict = model->conflicts().front();
    EXPECT_EQ(conflict.id, QStringLiteral("R1"));
    ASSERT_TRUE(conflict.remote);
    EXPECT_EQ(conflict.remote->version, 2);
    // The local edit stays pending while the conflict is open, and the server's copy is left as
    // the other device wrote it.
    EXPECT_EQ(pendingIds(model->records()), (std::set<QString>{QStringLiteral("R1")}));
    EXPECT_EQ(server.record(email, "R1")->at("payload").at("name"), "Morning, from the phone");

    // With true the local copy wins. This settles the conflict on the device; the server learns of
    // it with the next sync.
    model->resolve(conflict, true);
    EXPECT_TRUE(model->conflicts().empty());
    syncOk();

    EXPECT_TRUE(model->conflicts().empty());
    EXPECT_TRUE(pendingIds(model->records()).empty());
    const auto remote = server.record(email, "R1");
    EXPECT_EQ(remote->at("payload").at("name"), "Morning, from this computer");
    EXPECT_EQ(remote->at("version"), 3);
    ASSERT_EQ(model->records().size(), 1u);
    EXPECT_EQ(model->records().front().version, 3);
}

// Covers both ways of fetching, the JSON request and the media download, which answer a redirect
// with different sentences. The hit counter of the redirect's target is read after both, so a zero
// holds for the two together.
TEST_F(ServerOperations, ARedirectIsRefusedAndItsTargetNeverContacted)
{
    server.forceNext("catalog", ForcedReply::redirect());
    EXPECT_EQ(run(model->refreshCatalog()),
              QStringLiteral("Use the final HTTPS URL. Redirects are not followed."));

    const QString id = QStringLiteral("0123456789abcdef0123456789abcdef");
    server.addMedia(id.toStdString(), "bytes", "image/jpeg");
    server.forceNext("media", ForcedReply::redirect());
    const MediaOutcome media = QCoro::waitFor(mediaOf(model->fetchMedia(id)));
    EXPECT_EQ(media.failure, QStringLiteral("Media download failed or returned an unsupported type."));
    EXPECT_FALSE(QFileInfo::exists(model->mediaURL(id)));

    EXPECT_EQ(server.redirectTargetHits(), 0u);
    EXPECT_EQ(server.requestCount("catalog"), 1u);
}

// Tests the limit on both sides. The reply that is too large comes first, because after a
// successful refresh the cache file would exist and its absence would prove nothing.
TEST_F(ServerOperations, AReplyOfFourMillionBytesIsReadAndOneByteMoreIsRefused)
{
    const nlohmann::json catalog = {{"sessions", nlohmann::json::array()}};
    server.setCatalog(catalog);
    server.forceNext("catalog", ForcedReply::sized(4000001));
    EXPECT_EQ(run(model->refreshCatalog()), QStringLiteral("Server response is too large."));
    EXPECT_FALSE(QFileInfo::exists(model->catalogCacheURL()));

    server.forceNext("catalog", ForcedReply::sized(4000000));
    EXPECT_EQ(run(model->refreshCatalog()), std::nullopt);
    EXPECT_TRUE(QFileInfo::exists(model->catalogCacheURL()));
}

// The full record lists of an account with many years of records are far larger than any other reply.
TEST_F(ServerOperations, RecordListRepliesAreReadUpToSixtyFourMillionBytesAndOneByteMoreIsRefused)
{
    signUp();
    const QString scope = model->scope();
    // The first pass syncs private records and reads "items", the second has them switched off and
    // reads "items-basic". Both lists have the larger limit, and the preference decides which of
    // the two is asked for.
    for (const bool privateOff : {false, true}) {
        const std::string action = privateOff ? "items-basic" : "items";
        SCOPED_TRACE(action);
        model->updatePreferences([&](Preferences& p) {
            Payload comfort = p.comfortEntries();
            comfort[ComfortKey::syncPrivatePrefix + scope] = JSONValue(!privateOff);
            p.comfort = comfort;
        });
        // Gives each pass a record of its own, "R-items" and then "R-items-basic". Finding it once
        // in the model afterwards shows that the huge reply was read and applied, not merely let
        // through.
        server.changeRecordAsAnotherClient(email, "R-" + action, "routine", {{"name", "From the phone."}});

        server.forceNext(action, ForcedReply::sized(64000001));
        EXPECT_EQ(run(model->sync()), QStringLiteral("Server response is too large."));

        server.forceNext(action, ForcedReply::sized(64000000));
        syncOk();
        const auto ids = idsOf(model->records());
        EXPECT_EQ(std::count(ids.begin(), ids.end(), QString::fromStdString("R-" + action)), 1);
    }
    // Every other reply keeps the smaller limit.
    server.forceNext("sync", ForcedReply::sized(4000001));
    // A pending record is needed here, as a sync with nothing to upload sends no "sync" request
    // and would not meet the forced reply.
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Local")), QStringLiteral("R-local"));
    EXPECT_EQ(run(model->sync()), QStringLiteral("Server response is too large."));
}

// Many years of records: three hundred batches, and a final list well past the 4,000,000-byte limit.
TEST_F(ServerOperations, ThirtyThousandPendingRecordsSyncToTheEnd)
{
    signUp();
    std::vector<LocalRecord> many;
    for (int i = 0; i < 30000; ++i) {
        LocalRecord r;
        // Padded to five digits, from C00000 to C29999, so that sorting the ids as text gives the
        // same order as counting.
        r.id = QStringLiteral("C%1").arg(i, 5, 10, QLatin1Char('0'));
        // Every third record is a journal entry, which gives 10,000 journal entries and 20,000
        // completions, both of them private kinds that are uploaded while private sync is on.
        r.kind = i % 3 == 0 ? RecordKind::journal : RecordKind::completion;
        r.payload =
            Payload{{PayloadKey::date, JSONValue(QStringLiteral("2025-03-14T07:05:09Z"))},
                    {PayloadKey::sessionId, JSONValue("breath-box")},
                    {PayloadKey::note, JSONValue(QStringLiteral("After the walk by the river, %1.").arg(i))}};
        r.pending = true;
        r.localRevision = AppModel::newID();
        many.push_back(std::move(r));
    }
    // The records go straight into the store, past the model, so the model has to read them again
    // before a sync can see them.
    model->store().save(model->scope(), many);
    model->reloadRecords();

    syncOk();

    // 30,000 records in batches of 100 make 300 requests.
    EXPECT_EQ(server.syncBatchSizes().size(), 300u);
    EXPECT_EQ(serverIds().size(), 30000u);
    ASSERT_EQ(model->records().size(), 30000u);
    EXPECT_TRUE(pendingIds(model->records()).empty());
    EXPECT_EQ(model->records().front().version, 1);
    // Compares the encoded forms, so a difference in any encoded field or in the order between
    // memory and disk would show.
    EXPECT_EQ(Codec::encodeRecords(stored()), Codec::encodeRecords(model->records()));
}

// The list of batch sizes fixes both the limit of 100 and that the rest goes last: 250 is 100, 100
// and 50. The two counts of 250 after it show that no record was lost or doubled where the batches
// meet.
TEST_F(ServerOperations, TwoHundredFiftyPendingRecordsGoInBatchesOfOneHundredOneHundredAndFifty)
{
    signUp();
    const auto ids = saveRoutines(250);
    syncOk();
    EXPECT_EQ(server.syncBatchSizes(), (std::vector<std::size_t>{100, 100, 50}));
    EXPECT_TRUE(pendingIds(model->records()).empty());
    EXPECT_EQ(serverIds().size(), 250u);
    EXPECT_EQ(model->records().size(), 250u);
}

TEST_F(ServerOperations, MediaOfExactlyTwentySixMebibytesIsCachedAndOneByteMoreLeavesNoFile)
{
    const QString fits = QStringLiteral("aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa");
    const QString over = QStringLiteral("bbbbbbbbbbbbbbbbbbbbbbbbbbbbbbbb");
    server.addMedia(fits.toStdString(), std::string(AppModel::maxMediaBytes, 'x'), "image/jpeg");
    // The type is one the client stores, as another test here downloads audio/mpeg whole, so the
    // one extra byte is the reason for the refusal.
    server.addMedia(over.toStdString(), std::string(AppModel::maxMediaBytes + 1, 'y'), "audio/mpeg");

    const MediaOutcome cached = QCoro::waitFor(mediaOf(model->fetchMedia(fits)));
    ASSERT_FALSE(cached.failure) << cached.failure->toStdString();
    EXPECT_EQ(cached.path, model->mediaURL(fits));
    EXPECT_EQ(QFileInfo(cached.path).size(), AppModel::maxMediaBytes);

    const MediaOutcome refused = QCoro::waitFor(mediaOf(model->fetchMedia(over)));
    EXPECT_EQ(refused.failure, QStringLiteral("Media exceeds 26 MiB."));
    EXPECT_FALSE(QFileInfo::exists(model->mediaURL(over)));
    // The refused download may have written part of the file before it passed the limit, and that
    // part must be gone as well.
    EXPECT_EQ(strayMediaFiles(), QStringList());

    // Asked again, the cached file comes from the folder, not from the server.
    server.clearLog();
    EXPECT_EQ(QCoro::waitFor(mediaOf(model->fetchMedia(fits))).path, cached.path);
    EXPECT_EQ(server.requestCount("media"), 0u);
}

TEST_F(ServerOperations, AMediaReplyOfAnotherTypeOrStatusIsNotCached)
{
    const QString id = QStringLiteral("cccccccccccccccccccccccccccccccc");
    server.addMedia(id.toStdString(), "bytes", "image/png");
    // One reply has status 200 with an HTML type, the other status 404 with an image type. Neither
    // a good status nor an image type is enough by itself for the body to be cached.
    const ForcedReply replies[] = {ForcedReply::raw(200, "<html></html>", "text/html"),
                                   ForcedReply::raw(404, "No media with this ID.", "image/png")};
    for (const auto& reply : replies) {
        SCOPED_TRACE(reply.status);
        server.forceNext("media", reply);
        EXPECT_EQ(QCoro::waitFor(mediaOf(model->fetchMedia(id))).failure,
                  QStringLiteral("Media download failed or returned an unsupported type."));
        EXPECT_FALSE(QFileInfo::exists(model->mediaURL(id)));
    }
    EXPECT_EQ(strayMediaFiles(), QStringList());
}

// A download that cannot be written to the end must fail as a storage error and not as a network
// one, and must leave neither a cached file nor a partial one. A short file under the final name
// would later be returned as if it were whole.
TEST_F(ServerOperations, MediaThatCannotBeWrittenWholeIsNotCachedAndSaysStorage)
{
    // The file system takes the reply's bytes only up to a point short of its end.
    const std::string bytes(3000, 'm');
    const QString id = QStringLiteral("ffffffffffffffffffffffffffffffff");
    server.addMedia(id.toStdString(), bytes, "audio/mpeg");
    // With 3000 bytes to store, the file size is limited to 2999, 2960, 2919 and 1 bytes, so
    // writing stops near the end in three cases and almost at once in the last.
    for (const rlim_t shortBy : {1, 40, 81, 2999}) {
        SCOPED_TRACE(shortBy);
        MediaOutcome outcome;
        {
            // The limit lasts for the inner block. It is gone before the results are checked, and
            // the outcome is declared outside the block so that it survives.
            test::FileSizeLimit limit(bytes.size() - shortBy);
            ASSERT_TRUE(limit.active());
            outcome = QCoro::waitFor(mediaOf(model->fetchMedia(id)));
        }
        EXPECT_EQ(outcome.failure, QStringLiteral("The downloaded media could not be stored."));
        EXPECT_FALSE(QFileInfo::exists(model->mediaURL(id)));
        EXPECT_EQ(strayMediaFiles(), QStringList());
    }
    // The same ID now downloads in full, which shows that the failed attempts left nothing behind
    // that would pass for a cached file.
    const MediaOutcome whole = QCoro::waitFor(mediaOf(model->fetchMedia(id)));
    ASSERT_FALSE(whole.failure) << whole.failure->toStdString();
    EXPECT_EQ(test::readFile(whole.path), QByteArray::fromStdString(bytes));
}

// The cache is looked at before the server setting is needed. A file placed by hand under the
// media path is returned while no server is set, and an ID that is not in the cache then fails for
// want of a server.
TEST_F(ServerOperations, CachedMediaIsReturnedWithNoServerSet)
{
    model->setServer(QString());
    const QString id = QStringLiteral("dddddddddddddddddddddddddddddddd");
    const QString path = model->mediaURL(id);
    // No download has run in this test, so it makes the media folder itself before writing the
    // file.
    QDir().mkpath(QFileInfo(path).absolutePath());
    test::writeFile(path, "cached");

    const MediaOutcome outcome = QCoro::waitFor(mediaOf(model->fetchMedia(id)));
    EXPECT_FALSE(outcome.failure);
    EXPECT_EQ(outcome.path, path);

    const QString missing = QStringLiteral("eeeeeeeeeeeeeeeeeeeeeeeeeeeeeeee");
    EXPECT_EQ(QCoro::waitFor(mediaOf(model->fetchMedia(missing))).failure,
              QStringLiteral("Configure a server first."));
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ServerOperations, MediaIdsOtherThanThirtyTwoLowerCaseHexDigitsAreRefused)
{
    // In order: upper-case digits, 31 digits, 33 digits, a path and a trailing line break. The
    // path is exactly 32 characters long, eight times "../" plus "etc/pass", so a check of the
    // length alone would let it through. The last is 32 good digits plus a line break, which a
    // pattern ending in a plain "$" would accept.
    const QString ids[] = {QStringLiteral("0123456789ABCDEF0123456789abcdef"),
                           QStringLiteral("0123456789abcdef0123456789abcde"),
                           QStringLiteral("0123456789abcdef0123456789abcdef0"),
                           QStringLiteral("../../../../../../../../etc/pass"),
                           QStringLiteral("0123456789abcdef0123456789abcdef\n")};
    for (const QString& id : ids) {
        SCOPED_TRACE(id.toStdString());
        std::optional<QString> sentence;
        // mediaURL() refuses the ID with an exception as soon as it is called, while fetchMedia()
        // reports the same sentence through its task, so both ways in are tried.
        try {
            model->mediaURL(id);
        } catch (const VeskaError& e) {
            sentence = e.message();
        }
        EXPECT_EQ(sentence, QStringLiteral("Invalid media ID."));
        EXPECT_EQ(QCoro::waitFor(mediaOf(model->fetchMedia(id))).failure,
                  QStringLiteral("Invalid media ID."));
    }
    EXPECT_TRUE(server.requests().empty());
}

// Signing out must work on the device even when the server reports an error. The token, the user
// and the account's scope are dropped, and the server's own words are added to the sentence so
// that the user learns that the token was not revoked.
TEST_F(ServerOperations, AFailedLogoutStillSignsOutLocally)
{
    signUp();
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Account only")), QStringLiteral("R1"));
    const QString accountScope = model->scope();
    server.forceNext("logout", ForcedReply::raw(500, R"({"ok":false,"error":"Token store is offline."})"));

    EXPECT_EQ(run(model->signOut()),
              QStringLiteral("Signed out locally. Server token revocation failed: Token store is offline."));
    EXPECT_FALSE(model->signedIn());
    EXPECT_TRUE(model->token().isEmpty());
    EXPECT_FALSE(model->preferences().user);
    EXPECT_FALSE(secrets->contains(Keychain::tokenAccount));
    EXPECT_NE(model->scope(), accountScope);
    EXPECT_TRUE(model->records().empty());
    // The account's records stay on the device for its next sign-in.
    EXPECT_EQ(model->store().load(accountScope).size(), 1u);
}

// Goes through sign-in replies that look successful but lack a 64-character token or a user id.
// After each refusal the model must be as it was: no user, nothing in the keyring and the same
// scope.
TEST_F(ServerOperations, SignInRepliesWithoutAUsableTokenOrUserIdAreRefused)
{
    // The account is made on the server directly, so the model starts signed out and nothing is in
    // its keyring yet.
    server.createAccount(email, password.toStdString(), "Ada");
    struct Case {
        const char* what;
        std::function<void()> arrange;
    };
    const Case cases[] = {
        {"63 characters", [&] { server.setNextToken(StandinServer::tokenOfLength(63)); }},
        {"65 characters", [&] { server.setNextToken(StandinServer::tokenOfLength(65)); }},
        {"a line break", [&] { server.setNextToken(StandinServer::tokenWithLineBreak()); }},
        {"64 characters with a space",
         [&] { server.setNextToken(std::string(32, 'a') + " " + std::string(31, 'b')); }},
        {"a user without id", [&] { server.omitNextUserId(); }},
        {"a user with an empty id",
         [&] {
             server.setNextUser({{"id", ""}, {"email", email}});
         }},
        {"no token",
         [&] {
             server.forceNext("login", ForcedReply::raw(200, R"({"ok":true,"data":{"user":{"id":7}}})"));
         }},
    };
    const auto before = model->scope();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.arrange();
        EXPECT_EQ(run(model->authenticate(QString::fromStdString(email), password, QString(), false)),
                  QStringLiteral("Apply the native-client PHP update first."));
        EXPECT_FALSE(model->signedIn());
        EXPECT_FALSE(model->preferences().user);
        EXPECT_FALSE(secrets->contains(Keychain::tokenAccount));
        EXPECT_EQ(model->scope(), before);
        // Drops whatever a case left prepared, so that it cannot reach the next one.
        server.clearForced();
    }
    // The counterpart to the refusals: a token of the right length from the same server is
    // accepted, so it was the replies that were refused and not the account or the password.
    const std::string token = StandinServer::tokenOfLength(64);
    server.setNextToken(token);
    EXPECT_EQ(run(model->authenticate(QString::fromStdString(email), password, QString(), false)),
              std::nullopt);
    EXPECT_TRUE(model->signedIn());
    EXPECT_EQ(secrets->value(Keychain::tokenAccount), QByteArray::fromStdString(token));
}

// The reply to a sign-in belongs to the server it was asked of. If the server setting changes
// while the login is under way, its token must not be kept for the new server, and the dropped
// result is not reported as a failure.
TEST_F(ServerOperations, AServerChangeDuringSignInStoresNoToken)
{
    server.createAccount(email, password.toStdString(), "Ada");
    server.forceNext("login", ForcedReply::delayed(600ms));
    const QString other = address + QStringLiteral("/other");
    // Fires 150 ms into the wait for a reply that is held for 600 ms, so the change falls between
    // the request and its answer. The model is the timer's context object, so the timer does
    // nothing once the model is gone.
    QTimer::singleShot(150, model.get(), [&] { model->setServer(other); });

    const auto failure = run(model->authenticate(QString::fromStdString(email), password, QString(), false));

    EXPECT_EQ(server.requestCount("login"), 1u);
    EXPECT_FALSE(failure);
    EXPECT_EQ(model->preferences().server, other);
    EXPECT_FALSE(model->signedIn());
    EXPECT_FALSE(model->preferences().user);
    EXPECT_TRUE(model->token().isEmpty());
    EXPECT_FALSE(secrets->contains(Keychain::tokenAccount));
}

TEST_F(ServerOperations, ACatalogArrivingAfterAServerChangeIsDropped)
{
    server.setCatalog({{"sessions", nlohmann::json::array()}});
    const auto practices = model->practices();
    ASSERT_FALSE(practices.empty());
    server.forceNext("catalog", ForcedReply::delayed(600ms));
    const QString other = address + QStringLiteral("/other");
    QTimer::singleShot(150, model.get(), [&] { model->setServer(other); });

    EXPECT_FALSE(run(model->refreshCatalog()));
    EXPECT_EQ(model->practices().size(), practices.size());
    // The pattern takes in the cache file of any server, so the dropped catalog was written
    // neither for the old one nor for the new one.
    EXPECT_EQ(leftoverFiles(QStringLiteral("catalog-*.json")), QStringList());
}

// Private sync is a preference of each scope. With it off, journal entries and completions stay
// pending on the device, the routine is uploaded alone, and the list is asked for through
// "items-basic", so the other device's journal entry does not arrive here.
TEST_F(ServerOperations, WithPrivateSyncOffJournalAndCompletionsStayOnTheDevice)
{
    signUp();
    // Read after signing up, because the preference's key ends with the scope and the account's
    // scope differs from the guest's.
    const QString scope = model->scope();
    model->updatePreferences([&](Preferences& p) {
        Payload comfort = p.comfortEntries();
        comfort[ComfortKey::syncPrivatePrefix + scope] = JSONValue(false);
        p.comfort = comfort;
    });
    model->savePreferences();
    server.changeRecordAsAnotherClient(email, "J-remote", "journal", {{"note", "From the phone."}});
    model->save(RecordKind::journal, journalPayload(QStringLiteral("Private.")), QStringLiteral("J1"));
    model->save(RecordKind::completion, Payload{{PayloadKey::sessionId, JSONValue("breath")}},
                QStringLiteral("C1"));
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Shared")), QStringLiteral("R1"));

    syncOk();

    EXPECT_EQ(server.syncBatchSizes(), (std::vector<std::size_t>{1}));
    EXPECT_EQ(serverIds(), (std::set<std::string>{"J-remote", "R1"}));
    EXPECT_EQ(server.requestCount("items-basic"), 1u);
    EXPECT_EQ(server.requestCount("items"), 0u);
    EXPECT_EQ(pendingIds(model->records()), (std::set<QString>{QStringLiteral("J1"), QStringLiteral("C1")}));
    const auto ids = idsOf(model->records());
    EXPECT_EQ(std::count(ids.begin(), ids.end(), QStringLiteral("J-remote")), 0);
}

// An empty upload is skipped entirely, but the list is still fetched, since other devices may have
// changed something.
TEST_F(ServerOperations, ASyncWithNothingPendingOnlyAsksForTheItems)
{
    signUp();
    syncOk();
    EXPECT_EQ(server.requestCount("sync"), 0u);
    EXPECT_EQ(server.requestCount("items"), 1u);
    EXPECT_TRUE(model->conflicts().empty());
}

// A bad reply to any request of a sync ends it with a sentence; what the device holds stays whole.
TEST_F(ServerOperations, ABadReplyDuringASyncGivesItsSentenceAndLosesNoRecord)
{
    signUp();
    // Writes a first sync time, so the cases below have a file that a failed sync must leave as it
    // is.
    syncOk();
    // The shorter timeouts let the reply that is held for 4000 ms run out of time without a long
    // wait.
    restart(ApiTimeouts{1000, 1000, 10000});
    ASSERT_TRUE(model->signedIn());
    const std::vector<QString> ids = saveRoutines(3);
    const std::set<QString> all(ids.begin(), ids.end());
    const QString unreadable = API::unreadableReply();
    struct Case {
        const char* action;
        ForcedReply reply;
        QString sentence;
        // After the truncated "sync" the server holds this content: the next sync's conflicts with it
        // settle the records at the server's version before "items" fails.
        bool pendingAfter = true;
    };
    // The uploads fail first: a failed "items" request comes after the batches were accepted.
    const Case cases[] = {
        {"sync", ForcedReply::html(200), unreadable},
        {"sync", ForcedReply::html(500), unreadable},
        {"sync", ForcedReply::raw(200, R"({"ok":true})"), QStringLiteral("Request failed.")},
        {"sync", ForcedReply::raw(200, R"({"ok":false,"error":"Maintenance until noon."})"),
         QStringLiteral("Maintenance until noon.")},
        {"sync", ForcedReply::raw(503, R"({"ok":false,"error":"Quota reached.","data":"not a reply"})"),
         QStringLiteral("Quota reached.")},
        {"sync", ForcedReply::raw(200, R"({"ok":true,"data":{"accepted":"none"}})"), unreadable},
        // The server stores the batch, then its reply is cut: the records stay pending here.
        {"sync", ForcedReply::truncated(), unreadable},
        {"items", ForcedReply::truncated(), unreadable, false},
        {"items", ForcedReply::raw(200, R"({"ok":true,"data":{"items":[]}})"), unreadable, false},
        {"items", ForcedReply::brokenTransfer(),
         QStringLiteral("The connection to the server was lost. Check your connection and try again."),
         false},
        {"items", ForcedReply::delayed(4000ms),
         QStringLiteral("The server did not answer in time. Try again later."), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.action + (" " + c.sentence.toStdString()));
        // Read anew for each case and compared after it, because the sync time may be written only
        // by a sync that went through to the end.
        const QByteArray lastSync = test::readFile(lastSyncFile(model->scope()));
        server.forceNext(c.action, c.reply);
        EXPECT_EQ(run(model->sync()), c.sentence);
        server.clearForced();

        EXPECT_EQ(idsOf(stored()), ids);
        // After a failed upload all three records are still pending. After a failed list request
        // none are, because their upload had already been accepted by then.
        EXPECT_EQ(pendingIds(stored()), c.pendingAfter ? all : std::set<QString>{});
        EXPECT_TRUE(model->conflicts().empty());
        EXPECT_EQ(test::readFile(lastSyncFile(model->scope())), lastSync);
        // Moves the clock between the cases, so that a sync time written by a later failure would
        // differ from the one on disk.
        clock.advanceSeconds(60);
    }
    // The records whose reply was lost were settled at the server's version instead of being shown.
    EXPECT_FALSE(run(model->sync()));
    EXPECT_EQ(idsOf(stored()), ids);
    EXPECT_TRUE(model->conflicts().empty());
    EXPECT_TRUE(pendingIds(stored()).empty());
    EXPECT_EQ(serverIds().size(), ids.size());
}

// When a reply is lost, the client cannot know that its batch was stored, so it sends the batch
// again and the server answers with conflicts. Where the server already holds what was sent, the
// next sync settles them silently; a conflict with a real change from elsewhere is still shown.
TEST_F(ServerOperations, ASyncReplyLostPastTheTimeoutIsSettledByTheNextSyncWithoutConflicts)
{
    signUp();
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Kept")), QStringLiteral("K"));
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Gone")), QStringLiteral("D"));
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Here")), QStringLiteral("X"));
    syncOk();
    restart(ApiTimeouts{500, 500, 10000});
    ASSERT_TRUE(model->signedIn());

    // A change, a new record and a deletion go out; the server stores them, but its reply comes too
    // late and the client gives up on it.
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Changed")), QStringLiteral("K"));
    model->save(RecordKind::routine, routinePayload(QStringLiteral("New")), QStringLiteral("N"));
    // Kept in a variable because stored() returns a new vector at each call, and the two iterators
    // of the search must come from the same one.
    const auto list = stored();
    model->deleteRecord(
        *std::find_if(list.begin(), list.end(), [](const LocalRecord& r) { return r.id == "D"; }));
    server.forceNext("sync", ForcedReply::delayed(1000ms));
    EXPECT_EQ(run(model->sync()), QStringLiteral("The server did not answer in time. Try again later."));
    QTest::qWait(1500); // the server stores the batch once its delay is over
    ASSERT_TRUE(server.record(email, "N"));
    // The deletion counts among the pending records too: D stays in the store, marked as deleted,
    // until the server has taken it.
    const std::set<QString> lost{QStringLiteral("K"), QStringLiteral("N"), QStringLiteral("D")};
    EXPECT_EQ(pendingIds(stored()), lost);

    // Meanwhile X changed on another device and here: that conflict is a real one and is shown.
    server.changeRecordAsAnotherClient(email, "X", "routine", {{"name", "There"}});
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Mine")), QStringLiteral("X"));

    syncOk();
    ASSERT_EQ(model->conflicts().size(), 1u);
    EXPECT_EQ(model->conflicts().front().id, QStringLiteral("X"));
    EXPECT_EQ(pendingIds(stored()), (std::set<QString>{QStringLiteral("X")}));
    for (const LocalRecord& r : stored()) {
        if (!lost.count(r.id)) {
            continue;
        }
        SCOPED_TRACE(r.id.toStdString());
        const auto remote = server.record(email, r.id.toStdString());
        ASSERT_TRUE(remote);
        // Settling must also take over the server's version number. With an older one the next
        // edit of the record would look like a conflict again.
        EXPECT_EQ(r.version, (*remote)["version"].get<qint64>());
        EXPECT_EQ(r.deleted, r.id == QStringLiteral("D"));
    }

    // Settled means settled: the next sync sends only the real conflict's record again.
    server.clearLog();
    syncOk();
    EXPECT_EQ(server.syncBatchSizes(), std::vector<std::size_t>{1});
}

// Batches are settled one by one, but conflicts and the sync time are published at the end. A sync
// that fails halfway therefore keeps what its first batch achieved, shows the conflicts of the
// last complete sync and leaves the sync time alone.
TEST_F(ServerOperations, ASyncFailingAfterItsFirstBatchKeepsThatBatchAcceptedAndTheConflictsAsTheyWere)
{
    signUp();
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Old")), QStringLiteral("X"));
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Other")), QStringLiteral("Y"));
    syncOk();
    server.changeRecordAsAnotherClient(email, "X", "routine", {{"name", "Changed there"}});
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Changed here")), QStringLiteral("X"));
    syncOk();
    ASSERT_EQ(model->conflicts().size(), 1u);
    const QByteArray lastSync = test::readFile(lastSyncFile(model->scope()));
    // An hour passes, so a sync time written by the failing sync would differ from the saved one.
    clock.advanceSeconds(3600);

    // Y changes on both sides too, so the failed sync collects a conflict that it must not publish.
    server.changeRecordAsAnotherClient(email, "Y", "routine", {{"name", "Changed there"}});
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Changed here")), QStringLiteral("Y"));
    // With X and Y this makes 150 pending records. The first batch of 100 takes X, Y and 98 of the
    // new ones, and the second the last 50.
    const auto ids = saveRoutines(148);
    // Lets one batch through and fails the next.
    server.failSyncAfter(1);

    EXPECT_EQ(run(model->sync()), QStringLiteral("The server could not store the records. Try again later."));

    // Earlier syncs sent {X, Y} and {X}; this one X, Y and 98 new records, then the other 50.
    EXPECT_EQ(server.syncBatchSizes(), (std::vector<std::size_t>{2, 1, 100, 50}));
    std::set<QString> stillPending{QStringLiteral("X"), QStringLiteral("Y")};
    // The first 98 new records were accepted. The 50 from index 98 on went with the failed batch
    // and stay pending, together with X and Y, which the server answered with conflicts.
    stillPending.insert(ids.begin() + 98, ids.end());
    EXPECT_EQ(pendingIds(stored()), stillPending);
    // Just the conflict of the earlier sync is shown. The one about Y was collected by the failed
    // sync and is found again by a later one, as Y is still pending.
    ASSERT_EQ(model->conflicts().size(), 1u);
    EXPECT_EQ(model->conflicts().front().id, QStringLiteral("X"));
    EXPECT_EQ(test::readFile(lastSyncFile(model->scope())), lastSync);
    EXPECT_EQ(stored().size(), 150u);
}

// A sync works to its end for the scope it began with. If the server setting changes meanwhile,
// the result goes into the old scope's files, and the new profile gets no records, no conflicts
// and no files.
TEST_F(ServerOperations, AServerChangeDuringASyncFinishesTheOldProfileAndLeavesTheNewOneAlone)
{
    signUp();
    const QString oldScope = model->scope();
    saveRoutines(5);
    server.changeRecordAsAnotherClient(email, "FROM-PHONE", "routine", {{"name", "Phone"}});
    // The delay is on the list request, so the server changes while the sync is still waiting for
    // its last reply.
    server.forceNext("items", ForcedReply::delayed(600ms));
    const QString other = address + QStringLiteral("/other");
    QTimer::singleShot(150, model.get(), [&] { model->setServer(other); });

    EXPECT_FALSE(run(model->sync()));

    EXPECT_EQ(model->message(), QStringLiteral("Sync complete."));
    EXPECT_EQ(model->preferences().server, other);
    EXPECT_TRUE(model->records().empty());
    EXPECT_TRUE(model->conflicts().empty());
    const auto old = model->store().load(oldScope);
    // Five routines from this device and one from the phone. The sixth arrived with the delayed
    // reply, so the list was applied to the old scope after the change.
    EXPECT_EQ(old.size(), 6u);
    EXPECT_TRUE(pendingIds(old).empty());
    EXPECT_TRUE(QFileInfo::exists(lastSyncFile(oldScope)));
    EXPECT_FALSE(QFileInfo::exists(lastSyncFile(model->scope())));
    EXPECT_FALSE(QFileInfo::exists(model->store().fileURL(model->scope())));
}

TEST_F(ServerOperations, AnEmptyServerIsRefusedBeforeAnyNetworkActivity)
{
    // A server of blanks alone is stored as an empty one.
    model->setServer(QStringLiteral("  "));
    ASSERT_TRUE(model->preferences().server.isEmpty());
    EXPECT_EQ(run(model->authenticate(QString::fromStdString(email), password, QString(), true)),
              QStringLiteral("Set your HTTPS server URL in Settings."));
    // Calls the request layer directly, past the model's own operations, to show that it refuses
    // an empty server by itself.
    const auto direct = [](API& api) -> QCoro::Task<void> {
        co_await api.requestData(QString(), QStringLiteral("t"), QStringLiteral("items"), std::nullopt);
    };
    EXPECT_EQ(run(direct(model->api())), QStringLiteral("Set your HTTPS server URL in Settings."));
    // Without a server, refreshing the catalog is not an error; it just does nothing over the
    // network.
    EXPECT_FALSE(run(model->refreshCatalog()));
    EXPECT_TRUE(server.requests().empty());
}

// Deletes an account beside a guest profile that has a record of its own. A wrong password must
// change nothing; the right one removes the account's record file and brings back the guest scope
// with its record in place.
TEST_F(ServerOperations, DeletingTheAccountRemovesOnlyItsRecordFile)
{
    // Saved before signing up, so it belongs to the guest scope.
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Guest")), QStringLiteral("G1"));
    const QString guestScope = model->scope();
    signUp();
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Mine")), QStringLiteral("A1"));
    const QString accountScope = model->scope();

    EXPECT_EQ(run(model->deleteAccount(QStringLiteral("wrong"))),
              QStringLiteral("The password is incorrect."));
    EXPECT_TRUE(model->signedIn());
    EXPECT_EQ(model->records().size(), 1u);

    EXPECT_FALSE(run(model->deleteAccount(password)));
    EXPECT_FALSE(model->signedIn());
    EXPECT_FALSE(server.userId(email));
    EXPECT_FALSE(QFileInfo::exists(model->store().fileURL(accountScope)));
    EXPECT_EQ(model->scope(), guestScope);
    EXPECT_EQ(idsOf(model->records()), std::vector<QString>{QStringLiteral("G1")});
}

// The reply's data must be a JSON true or false. An object, a number, the text "true" and a list
// holding true are each refused as unreadable, even though "ok" is true. A logout that gets an
// error from the server signs out locally, but after one of these replies the user stays signed in
// with the token and the records in place.
TEST_F(ServerOperations, ALogoutOrDeletionReplyWhoseDataIsNoBoolChangesNothing)
{
    signUp();
    model->save(RecordKind::routine, routinePayload(QStringLiteral("Pending")), QStringLiteral("P1"));
    const QString accountScope = model->scope();
    const QString token = model->token();
    const std::string shapes[] = {R"({"ok":true,"data":{"unexpected":1}})", R"({"ok":true,"data":1})",
                                  R"({"ok":true,"data":"true"})", R"({"ok":true,"data":[true]})"};
    for (const std::string& body : shapes) {
        SCOPED_TRACE(body);
        for (const char* action : {"delete-account", "logout"}) {
            SCOPED_TRACE(action);
            server.forceNext(action, ForcedReply::raw(200, body));
            const auto failure =
                std::string(action) == "logout" ? run(model->signOut()) : run(model->deleteAccount(password));
            EXPECT_EQ(failure, API::unreadableReply());
            EXPECT_TRUE(model->signedIn());
            EXPECT_EQ(model->token(), token);
            EXPECT_TRUE(secrets->contains(Keychain::tokenAccount));
            EXPECT_EQ(model->scope(), accountScope);
            EXPECT_EQ(idsOf(model->store().load(accountScope)), std::vector<QString>{QStringLiteral("P1")});
        }
    }
    // The forced replies took the place of the deletion, so the account still exists on the
    // server.
    EXPECT_TRUE(server.userId(email));
}

// The limit is checked on the device before anything is sent: one byte over it and the server sees
// no request, exactly at it and the whole body arrives.
TEST_F(ServerOperations, ARequestBodyOverTheLimitIsNeverSent)
{
    // The server address is taken by value, so the coroutine holds its own copy while it is
    // suspended. The body is made of blanks, as its size is what counts.
    const auto send = [](API& api, QString server, qsizetype size) -> QCoro::Task<void> {
        co_await api.requestData(server, QString(), QStringLiteral("login"), QByteArray(size, ' '));
    };
    EXPECT_EQ(run(send(model->api(), address, API::maxBodyBytes + 1)),
              QStringLiteral("Request is too large."));
    EXPECT_EQ(server.requestCount("login"), 0u);
    // Exactly at the limit the body goes out; the stand-in cannot read blanks as a sign-in.
    EXPECT_EQ(run(send(model->api(), address, API::maxBodyBytes)),
              QStringLiteral("The request could not be read."));
    ASSERT_EQ(server.requestCount("login"), 1u);
    EXPECT_EQ(server.lastRequest("login")->body.size(), std::size_t(API::maxBodyBytes));
}

TEST_F(ServerOperations, AServerWhoseAuthorityIsNotTrustedIsNotTalkedTo)
{
    model.reset();
    AppEnvironment plain = environment();
    plain.extraCaCertificates.clear();
    model = std::make_unique<AppModel>(plain);
    ASSERT_EQ(model->preferences().server, address);

    EXPECT_EQ(
        run(model->refreshCatalog()),
        QStringLiteral("The server's certificate could not be verified. A private certificate authority must "
                       "be added to this computer's trusted certificates."));
    // The connection ends during the TLS handshake, before any HTTP request is sent, so the log
    // stays empty.
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(ServerOperations, ARequestWhoseConnectionDropsBeforeTheReplyIsSentOnceAndSaysSo)
{
    // The server does the work, then the connection closes before any byte of the reply. Sent again,
    // "register" would meet its own new account and "delete-account" a deleted one: nothing may resend.
    const QString lost =
        QStringLiteral("The connection to the server was lost. Check your connection and try again.");
    const QString mediaId = QStringLiteral("0123456789abcdef0123456789abcdef");
    server.addMedia(mediaId.toStdString(), std::string(2000, 'm'), "audio/mpeg");
    const auto signIn = [this] {
        ASSERT_FALSE(run(model->authenticate(QString::fromStdString(email), password, QString(), false)));
    };
    const auto mediaFailure = [this, mediaId] {
        return QCoro::waitFor(mediaOf(model->fetchMedia(mediaId))).failure;
    };
    struct Case {
        const char* action;
        std::function<void()> before;
        std::function<std::optional<QString>()> operation;
        QString sentence;
    };
    // The cases build on one another and must run in this order. "register" makes the account
    // although its reply is lost, so the client is not signed in until a later case signs in. The
    // logout case signs out on the device, which is why the deletion has to sign in once more.
    const std::vector<Case> cases = {
        {"register", [] {},
         [this] {
             return run(
                 model->authenticate(QString::fromStdString(email), password, QStringLiteral("Ada"), true));
         },
         lost},
        {"login", [] {},
         [this] {
             return run(model->authenticate(QString::fromStdString(email), password, QString(), false));
         },
         lost},
        {"catalog", signIn, [this] { return run(model->refreshCatalog()); }, lost},
        {"sync",
         [this] {
             model->save(RecordKind::routine, routinePayload(QStringLiteral("Evening")),
                         QStringLiteral("R1"));
         },
         [this] { return run(model->sync()); }, lost},
        {"items", [] {}, [this] { return run(model->sync()); }, lost},
        {"media", [] {}, mediaFailure, lost},
        {"logout", [] {}, [this] { return run(model->signOut()); },
         QStringLiteral("Signed out locally. Server token revocation failed: ") + lost},
        {"delete-account", signIn, [this] { return run(model->deleteAccount(password)); }, lost},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        c.before();
        // Cleared after the preparation, so the count below covers the operation alone. A request
        // that was sent again would make it 2.
        server.clearLog();
        server.forceNext(c.action, ForcedReply::dropped());
        EXPECT_EQ(c.operation(), c.sentence);
        EXPECT_EQ(server.requestCount(c.action), 1u);
        server.clearForced();
    }
    // The work the server did stands: the account was made once, and is gone after its deletion.
    EXPECT_FALSE(server.userId(email));
    EXPECT_FALSE(QFileInfo::exists(model->mediaURL(mediaId)));
    EXPECT_TRUE(strayMediaFiles().isEmpty());
}
