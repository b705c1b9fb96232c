#include "platform/LibsecretStore.h"

#include "core/Logging.h"

#include <libsecret/secret.h>

namespace veska {

namespace {

// The schema name is the service; matching is by the two attributes only, so items written by another
// tool with the same attributes are found too.
SecretSchema schemaFor(const QByteArray& service)
{
    SecretSchema schema{};
    schema.name = service.constData();
    schema.flags = SECRET_SCHEMA_DONT_MATCH_NAME;
    schema.attributes[0] = {"service", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[1] = {"account", SECRET_SCHEMA_ATTRIBUTE_STRING};
    schema.attributes[2] = {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING};
    return schema;
}

struct ErrorHolder {
    GError* error = nullptr;
    ErrorHolder() = default;
    ErrorHolder(const ErrorHolder&) = delete;
    ErrorHolder& operator=(const ErrorHolder&) = delete;
    ~ErrorHolder()
    {
        if (error) {
            g_error_free(error);
        }
    }
    GError** out() { return &error; }
};

// A GError becomes a status of its own; nothing here may ever come out as "not found".
int statusOf(const GError* error)
{
    if (!error) {
        qCWarning(lcKeyring) << "The Secret Service call failed without a reason.";
        return SecretStatus::failed;
    }
    // The provider's own words (never an item's value) complete the status the person is shown.
    qCWarning(lcKeyring) << "The Secret Service call failed:" << error->message;
    if (error->domain == SECRET_ERROR) {
        return error->code == SECRET_ERROR_IS_LOCKED ? SecretStatus::locked : SecretStatus::failed;
    }
    if (error->domain == G_IO_ERROR) {
        return error->code == G_IO_ERROR_CANCELLED ? SecretStatus::dismissed : SecretStatus::notAvailable;
    }
    if (error->domain == G_DBUS_ERROR) {
        switch (error->code) {
        case G_DBUS_ERROR_SERVICE_UNKNOWN:
        case G_DBUS_ERROR_NAME_HAS_NO_OWNER:
        case G_DBUS_ERROR_NO_SERVER:
        case G_DBUS_ERROR_DISCONNECTED:
        case G_DBUS_ERROR_FILE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_EXEC_FAILED:
        case G_DBUS_ERROR_SPAWN_FORK_FAILED:
        case G_DBUS_ERROR_SPAWN_CHILD_EXITED:
        case G_DBUS_ERROR_SPAWN_CHILD_SIGNALED:
        case G_DBUS_ERROR_SPAWN_FAILED:
        case G_DBUS_ERROR_SPAWN_SERVICE_NOT_FOUND:
        case G_DBUS_ERROR_SPAWN_SERVICE_INVALID:
        case G_DBUS_ERROR_SPAWN_FILE_INVALID:
        case G_DBUS_ERROR_SPAWN_NO_MEMORY:
        case G_DBUS_ERROR_NOT_SUPPORTED:
        case G_DBUS_ERROR_TIMEOUT:
        case G_DBUS_ERROR_TIMED_OUT:
        case G_DBUS_ERROR_NO_REPLY:
            return SecretStatus::notAvailable;
        default:
            return SecretStatus::failed;
        }
    }
    if (error->domain == G_SPAWN_ERROR) {
        return SecretStatus::notAvailable; // the bus could not be autolaunched
    }
    return SecretStatus::failed;
}

// One call's connection to the service and the items it found; releases them when done.
class Session {
public:
    Session(const QByteArray& service, const QString& account)
        : m_schema(schemaFor(service)), m_account(account.toUtf8()), m_service(service)
    {
        m_attributes = g_hash_table_new(g_str_hash, g_str_equal);
        g_hash_table_insert(m_attributes, const_cast<char*>("service"),
                            const_cast<char*>(m_service.constData()));
        g_hash_table_insert(m_attributes, const_cast<char*>("account"),
                            const_cast<char*>(m_account.constData()));
    }
    Session(const Session&) = delete;
    Session& operator=(const Session&) = delete;
    ~Session()
    {
        g_list_free_full(m_items, g_object_unref);
        if (m_secretService) {
            g_object_unref(m_secretService);
        }
        g_hash_table_unref(m_attributes);
    }

    /// Connects and searches; afterwards `items()` holds every match, locked or not.
    int search()
    {
        ErrorHolder e;
        m_secretService = secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, nullptr, e.out());
        if (!m_secretService) {
            return e.error ? statusOf(e.error) : SecretStatus::notAvailable;
        }
        // Searching without unlocking first: a locked collection still shows its items, and the
        // unlock that follows is judged on its own, so "locked" never looks like "nothing there".
        m_items = secret_service_search_sync(m_secretService, &m_schema, m_attributes, SECRET_SEARCH_ALL,
                                             nullptr, e.out());
        if (e.error) {
            return statusOf(e.error);
        }
        return m_items ? SecretStatus::success : SecretStatus::itemNotFound;
    }

    SecretItem* first() const { return m_items ? static_cast<SecretItem*>(m_items->data) : nullptr; }
    GList* items() const { return m_items; }

    /// Unlocks the item through the provider's prompt when it is locked.
    int unlock(SecretItem* item)
    {
        if (!secret_item_get_locked(item)) {
            return SecretStatus::success;
        }
        ErrorHolder e;
        GList one{item, nullptr, nullptr};
        GList* unlocked = nullptr;
        const gint count = secret_service_unlock_sync(m_secretService, &one, nullptr, &unlocked, e.out());
        g_list_free_full(unlocked, g_object_unref);
        if (e.error) {
            return statusOf(e.error);
        }
        // No error and nothing unlocked: the prompt was dismissed or could not be shown.
        return count > 0 ? SecretStatus::success : SecretStatus::dismissed;
    }

    SecretSchema* schema() { return &m_schema; }
    GHashTable* attributes() const { return m_attributes; }

private:
    SecretSchema m_schema;
    QByteArray m_account;
    QByteArray m_service;
    GHashTable* m_attributes = nullptr;
    SecretService* m_secretService = nullptr;
    GList* m_items = nullptr;
};

} // namespace

QString LibsecretStore::applicationService()
{
    return QStringLiteral("com.corvane.veska.account");
}

LibsecretStore::LibsecretStore(const QString& service) : m_service(service.toUtf8()) {}

LibsecretStore::~LibsecretStore()
{
    settle();
}

void LibsecretStore::prefetch(const QStringList& accounts)
{
    settle();
    // The thread fills the map alone until it is joined; nothing else touches it meanwhile.
    m_prefetcher = std::thread([this, accounts] {
        for (const QString& account : accounts) {
            m_prefetched.insert_or_assign(account, readNow(account));
        }
    });
}

void LibsecretStore::settle()
{
    if (m_prefetcher.joinable()) {
        m_prefetcher.join();
    }
}

SecretRead LibsecretStore::read(const QString& account)
{
    settle();
    if (const auto it = m_prefetched.find(account); it != m_prefetched.end()) {
        SecretRead answer = std::move(it->second);
        m_prefetched.erase(it);
        return answer;
    }
    return readNow(account);
}

SecretRead LibsecretStore::readNow(const QString& account) const
{
    Session s(m_service, account);
    if (const int status = s.search()) {
        return SecretRead{status, std::nullopt};
    }
    SecretItem* item = s.first();
    if (const int status = s.unlock(item)) {
        return SecretRead{status, std::nullopt};
    }
    ErrorHolder e;
    if (!secret_item_load_secret_sync(item, nullptr, e.out())) {
        return SecretRead{statusOf(e.error), std::nullopt};
    }
    SecretValue* value = secret_item_get_secret(item);
    if (!value) {
        return SecretRead{SecretStatus::success, std::nullopt};
    }
    gsize length = 0;
    const gchar* data = secret_value_get(value, &length);
    QByteArray bytes(data, qsizetype(length));
    secret_value_unref(value);
    return SecretRead{SecretStatus::success, bytes};
}

int LibsecretStore::update(const QString& account, const QByteArray& value)
{
    settle();
    m_prefetched.erase(account);
    Session s(m_service, account);
    if (const int status = s.search()) {
        return status;
    }
    SecretItem* item = s.first();
    if (const int status = s.unlock(item)) {
        return status;
    }
    SecretValue* secret = secret_value_new(value.constData(), value.size(), "text/plain");
    ErrorHolder e;
    const bool ok = secret_item_set_secret_sync(item, secret, nullptr, e.out());
    secret_value_unref(secret);
    return ok ? SecretStatus::success : statusOf(e.error);
}

int LibsecretStore::add(const QString& account, const QByteArray& value)
{
    settle();
    m_prefetched.erase(account);
    Session s(m_service, account);
    const QByteArray label = QStringLiteral("Orlenby (%1)").arg(account).toUtf8();
    SecretValue* secret = secret_value_new(value.constData(), value.size(), "text/plain");
    ErrorHolder e;
    const bool ok = secret_password_storev_binary_sync(s.schema(), s.attributes(), SECRET_COLLECTION_DEFAULT,
                                                       label.constData(), secret, nullptr, e.out());
    secret_value_unref(secret);
    return ok ? SecretStatus::success : statusOf(e.error);
}

int LibsecretStore::remove(const QString& account)
{
    settle();
    m_prefetched.erase(account);
    Session s(m_service, account);
    if (const int status = s.search()) {
        return status;
    }
    for (GList* l = s.items(); l; l = l->next) {
        auto* item = static_cast<SecretItem*>(l->data);
        if (const int status = s.unlock(item)) {
            return status;
        }
        ErrorHolder e;
        if (!secret_item_delete_sync(item, nullptr, e.out())) {
            return statusOf(e.error);
        }
    }
    return SecretStatus::success;
}

} // namespace veska
