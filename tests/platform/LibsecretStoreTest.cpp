#include "platform/LibsecretStore.h"
#include "core/Keychain.h"
#include "core/RecordCipher.h"
#include "core/RecordStore.h"
#include "core/VeskaError.h"
#include "support/Failures.h"
#include "support/TestSupport.h"

#include <libsecret/secret.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace veska;

namespace {

// Never the application's service: these items live in a throw-away keyring and a name of their own.
const QString testService = QStringLiteral("org.orlenby.test.keyring");

using test::failureOf;

// How many items of the service carry `account`, locked ones included, asked of the service directly.
int itemCount(const QString& service, const QString& account)
{
    const QByteArray s = service.toUtf8();
    const QByteArray a = account.toUtf8();
    GHashTable* attributes = g_hash_table_new(g_str_hash, g_str_equal);
    g_hash_table_insert(attributes, const_cast<char*>("service"), const_cast<char*>(s.constData()));
    g_hash_table_insert(attributes, const_cast<char*>("account"), const_cast<char*>(a.constData()));
    GError* error = nullptr;
    SecretService* svc = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
    GList* items =
        svc ? secret_service_search_sync(svc, nullptr, attributes, SECRET_SEARCH_ALL, nullptr, &error)
            : nullptr;
    const int count = error ? -1 : int(g_list_length(items));
    g_list_free_full(items, g_object_unref);
    if (svc) {
        g_object_unref(svc);
    }
    if (error) {
        g_error_free(error);
    }
    g_hash_table_unref(attributes);
    return count;
}

// The login keyring of the private session, locked and unlocked the way a session lock would.
class DefaultCollection {
public:
    DefaultCollection()
    {
        GError* error = nullptr;
        m_service = secret_service_get_sync(SECRET_SERVICE_NONE, nullptr, &error);
        if (m_service) {
            m_collection = secret_collection_for_alias_sync(m_service, SECRET_COLLECTION_DEFAULT,
                                                            SECRET_COLLECTION_NONE, nullptr, &error);
        }
        if (error) {
            ADD_FAILURE() << "no default collection: " << error->message;
            g_error_free(error);
        }
    }
    ~DefaultCollection()
    {
        if (m_collection) {
            g_object_unref(m_collection);
        }
        if (m_service) {
            g_object_unref(m_service);
        }
    }

    void lock()
    {
        ASSERT_TRUE(m_collection);
        GList one{m_collection, nullptr, nullptr};
        GError* error = nullptr;
        secret_service_lock_sync(m_service, &one, nullptr, nullptr, &error);
        if (error) {
            ADD_FAILURE() << error->message;
            g_error_free(error);
        }
    }

    // gnome-keyring unlocks with its password only through its own interface; the standard one
    // would need a prompt, and there is no display.
    void unlock()
    {
        ASSERT_TRUE(m_collection);
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
        ASSERT_TRUE(bus) << (error ? error->message : "");
        GVariant* opened = g_dbus_connection_call_sync(
            bus, "org.freedesktop.secrets", "/org/freedesktop/secrets", "org.freedesktop.Secret.Service",
            "OpenSession", g_variant_new("(sv)", "plain", g_variant_new_string("")), nullptr,
            G_DBUS_CALL_FLAGS_NONE, -1, nullptr, &error);
        ASSERT_TRUE(opened) << (error ? error->message : "");
        GVariant* output = nullptr;
        const gchar* session = nullptr;
        g_variant_get(opened, "(v&o)", &output, &session);
        const QByteArray password = qgetenv("ORLENBY_KEYRING_PASSWORD");
        GVariant* secret = g_variant_new(
            "(o@ay@ays)", session, g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, "", 0, 1),
            g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, password.constData(), gsize(password.size()), 1),
            "text/plain");
        const gchar* path = g_dbus_proxy_get_object_path(G_DBUS_PROXY(m_collection));
        GVariant* reply = g_dbus_connection_call_sync(
            bus, "org.freedesktop.secrets", "/org/freedesktop/secrets",
            "org.gnome.keyring.InternalUnsupportedGuiltRiddenInterface", "UnlockWithMasterPassword",
            g_variant_new("(o@(oayays))", path, secret), nullptr, G_DBUS_CALL_FLAGS_NONE, -1, nullptr,
            &error);
        EXPECT_TRUE(reply) << (error ? error->message : "");
        if (reply) {
            g_variant_unref(reply);
        }
        if (error) {
            g_error_free(error);
        }
        g_variant_unref(output);
        g_variant_unref(opened);
        g_object_unref(bus);
    }

private:
    SecretService* m_service = nullptr;
    SecretCollection* m_collection = nullptr;
};

class LibsecretStoreTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (qgetenv("ORLENBY_SESSION_STAGE") != "inside") {
            GTEST_SKIP() << "runs only inside the private keyring session of tests/support/with-session.sh "
                            "(ctest -L keyring), never against the person's own keyring";
        }
    }
    void TearDown() override
    {
        for (const QString& account :
             {QStringLiteral("item"), Keychain::tokenAccount, Keychain::recordKeyAccount}) {
            store.remove(account);
        }
    }

    LibsecretStore store{testService};
};

} // namespace

TEST_F(LibsecretStoreTest, StoresUpdatesReadsAndRemovesOneItem)
{
    const QString account = QStringLiteral("item");
    EXPECT_EQ(store.read(account).status, SecretStatus::itemNotFound);
    EXPECT_EQ(store.update(account, "x"), SecretStatus::itemNotFound);
    EXPECT_EQ(itemCount(testService, account), 0) << "an update must never add an item";

    ASSERT_EQ(store.add(account, "first"), SecretStatus::success);
    EXPECT_EQ(store.read(account).value, std::optional<QByteArray>("first"));
    ASSERT_EQ(store.update(account, QByteArray("\xff\x00second", 8)), SecretStatus::success);
    EXPECT_EQ(store.read(account).value, std::optional<QByteArray>(QByteArray("\xff\x00second", 8)));
    EXPECT_EQ(itemCount(testService, account), 1);

    // Another service's item of the same account is a different item.
    EXPECT_EQ(LibsecretStore(testService + QStringLiteral(".other")).read(account).status,
              SecretStatus::itemNotFound);

    EXPECT_EQ(store.remove(account), SecretStatus::success);
    EXPECT_EQ(store.read(account).status, SecretStatus::itemNotFound);
    EXPECT_EQ(store.remove(account), SecretStatus::itemNotFound);
}

TEST_F(LibsecretStoreTest, KeychainWritesUpdateTheOneItemInPlace)
{
    Keychain::write(store, QStringLiteral("token-1"), Keychain::tokenAccount);
    Keychain::write(store, QStringLiteral("token-2"), Keychain::tokenAccount);
    EXPECT_EQ(itemCount(testService, Keychain::tokenAccount), 1);
    EXPECT_EQ(Keychain::read(store, Keychain::tokenAccount), QStringLiteral("token-2"));
    Keychain::write(store, QString(), Keychain::tokenAccount);
    EXPECT_EQ(itemCount(testService, Keychain::tokenAccount), 0);
    EXPECT_NO_THROW(Keychain::write(store, QString(), Keychain::tokenAccount));
}

// Start-up asks for its items ahead; what it then reads is the keyring's answer, never an older one.
TEST_F(LibsecretStoreTest, AnAnswerAskedAheadIsReadOnceAndAWriteDropsIt)
{
    const QString account = QStringLiteral("item");
    ASSERT_EQ(store.add(account, "first"), SecretStatus::success);
    store.prefetch({account, Keychain::tokenAccount});
    EXPECT_EQ(store.read(Keychain::tokenAccount).status, SecretStatus::itemNotFound);
    EXPECT_EQ(store.read(account).value, std::optional<QByteArray>("first"));
    // Changed by another program after the answer was taken: the next read asks again.
    ASSERT_EQ(LibsecretStore(testService).update(account, "second"), SecretStatus::success);
    EXPECT_EQ(store.read(account).value, std::optional<QByteArray>("second"));

    // A write of this store while the answer waits replaces it.
    store.prefetch({account});
    ASSERT_EQ(store.update(account, "third"), SecretStatus::success);
    EXPECT_EQ(store.read(account).value, std::optional<QByteArray>("third"));
    store.prefetch({account});
    ASSERT_EQ(store.remove(account), SecretStatus::success);
    EXPECT_EQ(store.read(account).status, SecretStatus::itemNotFound);
}

// A locked keyring must never read as "no key": a new key would replace the real one and every sealed
// file would be lost.
TEST_F(LibsecretStoreTest, LockedCollectionIsAFailureAndNeverReplacesTheKey)
{
    QTemporaryDir dir;
    RecordStore records(dir.filePath(QStringLiteral("records")), store);
    const QString scope(64, QLatin1Char('a'));
    records.upsert(scope, QStringLiteral("journal"), {}, QStringLiteral("j1"), false);
    const QByteArray key = store.read(Keychain::recordKeyAccount).value.value_or(QByteArray());
    ASSERT_EQ(key.size(), 44);
    const QByteArray file = veska::test::readFile(records.fileURL(scope));

    DefaultCollection collection;
    collection.lock();
    const SecretRead locked = store.read(Keychain::recordKeyAccount);
    EXPECT_NE(locked.status, SecretStatus::success);
    EXPECT_NE(locked.status, SecretStatus::itemNotFound);
    // No prompt can be shown without a display, so the unlock ends as a dismissed prompt.
    EXPECT_EQ(locked.status, SecretStatus::dismissed);
    const std::string sentence = "Keyring is unavailable (" + std::to_string(locked.status) + ").";
    EXPECT_EQ(failureOf([&] { RecordCipher::key(store, true); }), sentence);
    // The running store keeps its records but cannot seal a change; one opened now cannot read the file.
    EXPECT_EQ(records.load(scope).size(), 1u);
    RecordStore opened(dir.filePath(QStringLiteral("records")), store);
    EXPECT_EQ(failureOf([&] { opened.load(scope); }), sentence);
    EXPECT_EQ(
        failureOf([&] { records.upsert(scope, QStringLiteral("journal"), {}, QStringLiteral("j2"), false); }),
        sentence);
    EXPECT_EQ(failureOf([&] { Keychain::write(store, QStringLiteral("other"), Keychain::recordKeyAccount); }),
              "Could not update the keyring token.");
    EXPECT_EQ(failureOf([&] { Keychain::write(store, QStringLiteral("token"), Keychain::tokenAccount); }),
              "Could not save the keyring token.");

    collection.unlock();
    EXPECT_EQ(itemCount(testService, Keychain::tokenAccount), 0);
    EXPECT_EQ(store.read(Keychain::recordKeyAccount).value, std::optional<QByteArray>(key));
    EXPECT_EQ(itemCount(testService, Keychain::recordKeyAccount), 1);
    EXPECT_EQ(veska::test::readFile(records.fileURL(scope)), file);
    EXPECT_EQ(records.load(scope).size(), 1u);
}

// A bus that is not there fails every call with a status of its own, never "not found". The calls run
// in a fresh child process: a session connection made earlier in this process would be reused instead
// of the missing bus.
TEST(SecretServiceWithoutBus, EveryCallFailsAsUnavailableAndNothingLooksAbsent)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir dir;
    const QByteArray saved = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const bool hadAddress = qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=" + dir.filePath(QStringLiteral("no-bus")).toUtf8());

    EXPECT_EXIT(
        {
            LibsecretStore store(testService);
            const QString account = QStringLiteral("item");
            const bool ok =
                store.read(account).status == SecretStatus::notAvailable &&
                store.update(account, "x") == SecretStatus::notAvailable &&
                store.add(account, "x") == SecretStatus::notAvailable &&
                store.remove(account) == SecretStatus::notAvailable &&
                failureOf([&] { RecordCipher::key(store, true); }) == "Keyring is unavailable (-25291).";
            std::exit(ok ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");

    if (hadAddress) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", saved);
    } else {
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}
