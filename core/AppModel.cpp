#include "core/AppModel.h"

#include "core/API.h"

#include "core/Codec.h"
#include "core/FileWriter.h"
#include "core/Keychain.h"
#include "core/Logging.h"
#include "core/RecordKinds.h"
#include "core/RecordStore.h"
#include "core/Sha256.h"
#include "core/StorageFiles.h"

#include <QDir>
#include <QRegularExpression>
#include <QUrl>

#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QTimer>
#include <QUuid>
#include <algorithm>

namespace veska {

namespace {

// Stands in when no secret store was handed in: every call answers that there is no keyring, so the
// token and the record key are never taken for absent.
class NoSecretStore final : public SecretStore {
public:
    SecretRead read(const QString&) override { return {SecretStatus::notAvailable, std::nullopt}; }
    int update(const QString&, const QByteArray&) override { return SecretStatus::notAvailable; }
    int add(const QString&, const QByteArray&) override { return SecretStatus::notAvailable; }
    int remove(const QString&) override { return SecretStatus::notAvailable; }
};

const QString startUpFailure =
    QStringLiteral("Local files could not be loaded. Existing files are preserved. ");

} // namespace

AppModel::AppModel(AppEnvironment environment, QObject* parent)
    : QObject(parent), m_environment(std::move(environment)), m_records(std::make_shared<const RecordList>())
{
    // Step 1: initial values.
    if (m_environment.storageRoot.isEmpty()) {
        m_environment.storageRoot = StorageFiles::defaultFolder();
    }
    if (!m_environment.secrets) {
        m_environment.secrets = std::make_shared<NoSecretStore>();
    }
    if (!m_environment.clock) {
        m_environment.clock = systemClock();
    }
    // A default that breaks the address rule would write an unusable server into a first start. The build
    // refuses such a setting; one handed in some other way is dropped rather than stored.
    try {
        m_environment.defaultServer = Codec::normalisedServer(m_environment.defaultServer);
    } catch (const VeskaError&) {
        qCWarning(lcApp) << "The default server handed in is not a usable address; none is used.";
        m_environment.defaultServer.clear();
    }

    m_api = std::make_unique<API>(m_environment.extraCaCertificates, m_environment.apiTimeouts);

    // Step 2: the storage folder, and whether it was there before.
    m_root = m_environment.storageRoot;
    const bool folderExisted = QFileInfo(m_root).isDir();

    // Step 3: the record store makes the folders; without them the application cannot run. They are
    // the person's alone: made 0700, and an older folder of ours that others could read is closed.
    // A link in place of "records" is left as it is (its target is not ours to change); the store
    // refuses it and start-up ends in the storage-failure state with that sentence.
    const QString recordsFolder = m_root + QStringLiteral("/records");
    const bool recordsLinked = QFileInfo(recordsFolder).isSymLink();
    FileWriter::keepFolderPrivate(m_root);
    if (!recordsLinked) {
        FileWriter::keepFolderPrivate(recordsFolder);
    }
    if (!recordsLinked && !FileWriter::makeFolder(recordsFolder)) {
        throw StorageUnavailable("Unable to open application storage: The folder " +
                                 recordsFolder.toStdString() + " could not be created.");
    }
    try {
        m_store = std::make_unique<RecordStore>(recordsFolder, *m_environment.secrets);
    } catch (const std::exception& e) {
        throw StorageUnavailable("Unable to open application storage: " + sentenceFor(e).toStdString());
    }

    try {
        startUp(folderExisted);
    } catch (const std::exception& e) {
        // Nothing is written, removed or repaired: the person's files stay exactly as they were.
        setMessage(startUpFailure + sentenceFor(e));
        m_fatal = true;
        Q_EMIT fatalChanged();
    }
}

AppModel::~AppModel() = default;

void AppModel::startUp(bool folderExisted)
{
    // Step 4: preferences.
    const QString prefsPath = m_root + QStringLiteral("/preferences.json");
    if (const auto bytes = StorageFiles::read(m_root, prefsPath,
                                              QStringLiteral("The preferences file could not be read."))) {
        setPreferences(Codec::decode<Preferences>(*bytes));
    } else if (!folderExisted) {
        Preferences p = m_preferences;
        p.server = m_environment.defaultServer;
        setPreferences(std::move(p));
    }

    // Step 5: the session token; an account without one counts as signed out.
    m_token = Keychain::read(*m_environment.secrets, Keychain::tokenAccount);
    if (m_token.isEmpty() && m_preferences.user) {
        updatePreferences([](Preferences& p) { p.user.reset(); });
    }

    // Steps 6-8: catalog, learning library, records.
    loadCatalog();
    m_learning = builtInLearning();
    Q_EMIT learningChanged();
    reloadRecords();

    // Step 9: a first start leaves its preferences on disk.
    if (!folderExisted) {
        savePreferences();
    }
}

void AppModel::setMessage(const QString& message)
{
    if (m_message == message) {
        return;
    }
    m_message = message;
    Q_EMIT messageChanged();
}

void AppModel::updatePreferences(const std::function<void(Preferences&)>& change)
{
    change(m_preferences);
    Q_EMIT preferencesChanged();
}

void AppModel::setPreferences(Preferences preferences)
{
    m_preferences = std::move(preferences);
    Q_EMIT preferencesChanged();
}

void AppModel::setPractices(PracticeList practices)
{
    m_practices = std::move(practices);
    Q_EMIT practicesChanged();
}

void AppModel::setRecords(RecordList records)
{
    setRecords(std::make_shared<const RecordList>(std::move(records)));
}

void AppModel::setRecords(std::shared_ptr<const RecordList> records)
{
    m_records = std::move(records);
    m_favouriteIds.reset();
    Q_EMIT recordsChanged();
}

void AppModel::setConflicts(ConflictList conflicts)
{
    m_conflicts = std::move(conflicts);
    Q_EMIT conflictsChanged();
}

void AppModel::setBusy(bool busy)
{
    if (m_busy == busy) {
        return;
    }
    m_busy = busy;
    Q_EMIT busyChanged();
}

QString AppModel::scope() const
{
    const QString account = m_preferences.user
                                ? JSONValue::payloadText(QStringLiteral("id"), QString(), *m_preferences.user)
                                : QStringLiteral("guest");
    return sha256Hex(m_preferences.server + QLatin1Char('\n') + account);
}

bool AppModel::signedIn() const
{
    return !m_token.isEmpty() && m_preferences.user.has_value();
}

QString AppModel::sha256Hex(const QString& text)
{
    return veska::sha256Hex(text.toUtf8());
}

QString AppModel::catalogCacheURL() const
{
    return m_root + QStringLiteral("/catalog-") + sha256Hex(m_preferences.server) + QStringLiteral(".json");
}

void AppModel::reloadRecords()
{
    setRecords(m_store->records(scope()));
}

void AppModel::loadCatalog()
{
    const QString cache = catalogCacheURL();
    Catalog catalog;
    if (const auto bytes =
            StorageFiles::read(m_root, cache, QStringLiteral("The cached catalog could not be read."))) {
        catalog = Codec::decode<Catalog>(*bytes);
    } else {
        catalog = builtInCatalog();
    }
    setPractices(std::move(catalog.sessions));
}

void AppModel::writeFileAtomically(const QString& path, const QByteArray& bytes)
{
    StorageFiles::write(m_root, path, bytes,
                        QStringLiteral("Could not write %1; the previous file is preserved.")
                            .arg(QFileInfo(path).fileName()));
}

void AppModel::savePreferences()
{
    if (m_fatal) {
        throw VeskaError("Resolve the local storage error before changing settings.");
    }
    writeFileAtomically(m_root + QStringLiteral("/preferences.json"), Codec::encode(m_preferences));
}

RecordRefs AppModel::recordsOfKind(const QString& kind) const
{
    std::vector<const LocalRecord*> picked;
    for (const auto& r : *m_records) {
        if (r.kind == kind && !r.deleted) {
            picked.push_back(&r);
        }
    }
    return RecordRefs(m_records, std::move(picked));
}

QString AppModel::newID()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

void AppModel::save(const QString& kind, const SharedPayload& payload, const QString& id)
{
    if (m_fatal) {
        throw VeskaError("Local storage is unavailable.");
    }
    if (const auto it = payload.find(PayloadKey::name); it != payload.end()) {
        const QString name = it->second.text();
        if (name.trimmed().isEmpty() || name.toUtf8().size() > 240) {
            throw VeskaError("Enter a short name (up to 240 UTF-8 bytes).");
        }
    }
    m_store->upsert(scope(), kind, payload, id, false);
    reloadRecords();
}

void AppModel::deleteRecord(const LocalRecord& record)
{
    m_store->deleteRecord(scope(), record.id);
    reloadRecords();
}

void AppModel::toggleFavourite(const Practice& practice)
{
    for (const auto& r : recordsOfKind(RecordKind::favorite)) {
        if (JSONValue::payloadText(PayloadKey::sessionId, QString(), r.payload) == practice.id) {
            deleteRecord(r);
            return;
        }
    }
    save(RecordKind::favorite, Payload{{PayloadKey::sessionId, JSONValue(practice.id)}},
         RecordId::favoritePrefix + practice.id);
}

bool AppModel::isFavourite(const Practice& practice) const
{
    // Every practice card asks, on every change of the records: walk the records once per change.
    if (!m_favouriteIds) {
        QSet<QString> ids;
        for (const auto& r : *m_records) {
            if (r.kind == RecordKind::favorite && !r.deleted) {
                ids.insert(JSONValue::payloadText(PayloadKey::sessionId, QString(), r.payload));
            }
        }
        m_favouriteIds = std::move(ids);
    }
    return m_favouriteIds->contains(practice.id);
}

QString AppModel::sentenceFor(const std::exception& error)
{
    if (const auto* v = dynamic_cast<const VeskaError*>(&error)) {
        return v->message();
    }
    // Anything else is a library's own text, which is not for people.
    return QStringLiteral("Something went wrong. Please try again.");
}

void AppModel::setServer(const QString& address)
{
    const QString server = Codec::normalisedServer(address);
    if (server == m_preferences.server) {
        return;
    }
    Keychain::write(*m_environment.secrets, QString(), Keychain::tokenAccount);
    m_token.clear();
    updatePreferences([&server](Preferences& p) {
        p.user.reset();
        p.server = server;
    });
    setConflicts({});
    savePreferences();
    reloadRecords();
    loadCatalog();
}

QCoro::Task<void> AppModel::refreshCatalog()
{
    const QString server = m_preferences.server;
    if (server.isEmpty()) {
        co_return;
    }
    Catalog catalog =
        co_await m_api->request<Catalog>(server, QString(), QStringLiteral("catalog"), std::nullopt);
    if (m_preferences.server != server) {
        // The server was changed while the reply was on its way: it belongs to no current profile.
        co_return;
    }
    writeFileAtomically(catalogCacheURL(), Codec::encode(catalog));
    setPractices(std::move(catalog.sessions));
}

bool AppModel::acceptableToken(const QString& token)
{
    // The token goes into a header: only printable ASCII, so no line break can end the header early.
    if (token.size() != 64) {
        return false;
    }
    return std::all_of(token.begin(), token.end(),
                       [](QChar c) { return c.unicode() >= 0x21 && c.unicode() <= 0x7E; });
}

QCoro::Task<void> AppModel::authenticate(QString email, QString password, QString name, bool registering)
{
    const QString server = m_preferences.server;
    const Payload body{{QStringLiteral("email"), JSONValue(email)},
                       {QStringLiteral("name"), JSONValue(name)},
                       {QStringLiteral("password"), JSONValue(password)}};
    AuthReply reply = co_await m_api->request<AuthReply>(
        server, QString(), registering ? QStringLiteral("register") : QStringLiteral("login"),
        Codec::encode(body));
    if (m_preferences.server != server) {
        // A token of one server must never be stored with another.
        co_return;
    }
    if (!reply.token || !acceptableToken(*reply.token)) {
        throw VeskaError("Apply the native-client PHP update first.");
    }
    // Accounts without an id would all share one record scope, and so each other's journals.
    if (JSONValue::payloadText(QStringLiteral("id"), QString(), reply.user).isEmpty()) {
        throw VeskaError("Apply the native-client PHP update first.");
    }
    Keychain::write(*m_environment.secrets, *reply.token, Keychain::tokenAccount);
    m_token = *reply.token;
    updatePreferences([&reply](Preferences& p) { p.user = reply.user; });
    setConflicts({});
    savePreferences();
    reloadRecords();
}

void AppModel::dropAccount()
{
    Keychain::write(*m_environment.secrets, QString(), Keychain::tokenAccount);
    m_token.clear();
    updatePreferences([](Preferences& p) { p.user.reset(); });
    setConflicts({});
    savePreferences();
    reloadRecords();
}

QCoro::Task<void> AppModel::signOut()
{
    std::optional<QString> failure;
    std::optional<JSONValue> data;
    try {
        data = co_await m_api->requestData(m_preferences.server, m_token, QStringLiteral("logout"),
                                           QByteArray("{}"));
    } catch (const std::exception& e) {
        failure = sentenceFor(e);
    }
    // A reply the server marked as done must say so with true or false: one of any other shape did not
    // come from a server that understood the request, and the session stays as it is.
    if (data && !data->isBool()) {
        throw VeskaError(API::unreadableReply());
    }
    dropAccount();
    if (failure) {
        throw VeskaError(QStringLiteral("Signed out locally. Server token revocation failed: ") + *failure);
    }
}

QCoro::Task<void> AppModel::deleteAccount(QString password)
{
    // The account's file is the one of the profile that asked, whatever happens during the wait.
    const QString scopeAtStart = scope();
    const Payload body{{QStringLiteral("password"), JSONValue(password)}};
    const JSONValue data = co_await m_api->requestData(m_preferences.server, m_token,
                                                       QStringLiteral("delete-account"), Codec::encode(body));
    // Only true or false confirms the deletion; a reply of another shape removes nothing.
    if (!data.isBool()) {
        throw VeskaError(API::unreadableReply());
    }
    m_store->removeScope(scopeAtStart);
    dropAccount();
}

QCoro::Task<void> AppModel::sync()
{
    if (!signedIn()) {
        throw VeskaError("Sign in to sync. Guest records remain separate.");
    }
    const QString syncScope = scope();
    const QString server = m_preferences.server;
    const QString token = m_token;
    const bool privateOff = !m_preferences.syncsPrivate(syncScope);

    ConflictList collected;
    std::vector<LocalRecord> pending;
    // Each batch is settled in the store as soon as its reply is in, and the file written then: a
    // crash later in the sync keeps the copies the server already accepted.
    for (const auto& r : *m_store->records(syncScope)) {
        if (r.isPending() && !(privateOff && RecordStore::isPrivate(r))) {
            pending.push_back(r);
        }
    }
    const auto batches = API::uploadBatches(pending);
    // A failure after some batches were settled leaves the store changed: the published records
    // (the sync page's pending count) follow it before the failure is passed on.
    try {
        for (const auto& batch : batches) {
            const QByteArray body = API::syncBody(batch);
            const SyncReply reply =
                co_await m_api->request<SyncReply>(server, token, QStringLiteral("sync"), body);
            m_store->markAccepted(syncScope, batch, reply.accepted);
            const auto open = m_store->settleEqualConflicts(syncScope, reply.conflicts);
            collected.insert(collected.end(), open.begin(), open.end());
        }
        const auto remote = co_await m_api->request<std::vector<LocalRecord>>(
            server, token, privateOff ? QStringLiteral("items-basic") : QStringLiteral("items"),
            std::nullopt);
        m_store->merge(syncScope, remote, privateOff);
    } catch (...) {
        if (scope() == syncScope) {
            try {
                reloadRecords();
            } catch (const std::exception& error) {
                qCWarning(lcApp) << "The records could not be read again after a failed sync:"
                                 << sentenceFor(error);
            }
        }
        throw;
    }
    if (scope() == syncScope) {
        setConflicts(std::move(collected));
        reloadRecords();
    }
    writeFileAtomically(m_root + QStringLiteral("/lastsync-") + syncScope + QStringLiteral(".txt"),
                        Codec::isoNow(m_environment.clock).toUtf8());
    setMessage(QStringLiteral("Sync complete."));
}

void AppModel::resolve(const Conflict& conflict, bool keepLocal)
{
    m_store->resolve(scope(), conflict, keepLocal);
    ConflictList rest;
    for (const auto& c : m_conflicts) {
        if (c.id != conflict.id) {
            rest.push_back(c);
        }
    }
    setConflicts(std::move(rest));
    reloadRecords();
}

QString AppModel::mediaURL(const QString& id) const
{
    // The id becomes part of a path: nothing but 32 lower-case hexadecimal digits gets that far.
    // anchoredPattern: a "$" would also let "<32 digits>\n" through.
    static const QRegularExpression valid(
        QRegularExpression::anchoredPattern(QStringLiteral("[a-f0-9]{32}")));
    if (!valid.match(id).hasMatch()) {
        throw VeskaError("Invalid media ID.");
    }
    return m_root + QStringLiteral("/media/") + sha256Hex(m_preferences.server) + QLatin1Char('/') + id;
}

QCoro::Task<QString> AppModel::fetchMedia(QString id)
{
    static const QStringList accepted = {QStringLiteral("image/jpeg"), QStringLiteral("image/png"),
                                         QStringLiteral("image/webp"), QStringLiteral("audio/mpeg"),
                                         QStringLiteral("audio/wav"),  QStringLiteral("audio/x-wav"),
                                         QStringLiteral("audio/ogg"),  QStringLiteral("application/ogg")};
    const QString destination = mediaURL(id);
    // The path goes to a player or an image reader: a link in the cache is refused, never handed on.
    if (StorageFiles::exists(m_root, destination)) {
        co_return destination;
    }
    const QString server = m_preferences.server;
    const QString address = server + QStringLiteral("/media/index.php?id=") + id;
    if (server.isEmpty() || !QUrl(address, QUrl::StrictMode).isValid()) {
        throw VeskaError("Configure a server first.");
    }
    // The reply goes into a temporary file beside its place in the cache, which it takes only once the
    // whole reply arrived and was written; a failure anywhere leaves no file behind.
    const QString notStored = QStringLiteral("The downloaded media could not be stored.");
    if (!StorageFiles::makeFolder(m_root, QFileInfo(destination).absolutePath())) {
        throw VeskaError(notStored);
    }
    auto file = std::make_shared<FileWriter>(destination, notStored);
    file->open();

    const API::Download result = co_await m_api->download(address, file, maxMediaBytes);
    if (result.notStored) {
        throw VeskaError(notStored);
    }
    if (result.status != 200 || !accepted.contains(result.mimeType)) {
        throw VeskaError("Media download failed or returned an unsupported type.");
    }
    if (result.tooLarge) {
        throw VeskaError("Media exceeds 26 MiB.");
    }
    if (!result.complete) {
        throw VeskaError(transportSentence(QNetworkReply::RemoteHostClosedError, false));
    }
    if (StorageFiles::exists(m_root, destination)) {
        // Another download of the same id finished first; its file stays as it is.
        co_return destination;
    }
    file->commit();
    co_return destination;
}

void AppModel::run(Work work)
{
    if (m_busy) {
        return;
    }
    setBusy(true);
    // Started from the event loop, so the work never runs inside the caller's stack frame.
    QTimer::singleShot(0, this, [this, work = std::move(work)]() mutable {
        m_tasks.remove_if([](const QCoro::Task<void>& t) { return t.isReady(); });
        m_tasks.push_back(runGuarded(std::move(work)));
    });
}

QCoro::Task<void> AppModel::runGuarded(Work work)
{
    // Exceptions are caught here, inside the top-level coroutine: one that escaped would be lost.
    try {
        co_await work();
    } catch (const std::exception& e) {
        setMessage(sentenceFor(e));
    } catch (...) {
        setMessage(QStringLiteral("Something went wrong. Please try again."));
    }
    setBusy(false);
}

void AppModel::attempt(const std::function<void()>& work)
{
    try {
        work();
    } catch (const std::exception& e) {
        setMessage(sentenceFor(e));
    }
}

} // namespace veska
