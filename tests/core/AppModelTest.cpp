#include "core/AppModel.h"
#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "core/SessionCheckpoint.h"
#include "tests/support/MemorySecretStore.h"

#include "support/LogCapture.h"
#include "support/TestSupport.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QDirIterator>
#include <QSignalSpy>
#include <QTimer>

#include <gtest/gtest.h>

#include <chrono>
#include <map>

using namespace veska;

namespace {

const QString server = QStringLiteral("https://calm.example.org");

struct ModelFixture : ::testing::Test {
    test::TempDir dir;
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    test::FixedClock clock;

    QString root() const { return dir.path() + QStringLiteral("/Veska"); }

    AppEnvironment environment(const QString& defaultServer = QString()) const
    {
        AppEnvironment e;
        e.storageRoot = root();
        e.secrets = secrets;
        e.clock = clock.fn();
        e.defaultServer = defaultServer;
        return e;
    }

    // Every file under the storage folder with its bytes, to prove that nothing changed.
    std::map<QString, QByteArray> snapshot() const
    {
        std::map<QString, QByteArray> files;
        QDirIterator it(root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            files[path] = test::readFile(path);
        }
        return files;
    }

    void writePreferences(const QByteArray& json)
    {
        QDir().mkpath(root() + QStringLiteral("/records"));
        test::writeFile(root() + QStringLiteral("/preferences.json"), json);
    }
};

QString scopeOf(const QString& server, const QString& account)
{
    return AppModel::sha256Hex(server + QLatin1Char('\n') + account);
}

void spin(int ms = 0)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

TEST_F(ModelFixture, FirstStartCreatesTheFolderAndWritesPreferencesWithTheDefaultServer)
{
    AppModel model(environment(server));
    EXPECT_FALSE(model.fatal());
    EXPECT_TRUE(QFileInfo(root() + QStringLiteral("/records")).isDir());
    const auto stored =
        Codec::decode<Preferences>(test::readFile(root() + QStringLiteral("/preferences.json")));
    EXPECT_EQ(stored.server, server);
    EXPECT_TRUE(model.records().empty());
    EXPECT_FALSE(model.signedIn());
    EXPECT_EQ(model.scope(), scopeOf(server, QStringLiteral("guest")));
    EXPECT_FALSE(model.practices().empty());
    EXPECT_FALSE(model.learning().books.empty());
}

TEST_F(ModelFixture, FirstStartWithoutADefaultServerWritesNone)
{
    AppModel model(environment());
    EXPECT_EQ(Codec::decode<Preferences>(test::readFile(root() + QStringLiteral("/preferences.json"))).server,
              QString());
    EXPECT_EQ(model.scope(), scopeOf(QString(), QStringLiteral("guest")));
}

TEST_F(ModelFixture, ExistingFolderWithoutPreferencesKeepsDefaultsAndWritesNothing)
{
    QDir().mkpath(root());
    AppModel model(environment(server));
    EXPECT_EQ(model.preferences().server, QString());
    EXPECT_FALSE(QFileInfo::exists(root() + QStringLiteral("/preferences.json")));
    EXPECT_EQ(model.scope(), scopeOf(QString(), QStringLiteral("guest")));
}

TEST_F(ModelFixture, TheStorageFolderAndEveryFileInItAreTheOwnersAlone)
{
    const auto folderMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    const auto fileMode = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
    // Qt also reports the owner's rights as the "user" ones when the test runs as the owner.
    const auto mode = [](const QString& path) {
        return QFileInfo(path).permissions() &
               ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
    };
    {
        AppModel model(environment(server));
        model.save(RecordKind::favorite, {}, QStringLiteral("f1"));
        SessionCheckpoint checkpoint;
        checkpoint.scope = model.scope();
        writeCheckpoint(root(), checkpoint);
    }
    EXPECT_EQ(mode(root()), folderMode);
    EXPECT_EQ(mode(root() + QStringLiteral("/records")), folderMode);
    QDirIterator files(root(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int count = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(mode(path), fileMode);
        ++count;
    }
    EXPECT_EQ(count, 3); // preferences, records, checkpoint

    // A folder of ours left readable by others is closed at the next start; its files stay as they are.
    const auto open = folderMode | QFileDevice::ReadGroup | QFileDevice::ExeGroup | QFileDevice::ReadOther |
                      QFileDevice::ExeOther;
    ASSERT_TRUE(QFile::setPermissions(root(), open));
    ASSERT_TRUE(QFile::setPermissions(root() + QStringLiteral("/records"), open));
    const auto before = snapshot();
    AppModel again(environment(server));
    EXPECT_FALSE(again.fatal());
    EXPECT_EQ(mode(root()), folderMode);
    EXPECT_EQ(mode(root() + QStringLiteral("/records")), folderMode);
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ModelFixture, AccountWithoutTokenCountsAsSignedOut)
{
    Preferences p;
    p.server = server;
    p.user = Payload{{QStringLiteral("id"), JSONValue(42)}};
    writePreferences(Codec::encode(p));
    const auto before = snapshot();
    AppModel model(environment());
    EXPECT_FALSE(model.fatal());
    EXPECT_FALSE(model.preferences().user.has_value());
    EXPECT_FALSE(model.signedIn());
    EXPECT_EQ(model.scope(), scopeOf(server, QStringLiteral("guest")));
    EXPECT_EQ(snapshot(), before);
}

TEST_F(ModelFixture, NumericAndTextIdsGiveTheSameScope)
{
    secrets->put(QStringLiteral("current"), QByteArray(64, 'a'));
    QString scopes[3];
    const JSONValue ids[3] = {JSONValue(42), JSONValue(QStringLiteral("42")), JSONValue(nullptr)};
    for (int i = 0; i < 3; ++i) {
        Preferences p;
        p.server = server;
        p.user = Payload{{QStringLiteral("id"), ids[i]}};
        if (ids[i].isNull()) {
            p.user = Payload{};
        }
        writePreferences(Codec::encode(p));
        AppModel model(environment());
        EXPECT_TRUE(model.signedIn());
        scopes[i] = model.scope();
    }
    EXPECT_EQ(scopes[0], scopes[1]);
    EXPECT_EQ(scopes[0], scopeOf(server, QStringLiteral("42")));
    EXPECT_EQ(scopes[2], scopeOf(server, QString()));
    EXPECT_NE(scopes[2], scopeOf(server, QStringLiteral("guest")));
}

TEST_F(ModelFixture, DamagedFilesEndInTheStorageFailureStateAndStayByteIdentical)
{
    const QString prefix = QStringLiteral("Local files could not be loaded. Existing files are preserved. ");
    struct Case {
        const char* name;
        std::function<void(ModelFixture&)> arrange;
        QString sentence; // after the prefix; empty: any
    };
    const std::vector<Case> cases = {
        {"damaged preferences", [](ModelFixture& f) { f.writePreferences("{\"server\":"); },
         QStringLiteral("The data could not be read: it is not valid JSON.")},
        {"preferences without reminder_days",
         [](ModelFixture& f) {
             QByteArray b = Codec::encode(Preferences::defaults());
             b.replace(",\"reminder_days\":[1,2,3,4,5,6,7]", "");
             f.writePreferences(b);
         },
         QStringLiteral("The data could not be read: the value \"reminder_days\" is missing.")},
        {"damaged cached catalog",
         [](ModelFixture& f) {
             f.writePreferences(Codec::encode(Preferences::defaults()));
             test::writeFile(f.root() + QStringLiteral("/catalog-") + AppModel::sha256Hex(QString()) +
                                 QStringLiteral(".json"),
                             "{\"sessions\":[{}]}");
         },
         {}},
        {"sealed records without their key",
         [](ModelFixture& f) {
             f.writePreferences(Codec::encode(Preferences::defaults()));
             {
                 RecordStore store(f.root() + QStringLiteral("/records"), *f.secrets);
                 store.upsert(scopeOf(QString(), QStringLiteral("guest")), RecordKind::journal, Payload{},
                              QStringLiteral("J"), false);
             }
             f.secrets->erase(QStringLiteral("private-records-v1"));
         },
         QStringLiteral("Private record key is unavailable; data is preserved.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDir(root()).removeRecursively();
        secrets = std::make_shared<MemorySecretStore>();
        c.arrange(*this);
        const auto before = snapshot();
        const auto keys = secrets->items();
        AppModel model(environment(server));
        EXPECT_TRUE(model.fatal());
        EXPECT_TRUE(model.message().startsWith(prefix)) << model.message().toStdString();
        if (!c.sentence.isEmpty()) {
            EXPECT_EQ(model.message(), prefix + c.sentence);
        }
        EXPECT_EQ(snapshot(), before);
        EXPECT_EQ(secrets->items(), keys);

        try {
            model.save(RecordKind::collection, Payload{}, QStringLiteral("X"));
            ADD_FAILURE() << "saved";
        } catch (const VeskaError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Local storage is unavailable."));
        }
        try {
            model.savePreferences();
            ADD_FAILURE() << "saved preferences";
        } catch (const VeskaError& e) {
            EXPECT_EQ(e.message(),
                      QStringLiteral("Resolve the local storage error before changing settings."));
        }
        EXPECT_EQ(snapshot(), before);
    }
}

TEST_F(ModelFixture, LockedKeyringAtStartIsAStorageFailure)
{
    writePreferences(Codec::encode(Preferences::defaults()));
    secrets->failAll(SecretStatus::locked);
    AppModel model(environment());
    EXPECT_TRUE(model.fatal());
    EXPECT_TRUE(model.message().endsWith(QStringLiteral("(-25308).")));
}

TEST_F(ModelFixture, NameRuleBoundaries)
{
    AppModel model(environment());
    struct Case {
        QString name;
        bool accepted;
    } cases[] = {
        {QString(240, QLatin1Char('a')), true},
        {QString(241, QLatin1Char('a')), false},
        {QString::fromUtf8("😀").repeated(61), false},
        {QStringLiteral("   "), false},
        {QStringLiteral("\n\t"), false},
        {QStringLiteral("  Evening  "), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        const QString id = AppModel::newID();
        try {
            model.save(RecordKind::routine, Payload{{PayloadKey::name, JSONValue(c.name)}}, id);
            EXPECT_TRUE(c.accepted);
            const auto r = model.recordsOfKind(RecordKind::routine).back();
            EXPECT_EQ(r.payload.at(PayloadKey::name), JSONValue(c.name));
        } catch (const VeskaError& e) {
            EXPECT_FALSE(c.accepted);
            EXPECT_EQ(e.message(), QStringLiteral("Enter a short name (up to 240 UTF-8 bytes)."));
        }
    }
    EXPECT_NO_THROW(
        model.save(RecordKind::routine, Payload{{PayloadKey::name, JSONValue(7)}}, QStringLiteral("N")));
    EXPECT_THROW(
        model.save(RecordKind::routine, Payload{{PayloadKey::name, JSONValue(true)}}, QStringLiteral("B")),
        VeskaError);
}

TEST_F(ModelFixture, FavouriteToggledThreeTimesLeavesOneLiveRecord)
{
    AppModel model(environment());
    const Practice practice = model.practices().front();
    QSignalSpy recordsSpy(&model, &AppModel::recordsChanged);
    model.toggleFavourite(practice);
    EXPECT_TRUE(model.isFavourite(practice));
    model.toggleFavourite(practice);
    EXPECT_FALSE(model.isFavourite(practice));
    EXPECT_TRUE(model.recordsOfKind(RecordKind::favorite).empty());
    ASSERT_EQ(model.records().size(), 1u);
    EXPECT_TRUE(model.records()[0].deleted);
    model.toggleFavourite(practice);
    EXPECT_TRUE(model.isFavourite(practice));
    const auto live = model.recordsOfKind(RecordKind::favorite);
    ASSERT_EQ(live.size(), 1u);
    EXPECT_EQ(live[0].id, QStringLiteral("fav_") + practice.id);
    EXPECT_EQ(model.records().size(), 1u);
    EXPECT_EQ(recordsSpy.count(), 3);
}

TEST_F(ModelFixture, DeletingAnAbsentIdChangesNothingOnDisk)
{
    AppModel model(environment());
    model.save(RecordKind::collection, Payload{{PayloadKey::name, JSONValue(QStringLiteral("C"))}},
               QStringLiteral("C1"));
    const auto before = snapshot();
    LocalRecord ghost;
    ghost.id = QStringLiteral("nope");
    QSignalSpy spy(&model, &AppModel::recordsChanged);
    model.deleteRecord(ghost);
    EXPECT_EQ(snapshot(), before);
    EXPECT_EQ(spy.count(), 1);
}

TEST(AppModelIds, NewIdIsAnUpperCaseUuid)
{
    const QString id = AppModel::newID();
    EXPECT_EQ(id.size(), 36);
    EXPECT_EQ(id, id.toUpper());
    EXPECT_NE(id, AppModel::newID());
}

namespace {

QCoro::Task<void> waitThen(int ms, bool* done, bool fail)
{
    QTimer timer;
    timer.start(std::chrono::milliseconds(ms));
    co_await timer;
    *done = true;
    if (fail) {
        throw VeskaError("Could not reach the server.");
    }
}

} // namespace

TEST_F(ModelFixture, GuardedRunnerDropsASecondCallAndReportsBeforeClearingBusy)
{
    AppModel model(environment());
    bool first = false, second = false;
    std::vector<QString> order;
    QObject::connect(&model, &AppModel::messageChanged, [&] { order.push_back(QStringLiteral("message")); });
    QObject::connect(&model, &AppModel::busyChanged, [&] {
        order.push_back(model.busy() ? QStringLiteral("busy") : QStringLiteral("idle"));
    });
    model.run([&first] { return waitThen(20, &first, true); });
    model.run([&second] { return waitThen(0, &second, false); });
    EXPECT_TRUE(model.busy());
    EXPECT_FALSE(first) << "the work must finish after run has returned";
    for (int i = 0; i < 100 && model.busy(); ++i) {
        spin(5);
    }
    EXPECT_FALSE(model.busy());
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_EQ(model.message(), QStringLiteral("Could not reach the server."));
    EXPECT_EQ(order, (std::vector<QString>{QStringLiteral("busy"), QStringLiteral("message"),
                                           QStringLiteral("idle")}));
}

TEST_F(ModelFixture, AttemptReportsWithoutTouchingBusy)
{
    AppModel model(environment());
    bool ran = false;
    model.run([&ran] { return waitThen(10, &ran, false); });
    QSignalSpy busySpy(&model, &AppModel::busyChanged);
    model.attempt([] { throw VeskaError("Enter a short name."); });
    EXPECT_EQ(model.message(), QStringLiteral("Enter a short name."));
    EXPECT_EQ(busySpy.count(), 0);
    EXPECT_TRUE(model.busy());
    model.attempt([] { throw std::runtime_error("[json.exception.parse_error.101] raw"); });
    EXPECT_FALSE(model.message().contains(QStringLiteral("json.exception")));
    for (int i = 0; i < 100 && model.busy(); ++i) {
        spin(5);
    }
    EXPECT_TRUE(ran);
}

TEST_F(ModelFixture, DefaultServerIsNormalisedAndAnInvalidOneIsNeverStored)
{
    {
        AppModel model(environment(QStringLiteral(" HTTPS://Calm.Example.org/ ")));
        EXPECT_EQ(model.preferences().server, server);
    }
    QDir(root()).removeRecursively();
    const test::LogCapture log;
    AppModel model(environment(QStringLiteral("http://calm.example.org")));
    EXPECT_FALSE(model.fatal());
    EXPECT_EQ(model.preferences().server, QString());
    EXPECT_TRUE(log.warned(QStringLiteral("orlenby.app")));
}
