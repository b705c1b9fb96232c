#pragma once

// An HTTPS stand-in of the self-hosted server: its JSON API and media endpoint, held in memory, with
// controls that let a test make the server misbehave in the ways a real installation or proxy can.
// Clients never call the controls; they exist so that tests can check how the client copes.

#include "TestCertificates.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace veska::standin {

/// One request as the stand-in received it.
struct RecordedRequest {
    std::string method;
    std::string path;   ///< without the query
    std::string query;  ///< the raw text after "?" as the client sent it, empty when none
    std::string action; ///< the "action" parameter of an API request, "media" for the media endpoint
    std::map<std::string, std::string> headers; ///< names in lower case
    std::string body;

    /// The value of a header (any case of `name`), absent when it was not sent.
    std::optional<std::string> header(const std::string& name) const;
    /// True when the body is JSON written compactly with every object's members in ascending key order.
    bool bodyIsSortedCompactJson() const;
};

/// How the next reply of an action differs from the normal one.
struct ForcedReply {
    enum class Kind {
        Normal, ///< the normal reply (only a delay applies)
        Html,   ///< an HTML page with `status`; the action does not run
        // The four below run the action (a sync stores its records) and then spoil the reply on the
        // way out, like a reply lost or mangled after the server did its work.
        Truncated,      ///< the normal reply's body cut to its first half, sent as a complete reply
        Dropped,        ///< the connection is closed before any byte of the reply is sent
        BrokenTransfer, ///< headers promise the whole normal body, half of it is sent, then the link drops
        Sized,          ///< the normal body padded with trailing spaces (or cut) to exactly `size` bytes
        Redirect,       ///< `status` (302) with "Location: url"; the action does not run
        Raw,            ///< `status`, `body` and `contentType` as given; the action does not run
    };
    Kind kind = Kind::Normal;
    int status = 200;
    std::size_t size = 0;
    std::string url;
    std::string body;
    std::string contentType = "application/json";
    std::chrono::milliseconds delay{0};

    static ForcedReply html(int status = 200);
    static ForcedReply truncated();
    static ForcedReply brokenTransfer();
    static ForcedReply dropped();
    static ForcedReply sized(std::size_t bytes);
    /// An empty `url` means the stand-in's own redirect target (see `redirectTargetUrl`).
    static ForcedReply redirect(std::string url = {}, int status = 302);
    static ForcedReply raw(int status, std::string body, std::string contentType = "application/json");
    /// The normal reply, sent after `ms` milliseconds.
    static ForcedReply delayed(std::chrono::milliseconds ms);
    /// This reply, sent after `ms` milliseconds.
    ForcedReply after(std::chrono::milliseconds ms) const;
};

/// The stand-in. Construct, `start()`, talk to `rootUrl()`, `stop()` (or destroy). One start per object.
/// Every member is safe to call from any thread while the server runs.
class StandinServer {
public:
    struct Options {
        /// Path of the installation root under the host, e.g. "/veska" gives https://127.0.0.1:PORT/veska.
        std::string basePath = "/veska";
        /// 0 picks a free port.
        int port = 0;
        /// Certificates to serve; made fresh when absent.
        std::optional<TestCertificates> certificates;
        /// Answers "/__control" (POST, loopback peers only) for a stand-in started by hand.
        bool controlEndpoint = false;
    };

    StandinServer();
    explicit StandinServer(Options options);
    ~StandinServer();
    StandinServer(const StandinServer&) = delete;
    StandinServer& operator=(const StandinServer&) = delete;

    /// Binds 127.0.0.1 and serves on a background thread; returns the port. Throws std::runtime_error.
    int start();
    /// Stops serving and waits for the background thread; a delayed reply in progress is cut short.
    /// A client connection left open and idle keeps it waiting up to about a second, so tests destroy
    /// their network managers first.
    void stop();

    int port() const;
    /// "https://127.0.0.1:PORT" + base path: the address a client is given as its server.
    std::string rootUrl() const;
    const TestCertificates& certificates() const;

    // --- content -------------------------------------------------------------------------------------

    /// The document answered to "catalog" (default {"sessions": []}).
    void setCatalog(nlohmann::json document);
    /// Serves `bytes` at the media id (32 lower-case hex digits) with a Content-Type whose type (before
    /// any ";") is one of the eight media types clients accept. Throws std::invalid_argument otherwise.
    void addMedia(const std::string& id, std::string bytes, std::string contentType);
    /// The release answered to "app-release": an object with "version", "build", "notes", "url" and
    /// "required". Unless it holds "update_available" itself, that member is true exactly when the
    /// release's build is above the asking build. Without a release, "data" is null.
    void setRelease(nlohmann::json release);

    // --- accounts and records --------------------------------------------------------------------------

    /// Creates an account directly and returns a session token for it. Throws std::invalid_argument
    /// when the email is taken or the values would be refused by "register".
    std::string createAccount(const std::string& email, const std::string& password, const std::string& name);
    /// The account's numeric id, absent when there is no such account.
    std::optional<long long> userId(const std::string& email) const;
    /// The server's copy of a record in wire form, absent when it has none.
    std::optional<nlohmann::json> record(const std::string& email, const std::string& id) const;
    /// All of the account's records in wire form, in the order of their last change.
    std::vector<nlohmann::json> records(const std::string& email) const;
    /// Stores a change as if another device of the account had synced it: the version goes up by one
    /// (a new record starts at 1). Returns the new version. Throws std::invalid_argument for no account.
    long long changeRecordAsAnotherClient(const std::string& email, const std::string& id,
                                          const std::string& kind, nlohmann::json payload,
                                          bool deleted = false);

    // --- misbehaviour ----------------------------------------------------------------------------------

    /// Queues a changed reply for the next request of `action` ("media" for the media endpoint); several
    /// calls queue several replies, used one per request in order.
    void forceNext(const std::string& action, ForcedReply reply);
    /// The next `acceptedBatches` "sync" requests are served normally, the one after fails with `status`
    /// and an envelope carrying `error` (storing nothing); then sync is normal again.
    void failSyncAfter(std::size_t acceptedBatches, int status = 500,
                       std::string error = "The server could not store the records. Try again later.");
    /// The next "register" or "login" reply carries this token (any length or characters). A token of 64
    /// printable characters is also honoured as a session.
    void setNextToken(std::string token);
    /// The next "register" or "login" reply carries this user object in place of the account's own.
    void setNextUser(nlohmann::json user);
    /// The next "register" or "login" reply carries the account's user object without "id".
    void omitNextUserId();
    /// A token of `length` printable characters, for `setNextToken`.
    static std::string tokenOfLength(std::size_t length);
    /// A 64-character token with a CR LF in its middle, for `setNextToken`.
    static std::string tokenWithLineBreak();
    /// Forgets every queued forced reply, sync failure and next token or user.
    void clearForced();

    // --- observation -----------------------------------------------------------------------------------

    /// Requests received for `action` ("media" for the media endpoint) since the last `clearLog`.
    std::size_t requestCount(const std::string& action) const;
    /// The last request received for `action`.
    std::optional<RecordedRequest> lastRequest(const std::string& action) const;
    /// Every request, oldest first; only the newest 1,000 are kept.
    std::vector<RecordedRequest> requests() const;
    /// The number of items in each "sync" request, in order of arrival.
    std::vector<std::size_t> syncBatchSizes() const;
    /// The address that redirects point at by default, and how often anything asked for it.
    std::string redirectTargetUrl() const;
    std::size_t redirectTargetHits() const;
    void clearLog();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace veska::standin
