/*
 * Runs a PlayerModel on a hand-stepped clock and checks, from a second D-Bus connection, what
 * MprisNowPlaying publishes about it and how commands sent back change the session. The fixture
 * hands the MPRIS object to the player as its nowPlaying entry, so player state flows out to the
 * bus and method calls flow back in. Two kinds of time are kept apart: play() advances the
 * player's clock and calls tick(), while spin() runs the real event loop so that D-Bus traffic can
 * move. A test usually starts a session, plays some seconds, then compares replies with the
 * player's own state. The last two tests need no bus.
 */
#include "platform/MprisNowPlaying.h"

#include "core/AppModel.h"
#include "core/Codec.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "session/PlayerModel.h"
#include "support/TestSupport.h"
#include "tests/support/FakeAudioOutput.h"
#include "tests/support/FakeRecordingPlayer.h"
#include "tests/support/FakeSpeech.h"
#include "tests/support/MemoryDefaults.h"
#include "tests/support/MemorySecretStore.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QEventLoop>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <memory>

using namespace veska;

namespace {

const QString path = QStringLiteral("/org/mpris/MediaPlayer2");
const QString playerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
const QString rootInterface = QStringLiteral("org.mpris.MediaPlayer2");

// The duration is in seconds, while MPRIS lengths are in microseconds, so the default of 60 must
// appear on the bus as 60'000'000.
Practice practice(qint64 duration = 60)
{
    Practice p;
    p.id = QStringLiteral("test-breath");
    p.title = QStringLiteral("Test breath");
    p.method = QStringLiteral("breathing");
    p.mode = QStringLiteral("breathing");
    p.duration = duration;
    p.steps = {{0, QStringLiteral("Settle")}};
    return p;
}

// Completes at once with the id it was given, so a session can start without network access. The
// id is taken by value because a coroutine keeps its own copy of a value parameter for as long as
// it lives.
QCoro::Task<QString> noDownload(QString id)
{
    co_return id;
}

// Turns a thrown error into the sentence AppModel gives for it, so a test can compare one value:
// nullopt means the task finished, and a failed comparison prints the sentence instead of ending
// in an exception.
QCoro::Task<std::optional<QString>> outcomeOf(QCoro::Task<void> task)
{
    try {
        co_await task;
    } catch (const std::exception& error) {
        co_return AppModel::sentenceFor(error);
    }
    co_return std::nullopt;
}

// Runs the thread's event loop for about `ms` milliseconds. The default 0 lets already queued work
// through; tests that count signals pass 100 or 200, because those still have to cross the bus.
void spin(int ms = 0)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Counts the PropertiesChanged signals a shell receives.
class SignalCounter : public QObject {
    Q_OBJECT
public:
    int count = 0;
public Q_SLOTS:
    // Connected by name through SLOT(received(QDBusMessage)), so a changed name or parameter type
    // would still compile and the count would simply stay at 0.
    void received(const QDBusMessage&) { ++count; }
};

// A player on the hand-driven clock, shown through the real MPRIS layer on the private bus, and a
// client of its own connection, as a desktop shell would be.
class MprisOnBus : public ::testing::Test {
protected:
    // The order matters: the player needs both the model and the exported MPRIS object, and the
    // client subscribes before any session starts, so the first signals are counted too.
    void SetUp() override
    {
        if (qEnvironmentVariable("ORLENBY_PRIVATE_BUS") != QLatin1String("1")) {
            GTEST_SKIP() << "needs the private D-Bus session of with-session.sh";
        }
        ASSERT_TRUE(QDBusConnection::sessionBus().isConnected());
        AppEnvironment e;
        e.storageRoot = dir.path() + QStringLiteral("/Veska");
        e.secrets = std::make_shared<MemorySecretStore>();
        // The wall clock is separate from `now`: this one serves the model, while `now` is the
        // player's uptime and moves only when a test moves it.
        e.clock = wall.fn();
        model = std::make_unique<AppModel>(e);
        model->updatePreferences([](Preferences& p) {
            Payload c = p.comfortEntries();
            c[ComfortKey::mediaNotice] = JSONValue(false);
            p.comfort = c;
        });
        // Being exported and holding the bus name are separate states. exported() is already true
        // here, yet the name must stay off the bus until a session starts.
        mpris = std::make_shared<MprisNowPlaying>(busName);
        ASSERT_TRUE(mpris->exported());

        PlayerEnvironment env;
        // Reads the member at call time, so a test can let time pass without a tick by changing
        // `now` directly, as the paused check does with 30 seconds.
        env.uptime = [this] { return now; };
        env.audioOutputs = FakeAudioOutput::factory(std::make_shared<FakeAudioOutput::State>());
        env.recordings = std::make_shared<FakeRecordingPlayerFactory>();
        env.speech = std::make_shared<FakeSpeech>();
        env.chime = [](float) {};
        env.nowPlaying = mpris;
        env.defaults = std::make_shared<MemoryDefaults>();
        env.fetchMedia = noDownload;
        env.tickIntervalMs = 0;
        player = std::make_unique<PlayerModel>(*model, env);

        // A named connection of its own makes the calls and signals travel through the bus daemon,
        // as they would for another process, instead of staying inside the session connection that
        // the service uses.
        client = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("mpris-client")));
        ASSERT_TRUE(client->isConnected());
        client->connect(busName, path, QStringLiteral("org.freedesktop.DBus.Properties"),
                        QStringLiteral("PropertiesChanged"), &counter, SLOT(received(QDBusMessage)));
    }

    // The player goes first because it refers to the model and was handed a copy of the mpris
    // pointer; resetting mpris before it would not be sure to release the object.
    void TearDown() override
    {
        player.reset();
        mpris.reset();
        // This also runs after a skipped or failed SetUp, when the client may never have been
        // created.
        if (client) {
            QDBusConnection::disconnectFromBus(QStringLiteral("mpris-client"));
        }
    }

    // The assertion sits in a helper, so a failure ends only start() and the calling test goes on
    // to its own checks.
    void start(const Practice& p = practice())
    {
        ASSERT_EQ(QCoro::waitFor(outcomeOf(player->start(p, std::nullopt, std::nullopt))), std::nullopt);
    }

    // Advances the clock in quarter-second ticks: 20 seconds are 80 ticks and 10.25 seconds are
    // 41. A step of 0.25 is exact in binary, so the sums gather no rounding error and positions
    // can be compared for equality.
    void play(double seconds)
    {
        const int ticks = int(std::lround(seconds * 4));
        for (int i = 0; i < ticks; ++i) {
            now += 0.25;
            player->tick();
        }
        spin(); // lets the signals out
    }

    // Calls a method the way a shell does and waits for its answer; the player's own work is then done.
    QDBusMessage call(const QString& interface, const QString& method, const QVariantList& args = {})
    {
        QDBusMessage message = QDBusMessage::createMethodCall(busName, path, interface, method);
        message.setArguments(args);
        // The service answers from this same thread, so a blocking call would stop the very loop
        // that has to serve it. The wait of 6000 ms is longer than the call's own 5000 ms limit,
        // so a missing answer arrives as an error message first.
        QDBusPendingCall pending = client->asyncCall(message, 5000);
        QDBusPendingCallWatcher watcher(pending);
        EXPECT_TRUE(QTest::qWaitFor([&] { return watcher.isFinished(); }, 6000));
        spin();
        return pending.reply();
    }

    // An error reply becomes an invalid QVariant, which then fails the caller's comparison. Get
    // wraps its result in a D-Bus variant, so that layer is taken off before returning.
    QVariant property(const QString& name, const QString& interface = playerInterface)
    {
        const QDBusMessage reply =
            call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"), {interface, name});
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
            return {};
        }
        return reply.arguments().at(0).value<QDBusVariant>().variant();
    }

    QVariantMap metadata()
    {
        const QVariant value = property(QStringLiteral("Metadata"));
        // A nested map arrives as a QDBusArgument that is still to be read, and a plain toMap()
        // would give an empty map; qdbus_cast does the reading.
        return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
    }

    // The bus daemon answers this one, not the service in this thread, so a blocking query is fine
    // here.
    bool nameOnBus() { return client->interface()->isServiceRegistered(busName).value(); }

    std::vector<LocalRecord> completions() const { return model->store().load(model->scope()); }

    // The process id keeps test processes that share one bus from competing for the same name.
    const QString busName =
        QStringLiteral("org.mpris.MediaPlayer2.orlenby_test%1").arg(QCoreApplication::applicationPid());
    // Declared before the model and therefore destroyed after it, since members go in reverse
    // order.
    test::TempDir dir;
    test::FixedClock wall;
    double now = 1000.0;
    std::unique_ptr<AppModel> model;
    std::shared_ptr<MprisNowPlaying> mpris;
    std::unique_ptr<PlayerModel> player;
    std::unique_ptr<QDBusConnection> client;
    SignalCounter counter;
};

TEST_F(MprisOnBus, ShowsTheSessionAndFollowsItsCommands)
{
    EXPECT_FALSE(nameOnBus()) << "nothing is shown before a session";
    start();
    // Four ticks of 0.25 s, which is where the expected Position of 1'000'000 microseconds comes
    // from.
    play(1);
    ASSERT_TRUE(nameOnBus());

    EXPECT_EQ(property(QStringLiteral("Identity"), rootInterface).toString(), QStringLiteral("Orlenby"));
    EXPECT_EQ(property(QStringLiteral("DesktopEntry"), rootInterface).toString(), QStringLiteral("orlenby"));
    EXPECT_EQ(property(QStringLiteral("CanRaise"), rootInterface), QVariant(true));
    EXPECT_EQ(property(QStringLiteral("CanQuit"), rootInterface), QVariant(false));
    EXPECT_EQ(property(QStringLiteral("HasTrackList"), rootInterface), QVariant(false));
    EXPECT_EQ(property(QStringLiteral("CanControl")), QVariant(true));
    EXPECT_EQ(property(QStringLiteral("CanSeek")), QVariant(false));
    EXPECT_EQ(property(QStringLiteral("CanGoNext")), QVariant(false));

    const QVariantMap meta = metadata();
    ASSERT_TRUE(meta.contains(QStringLiteral("mpris:trackid")));
    // The type is checked apart from the value because a plain string would look the same once
    // converted, while MPRIS asks for an object path here and a 64-bit integer for the length.
    EXPECT_EQ(meta.value(QStringLiteral("mpris:trackid")).metaType(), QMetaType::fromType<QDBusObjectPath>());
    EXPECT_TRUE(meta.value(QStringLiteral("mpris:trackid"))
                    .value<QDBusObjectPath>()
                    .path()
                    .startsWith(QStringLiteral("/org/orlenby/session/")));
    EXPECT_EQ(meta.value(QStringLiteral("xesam:title")).toString(), QStringLiteral("Test breath"));
    EXPECT_EQ(meta.value(QStringLiteral("xesam:artist")).toStringList(),
              QStringList{QStringLiteral("Orlenby")});
    EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).metaType(), QMetaType::fromType<qlonglong>());
    EXPECT_EQ(meta.value(QStringLiteral("mpris:length")).toLongLong(), 60'000'000);

    EXPECT_EQ(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
    EXPECT_EQ(property(QStringLiteral("Position")).metaType(), QMetaType::fromType<qlonglong>());
    EXPECT_EQ(property(QStringLiteral("Position")).toLongLong(), 1'000'000);

    call(playerInterface, QStringLiteral("Play"));
    EXPECT_FALSE(player->paused()) << "play while playing changes nothing";

    call(playerInterface, QStringLiteral("Pause"));
    EXPECT_TRUE(player->paused());
    now += 30; // time passes while paused
    spin();
    EXPECT_EQ(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Paused"));
    EXPECT_EQ(property(QStringLiteral("Position")).toLongLong(), 1'000'000) << "frozen while paused";
    call(playerInterface, QStringLiteral("Pause"));
    EXPECT_TRUE(player->paused()) << "pause while paused changes nothing";

    call(playerInterface, QStringLiteral("PlayPause"));
    EXPECT_FALSE(player->paused());
    call(playerInterface, QStringLiteral("PlayPause"));
    EXPECT_TRUE(player->paused());
    call(playerInterface, QStringLiteral("Play"));
    EXPECT_FALSE(player->paused());

    // Methods with nothing to do, unknown ones and wrong arguments leave the session as it was.
    call(playerInterface, QStringLiteral("Next"));
    call(playerInterface, QStringLiteral("Seek"), {qlonglong(5'000'000)});
    // Seek takes a 64-bit integer, so a string matches no signature and must come back as a D-Bus
    // error.
    EXPECT_EQ(call(playerInterface, QStringLiteral("Seek"), {QStringLiteral("far")}).type(),
              QDBusMessage::ErrorMessage);
    EXPECT_EQ(call(playerInterface, QStringLiteral("Explode")).type(), QDBusMessage::ErrorMessage);
    EXPECT_TRUE(player->practice());
    EXPECT_FALSE(player->paused());

    call(playerInterface, QStringLiteral("Stop"));
    EXPECT_FALSE(player->practice());
    EXPECT_FALSE(nameOnBus()) << "nothing is shown after a stop";
    EXPECT_EQ(completions().size(), 0u) << "1 s played is too short for a record";

    // With nothing playing the commands find nothing to do.
    start();
    play(0.25);
    call(playerInterface, QStringLiteral("Stop"));
    call(playerInterface, QStringLiteral("Stop"));
    EXPECT_FALSE(player->practice());
}

TEST_F(MprisOnBus, AnswersEveryPropertyItsInterfacesRequireAndReadsTheVolumeFromTheMasterLevel)
{
    start();
    player->setMaster(0.35);
    play(0.25);
    ASSERT_TRUE(nameOnBus());
    const struct {
        const QString& interface;
        QStringList names;
    } required[] = {
        {rootInterface,
         {"CanQuit", "CanRaise", "HasTrackList", "Identity", "SupportedUriSchemes", "SupportedMimeTypes"}},
        {playerInterface,
         {"PlaybackStatus", "Rate", "Metadata", "Volume", "Position", "MinimumRate", "MaximumRate",
          "CanGoNext", "CanGoPrevious", "CanPlay", "CanPause", "CanSeek", "CanControl"}},
    };
    // Uses call() and not property(), which would turn an error reply into an empty value; here
    // the error's name is printed with the property that caused it.
    for (const auto& group : required) {
        for (const QString& name : group.names) {
            SCOPED_TRACE(name.toStdString());
            const QDBusMessage reply = call(QStringLiteral("org.freedesktop.DBus.Properties"),
                                            QStringLiteral("Get"), {group.interface, name});
            EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorName().toStdString();
        }
    }
    EXPECT_DOUBLE_EQ(property(QStringLiteral("Volume")).toDouble(), 0.35);
    player->setMaster(0.8);
    // One tick passes between the new level and the read, so the value is checked after a regular
    // update of the player.
    play(0.25);
    EXPECT_DOUBLE_EQ(property(QStringLiteral("Volume")).toDouble(), 0.8);

    // A set is refused: the master level is the player's own.
    const QDBusMessage set =
        call(QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"),
             {playerInterface, QStringLiteral("Volume"), QVariant::fromValue(QDBusVariant(0.1))});
    EXPECT_EQ(set.type(), QDBusMessage::ErrorMessage);
    EXPECT_DOUBLE_EQ(player->master(), 0.8);
    EXPECT_DOUBLE_EQ(property(QStringLiteral("Volume")).toDouble(), 0.8);
}

TEST_F(MprisOnBus, SignalsOnlyRealChangesOverTwentySecondsOfTicks)
{
    start();
    play(0.25);
    ASSERT_TRUE(QTest::qWaitFor([&] { return counter.count >= 1; }, 3000));
    // Lets late signals of the session start arrive before the baseline is taken; otherwise they
    // would be counted against the ticks that follow.
    spin(100);
    const int first = counter.count; // the new session: status and metadata
    play(20);
    spin(200);
    EXPECT_EQ(counter.count, first) << "80 ticks that change only the position say nothing";

    player->pause();
    play(5);
    player->resume();
    play(5);
    spin(200);
    // The 20 ticks played while paused and the 20 after resuming must add nothing beyond the two
    // changes of status.
    EXPECT_EQ(counter.count, first + 2) << "one for the pause, one for the resume";
}

TEST_F(MprisOnBus, ReleasesTheNameAtANaturalFinishAndClaimsItForTheNextSession)
{
    start(practice(10));
    // Tick 40 reaches the 10 seconds and tick 41 goes one past them, so the session ends by itself
    // without a Stop.
    play(10.25);
    EXPECT_FALSE(player->practice());
    EXPECT_FALSE(nameOnBus());
    EXPECT_EQ(completions().size(), 1u);

    start(practice(10));
    play(0.25);
    EXPECT_TRUE(nameOnBus());
    EXPECT_EQ(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
}

TEST_F(MprisOnBus, StopTenSecondsIntoARoutineEntryWritesItsRecordAndStartsNothing)
{
    const Payload routine{{PayloadKey::name, JSONValue("Evening")},
                          {PayloadKey::sessionIds,
                           JSONValue(JSONArray{JSONValue("comfortable-breathing"), JSONValue("desk-reset")})},
                          {PayloadKey::transition, JSONValue("auto")}};
    // Two entries with an automatic transition: if Stop were treated as the end of one entry, the
    // second would start and the queue would remain.
    ASSERT_EQ(QCoro::waitFor(outcomeOf(player->playRoutine(routine))), std::nullopt);
    ASSERT_TRUE(player->queue());
    play(10);
    call(playerInterface, QStringLiteral("Stop"));
    // Leaves time for a wrongly queued start of the next entry to show itself before the checks.
    spin(50);
    EXPECT_FALSE(player->practice());
    EXPECT_FALSE(player->queue());
    EXPECT_EQ(completions().size(), 1u);
    EXPECT_FALSE(nameOnBus());
}

} // namespace

TEST(MprisWithoutABus, ExportsNothingAndSaysNothing)
{
    // A connection name that was never opened gives a disconnected QDBusConnection, so this runs
    // on machines without any session bus.
    MprisNowPlaying mpris(QStringLiteral("org.mpris.MediaPlayer2.orlenby_none"),
                          QDBusConnection(QStringLiteral("no-such-connection")));
    EXPECT_FALSE(mpris.exported());
    NowPlayingInfo info;
    info.title = QStringLiteral("Test breath");
    info.rate = 1;
    mpris.update(info);
    EXPECT_FALSE(mpris.holdsName());
    // Has no expectation of its own; it must simply return when there is neither a name nor an
    // export to withdraw.
    mpris.clear();
}

TEST(MprisTrackId, IsAnObjectPathMadeFromTheRecordId)
{
    // Object path elements may hold only ASCII letters, digits and underscores, so the hyphens of
    // the id become underscores. An empty element is not allowed either, hence "none" for an empty
    // id.
    EXPECT_EQ(MprisNowPlaying::trackId(QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e")),
              QStringLiteral("/org/orlenby/session/0f8fad5b_d9cb_469f_a165_70867728950e"));
    EXPECT_EQ(MprisNowPlaying::trackId(QString()), QStringLiteral("/org/orlenby/session/none"));
}

#include "MprisNowPlayingTest.moc"
