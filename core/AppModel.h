#pragma once

#include "core/API.h"
#include "core/Catalog.h"
#include "core/Clock.h"
#include "core/Learning.h"
#include "core/LocalRecord.h"
#include "core/Preferences.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSslCertificate>
#include <QString>

#include <functional>
#include <list>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

namespace veska {

class RecordStore;
class SecretStore;

using PracticeList = std::vector<Practice>;
using RecordList = std::vector<LocalRecord>;
using ConflictList = std::vector<Conflict>;

/// What the model is built on. The application's start-up code hands in the person's own storage folder,
/// keyring and the wall clock; tests hand in a temporary folder, an in-memory secret store and a fixed
/// clock.
struct AppEnvironment {
    /// The storage folder ("…/Veska"); empty means the real one under the user's data location.
    QString storageRoot;
    /// Where the token and the record key are kept; null means none (every call answers "not available").
    std::shared_ptr<SecretStore> secrets;
    Clock clock;
    /// The server a first start writes into the preferences ("" for none).
    QString defaultServer;
    /// Certificates the server client trusts besides the system's; only tests set them.
    QList<QSslCertificate> extraCaCertificates;
    /// How long the server client waits; tests shorten it to see a server that does not answer.
    ApiTimeouts apiTimeouts;
};

/// The storage folder could not be made: the application cannot run.
class StorageUnavailable : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The one observable application state: preferences, catalog, learning library, the current profile's
/// records and conflicts, the message to the user and two status flags. Lives on the main thread.
class AppModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(veska::Preferences preferences READ preferences NOTIFY preferencesChanged)
    Q_PROPERTY(veska::PracticeList practices READ practices NOTIFY practicesChanged)
    Q_PROPERTY(veska::Learning learning READ learning NOTIFY learningChanged)
    Q_PROPERTY(veska::RecordList records READ records NOTIFY recordsChanged)
    Q_PROPERTY(veska::ConflictList conflicts READ conflicts NOTIFY conflictsChanged)
    Q_PROPERTY(QString message READ message WRITE setMessage NOTIFY messageChanged)
    Q_PROPERTY(bool busy READ busy NOTIFY busyChanged)
    Q_PROPERTY(bool fatal READ fatal NOTIFY fatalChanged)

public:
    /// Loads everything synchronously. Throws StorageUnavailable when the records folder cannot be made;
    /// every other failure leaves the model in the storage-failure state (`fatal`).
    explicit AppModel(AppEnvironment environment, QObject* parent = nullptr);
    ~AppModel() override;

    const Preferences& preferences() const { return m_preferences; }
    const PracticeList& practices() const { return m_practices; }
    const Learning& learning() const { return m_learning; }
    /// The current profile's records, shared with the record store; never copied to be handed out.
    const RecordList& records() const { return *m_records; }
    const ConflictList& conflicts() const { return m_conflicts; }
    QString message() const { return m_message; }
    bool busy() const { return m_busy; }
    bool fatal() const { return m_fatal; }

    void setMessage(const QString& message);
    /// Changes the preferences in memory (one notification); callers then save them.
    void updatePreferences(const std::function<void(Preferences&)>& change);

    /// The profile key: SHA-256 of server, a line feed and the account's id (or "guest").
    QString scope() const;
    bool signedIn() const;
    static QString sha256Hex(const QString& text);
    QString defaultServer() const { return m_environment.defaultServer; }
    QString root() const { return m_root; }
    QString token() const { return m_token; }
    const Clock& clock() const { return m_environment.clock; }
    RecordStore& store() { return *m_store; }
    SecretStore& secrets() { return *m_environment.secrets; }

    /// The cached catalog of the current server: root + "/catalog-" + sha256Hex(server) + ".json".
    QString catalogCacheURL() const;

    // Record operations.
    void reloadRecords();
    void loadCatalog();
    void savePreferences();
    /// The records of `kind` that are not deleted, in stored order, read in place (see RecordRefs).
    RecordRefs recordsOfKind(const QString& kind) const;
    static QString newID();
    void save(const QString& kind, const SharedPayload& payload, const QString& id);
    void deleteRecord(const LocalRecord& record);
    void toggleFavourite(const Practice& practice);
    bool isFavourite(const Practice& practice) const;

    /// Work for the guarded runner: a coroutine function called once, when the runner starts it.
    using Work = std::function<QCoro::Task<void>()>;
    // Server operations. Each captures what it depends on before it waits and compares it afterwards.
    /// Normalises and stores a new server address; the same address again changes nothing.
    void setServer(const QString& address);
    QCoro::Task<void> refreshCatalog();
    QCoro::Task<void> authenticate(QString email, QString password, QString name, bool registering);
    QCoro::Task<void> signOut();
    QCoro::Task<void> deleteAccount(QString password);
    QCoro::Task<void> sync();
    void resolve(const Conflict& conflict, bool keepLocal);
    /// The cached file of a media id (32 lower-case hexadecimal digits); refuses any other id.
    QString mediaURL(const QString& id) const;
    /// The cached media file, downloaded first when it is not there yet.
    QCoro::Task<QString> fetchMedia(QString id);
    API& api() { return *m_api; }

    static constexpr qint64 maxMediaBytes = 27262976;
    /// Whether a token from the server may be stored and sent: 64 printable ASCII characters.
    static bool acceptableToken(const QString& token);

    /// The guarded runner: dropped without a word while busy; otherwise busy until the work has ended
    /// and its failure's sentence is in `message`. Returns at once; the work starts from the event loop.
    void run(Work work);
    /// The synchronous wrapper: a failure's sentence goes to `message`; `busy` is neither read nor changed.
    void attempt(const std::function<void()>& work);

    /// The sentence a person reads for a failure caught by the wrappers.
    static QString sentenceFor(const std::exception& error);

Q_SIGNALS:
    void preferencesChanged();
    void practicesChanged();
    void learningChanged();
    void recordsChanged();
    void conflictsChanged();
    void messageChanged();
    void busyChanged();
    void fatalChanged();

protected:
    void setPreferences(Preferences preferences);
    void setPractices(PracticeList practices);
    void setRecords(RecordList records);
    void setRecords(std::shared_ptr<const RecordList> records);
    void setConflicts(ConflictList conflicts);
    void setBusy(bool busy);

private:
    void startUp(bool folderExisted);
    QCoro::Task<void> runGuarded(Work work);
    void writeFileAtomically(const QString& path, const QByteArray& bytes);
    void dropAccount();

    AppEnvironment m_environment;
    Preferences m_preferences;
    PracticeList m_practices;
    Learning m_learning;
    std::shared_ptr<const RecordList> m_records;
    /// The practice ids of the live favourites, made on first use after each change of the records.
    mutable std::optional<QSet<QString>> m_favouriteIds;
    ConflictList m_conflicts;
    QString m_message;
    bool m_busy = false;
    bool m_fatal = false;
    QString m_root;
    std::unique_ptr<RecordStore> m_store;
    std::unique_ptr<API> m_api;
    QString m_token;
    // Started guarded tasks, kept alive until they end.
    std::list<QCoro::Task<void>> m_tasks;
};

} // namespace veska
