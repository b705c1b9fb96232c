#include "StandinServer.h"

#include <httplib.h>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/ssl.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <csignal>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include <sys/socket.h>

namespace veska::standin {

using nlohmann::json;

namespace {

// What a real installation enforces and clients rely on.
constexpr std::size_t maxRequestBody = 250'000;
// sync() spells this number out in its refusal, so the two have to change together.
constexpr std::size_t maxItemsPerSync = 100;
// Counted in characters. issueToken() draws half as many random bytes, so the value has to stay
// even.
constexpr std::size_t tokenLength = 64;
// Limits the request log alone; the counts by action and the list of batch sizes keep growing
// until they are cleared.
constexpr std::size_t keptRequests = 1'000;
constexpr int maxJsonNesting = 128;
constexpr const char* clientHeaderValue = "macos";
// Media requests carry no action parameter, so they are counted, logged and forced under this
// word, as in forceNext("media", ...).
constexpr const char* mediaAction = "media";

// Compared exactly and in lower case, after isMediaType() has cut off any parameters.
const std::array<const char*, 8> mediaTypes = {"image/jpeg", "image/png",   "image/webp", "audio/mpeg",
                                               "audio/wav",  "audio/x-wav", "audio/ogg",  "application/ogg"};
// Left out of "items-basic": the records a person may keep off the server's basic listing.
const std::array<const char*, 2> privateKinds = {"journal", "completion"};

// What a handler hands back instead of writing to the connection. It can be built while the mutex
// is held and sent after the lock is gone.
struct Reply {
    Reply() = default;
    Reply(int s, std::string b, std::string type = "application/json")
        : status(s), body(std::move(b)), contentType(std::move(type))
    {
    }
    int status = 200;
    std::string body;
    std::string contentType = "application/json";
    // Sent as a Location header only when not empty.
    std::string location;
    std::optional<ForcedReply> shape; // how the body is to be mangled on the way out
};

// Wraps the result in the envelope that successful API replies share. The data may be any JSON
// value: null when no release is set, true for a logout.
Reply success(json data)
{
    json envelope = {{"ok", true}, {"data", std::move(data)}};
    return Reply{200, envelope.dump()};
}

// The refusal shows twice, in the HTTP status and as "ok": false, next to a sentence the client
// can display.
Reply refusal(int status, const std::string& sentence)
{
    json envelope = {{"ok", false}, {"error", sentence}};
    return Reply{status, envelope.dump()};
}

// A complete page that does not parse as JSON. It serves as the body of forced HTML and redirect
// replies as well as for the paths that are ordinary web pages.
Reply htmlPage(int status, const std::string& title)
{
    return Reply{status,
                 "<!DOCTYPE html>\n<html><head><title>" + title + "</title></head><body><h1>" + title +
                     "</h1><p>This is a web page, not the JSON API.</p></body></html>\n",
                 "text/html; charset=utf-8"};
}

// Used where no envelope is expected: media errors, unknown paths, and requests cut off by a stop.
Reply plain(int status, const std::string& text)
{
    return Reply{status, text + "\n", "text/plain; charset=utf-8"};
}

// Account keys and header names pass through here before they are stored or looked up. The lambda
// takes unsigned char because tolower() is undefined for negative values, which a plain char can
// hold.
std::string lower(std::string s)
{
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return s;
}

// Writes two digits for each byte, the high half first: 0xa7 becomes "a7".
std::string hex(const unsigned char* bytes, std::size_t n)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(n * 2);
    for (std::size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// The argument counts bytes, so the text is twice as long: 16 gives 32 digits. Throws when the
// generator does not report success, so that unfilled bytes are never used.
std::string randomHex(std::size_t bytes)
{
    std::vector<unsigned char> buf(bytes);
    if (RAND_bytes(buf.data(), static_cast<int>(buf.size())) != 1) {
        throw std::runtime_error("The random number generator failed.");
    }
    return hex(buf.data(), buf.size());
}

// Returns the 32 raw digest bytes, not hex. They may include zero bytes, so the string is built
// with an explicit size.
std::string sha256(const std::string& text)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    if (!EVP_Digest(text.data(), text.size(), digest, &size, EVP_sha256(), nullptr)) {
        throw std::runtime_error("SHA-256 failed.");
    }
    return std::string(reinterpret_cast<const char*>(digest), size);
}

// Exactly 64 characters from '!' to '~', which leaves out spaces, line breaks and non-ASCII bytes.
// authenticate() uses this to decide whether a preset token is registered as a session.
bool isPrintableToken(const std::string& token)
{
    return token.size() == tokenLength &&
           std::all_of(token.begin(), token.end(), [](unsigned char c) { return c >= 0x21 && c <= 0x7e; });
}

// Upper-case digits fail, so one ID has only one accepted spelling.
bool isMediaId(const std::string& id)
{
    return id.size() == 32 && std::all_of(id.begin(), id.end(), [](char c) {
               return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
           });
}

// "audio/ogg; codecs=opus" is cut at the semicolon and compared as "audio/ogg". Without a
// semicolon find() gives npos and substr() keeps the whole text.
bool isMediaType(const std::string& contentType)
{
    std::string type = contentType.substr(0, contentType.find(';'));
    while (!type.empty() && type.back() == ' ') {
        type.pop_back();
    }
    return std::any_of(mediaTypes.begin(), mediaTypes.end(), [&](const char* t) { return type == t; });
}

bool isPrivateKind(const std::string& kind)
{
    return std::any_of(privateKinds.begin(), privateKinds.end(), [&](const char* k) { return kind == k; });
}

// nlohmann's writer recurses, so a deeply nested upload stored and echoed back could exhaust a worker
// thread's stack; such bodies are refused before they are parsed.
bool nestedTooDeep(const std::string& text)
{
    // Walks through the text once and counts open brackets without recursion, so the check itself
    // cannot run out of stack.
    int depth = 0;
    bool inString = false;
    bool escaped = false;
    for (char c : text) {
        // Brackets inside a string are text and must not count. The escaped flag lasts one
        // character: in \" the quote does not end the string, while in \\" the second backslash
        // uses up the flag and the quote does.
        if (inString) {
            if (escaped) {
                escaped = false;
            } else if (c == '\\') {
                escaped = true;
            } else if (c == '"') {
                inString = false;
            }
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            // The 128th level is still accepted and the 129th refused.
            if (++depth > maxJsonNesting) {
                return true;
            }
        } else if (c == ']' || c == '}') {
            // Any closing bracket lowers the depth, matching or not; whether the pairs fit is left
            // to the parser.
            --depth;
        }
    }
    return false;
}

// Gives nothing for a body that is too deep, empty or malformed. A body that is valid JSON but no
// object, such as null or 3, is returned, so callers check is_object() themselves.
std::optional<json> parseBody(const std::string& body)
{
    if (nestedTooDeep(body)) {
        return std::nullopt;
    }
    // The last argument turns exceptions off; a syntax error comes back as a discarded value
    // instead.
    json parsed = json::parse(body, nullptr, false);
    if (parsed.is_discarded()) {
        return std::nullopt;
    }
    return parsed;
}

/// A whole, non-negative JSON number (3 and 3.0 alike, as a PHP server would compare them).
std::optional<long long> wholeNumber(const json& value)
{
    // The parser stores integers without a minus sign as unsigned, so ordinary versions arrive
    // here. The limit keeps the value well inside the signed result type.
    if (value.is_number_unsigned()) {
        return value.get<unsigned long long>() <= 1'000'000'000'000ULL
                   ? std::optional<long long>(static_cast<long long>(value.get<unsigned long long>()))
                   : std::nullopt;
    }
    // Parsed text reaches this branch with negative integers, which are refused; values built in
    // code may be signed and still fine.
    if (value.is_number_integer()) {
        const long long v = value.get<long long>();
        return v >= 0 ? std::optional<long long>(v) : std::nullopt;
    }
    if (value.is_number_float()) {
        const double v = value.get<double>();
        // 3.0 passes and becomes 3; 3.5, negative values and infinities fail. The range is tested
        // before the cast because converting a double that does not fit is undefined.
        if (std::isfinite(v) && v >= 0 && v <= 1e12 && std::floor(v) == v) {
            return static_cast<long long>(v);
        }
    }
    return std::nullopt;
}

// A missing member and one of another type give the same empty result, so callers can refuse both
// with one test.
std::optional<std::string> textMember(const json& object, const char* key)
{
    auto it = object.find(key);
    if (it == object.end() || !it->is_string()) {
        return std::nullopt;
    }
    return it->get<std::string>();
}

} // namespace

// --- recorded requests -------------------------------------------------------------------------------------

std::optional<std::string> RecordedRequest::header(const std::string& name) const
{
    // recordOf() stored the names in lower case, so the caller may ask in any spelling.
    auto it = headers.find(lower(name));
    if (it == headers.end()) {
        return std::nullopt;
    }
    return it->second;
}

// {"a":1,"b":2} passes; {"b":2,"a":1} fails on the order and {"a": 1} on the space. The comparison
// covers nested objects too, and a body that does not parse is simply false.
bool RecordedRequest::bodyIsSortedCompactJson() const
{
    // nlohmann's default object keeps members in ascending key order and writes compactly, and it writes
    // texts unescaped, so a sorted compact body survives a round trip byte for byte.
    json parsed = json::parse(body, nullptr, false);
    return !parsed.is_discarded() && parsed.dump() == body;
}

// --- forced replies ----------------------------------------------------------------------------------------

ForcedReply ForcedReply::html(int status)
{
    // This kind stands in for the action: api() returns the page without running it, so nothing is
    // stored.
    ForcedReply r;
    r.kind = Kind::Html;
    r.status = status;
    return r;
}

// The action runs and its effects stay. send() halves the body and declares the shorter length, so
// the transfer looks complete while the JSON is cut off.
ForcedReply ForcedReply::truncated()
{
    ForcedReply r;
    r.kind = Kind::Truncated;
    return r;
}

// Differs from truncated() on the wire: the full length is promised and half of it sent, so the
// client sees the transfer itself fail.
ForcedReply ForcedReply::brokenTransfer()
{
    ForcedReply r;
    r.kind = Kind::BrokenTransfer;
    return r;
}

// The action runs first, so a sync may be stored although the client never hears of it. A client
// that repeats the request then meets its own earlier change.
ForcedReply ForcedReply::dropped()
{
    ForcedReply r;
    r.kind = Kind::Dropped;
    return r;
}

// The action runs and its body is brought to exactly this many bytes. Padding is done with spaces,
// which leave JSON valid after its end; a smaller size cuts the body.
ForcedReply ForcedReply::sized(std::size_t bytes)
{
    ForcedReply r;
    r.kind = Kind::Sized;
    r.size = bytes;
    return r;
}

// Stands in for the action. An empty URL means the server's own target page, whose visits are
// counted, so a test can tell whether the client followed.
ForcedReply ForcedReply::redirect(std::string url, int status)
{
    ForcedReply r;
    r.kind = Kind::Redirect;
    r.url = std::move(url);
    r.status = status;
    return r;
}

// Stands in for the action and is sent exactly as given, without the envelope.
ForcedReply ForcedReply::raw(int status, std::string body, std::string contentType)
{
    ForcedReply r;
    r.kind = Kind::Raw;
    r.status = status;
    r.body = std::move(body);
    r.contentType = std::move(contentType);
    return r;
}

// Sets nothing but the delay, so the action runs and answers in the usual way, only later.
ForcedReply ForcedReply::delayed(std::chrono::milliseconds ms)
{
    ForcedReply r;
    r.delay = ms;
    return r;
}

// Returns a changed copy, so a delay can be added to any other kind, as in
// ForcedReply::html(502).after(ms), and the original can be used again.
ForcedReply ForcedReply::after(std::chrono::milliseconds ms) const
{
    ForcedReply r = *this;
    r.delay = ms;
    return r;
}

// --- state -------------------------------------------------------------------------------------------------

namespace {

// A deleted record stays in the map with its flag set and its version raised, which is how other
// clients learn of the deletion.
struct StoredRecord {
    std::string kind;
    json payload;
    long long version = 0;
    bool deleted = false;
    std::uint64_t changed = 0; // order of the last change, for a stable listing
};

// The version given here is what a client sends back as base_version with its next change of the
// record.
json wireForm(const std::string& id, const StoredRecord& r)
{
    // The copy a client stores as received: no "pending" and no "local_revision", which never leave a device.
    return json{
        {"deleted", r.deleted}, {"id", id}, {"kind", r.kind}, {"payload", r.payload}, {"version", r.version}};
}

// Has no lock of its own; the accounts live in State and are touched only while its mutex is held.
// The email keeps the spelling it was registered with, while the map key is its lower-case form.
struct Account {
    long long id = 0;
    std::string email;
    std::string name;
    std::string salt;
    std::string passwordHash;
    std::unordered_map<std::string, StoredRecord> records;
    std::uint64_t changes = 0;

    // The part of the account a client may see; salt and hash stay out of it.
    json user() const { return json{{"email", email}, {"id", id}, {"name", name}}; }
    // Hashes the salt followed by the password, as at registration. The lengths are compared first
    // because CRYPTO_memcmp() reads the same number of bytes from both sides.
    bool passwordIs(const std::string& password) const
    {
        const std::string h = sha256(salt + password);
        return h.size() == passwordHash.size() && CRYPTO_memcmp(h.data(), passwordHash.data(), h.size()) == 0;
    }
    // The only place where a record changes, for uploads, deletions and test edits alike. A new ID
    // starts at version 0 and leaves here as 1. No base version is checked; sync() does that
    // before it calls.
    void store(const std::string& id, std::string kind, json payload, bool deleted)
    {
        StoredRecord& r = records[id];
        r.kind = std::move(kind);
        r.payload = std::move(payload);
        r.deleted = deleted;
        r.version += 1;
        // The counter belongs to the account and rises with each change, so no two of its records
        // share a value.
        r.changed = ++changes;
    }
    // Lists the records with the latest change last: after storing A, then B, then A again, the
    // result is B, A. Deleted records are included; the basic listing leaves out the private
    // kinds.
    std::vector<json> listing(bool basic) const
    {
        std::vector<std::pair<std::uint64_t, json>> ordered;
        ordered.reserve(records.size());
        for (const auto& [id, r] : records) {
            if (!basic || !isPrivateKind(r.kind)) {
                ordered.emplace_back(r.changed, wireForm(id, r));
            }
        }
        // The map has no order of its own, so the list is sorted by the change counter. Only that
        // number is compared, never the JSON beside it.
        std::sort(ordered.begin(), ordered.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<json> out;
        out.reserve(ordered.size());
        for (auto& entry : ordered) {
            out.push_back(std::move(entry.second));
        }
        return out;
    }
};

struct Media {
    std::string bytes;
    std::string contentType;
};

// The number of sync batches still let through before one is refused. At 0 the next batch gets the
// status and error, and the plan is then dropped.
struct SyncFailure {
    std::size_t remaining = 0;
    int status = 500;
    std::string error;
};

// Returns an empty text when both values are acceptable, otherwise the sentence to show. The '@'
// may be neither the first nor the last character, so "a@b" passes. Lengths are counted in bytes,
// not in letters.
std::string validateAccount(const std::string& email, const std::string& password)
{
    const auto at = email.find('@');
    if (email.empty() || email.size() > 254 || at == std::string::npos || at == 0 || at + 1 == email.size() ||
        email.find_first_of(" \t\r\n") != std::string::npos) {
        return "Enter a valid email address.";
    }
    if (password.size() < 8) {
        return "Use a password of at least 8 characters.";
    }
    return {};
}

} // namespace

// Everything the workers and the public methods share. Options, certificates and port are settled
// before the listening thread starts, so workers read them without a lock; the members after the
// mutex are used under it.
struct StandinServer::State {
    Options options;
    TestCertificates certificates;
    std::unique_ptr<httplib::SSLServer> server;
    std::thread thread;
    int port = 0;
    bool started = false;

    mutable std::mutex mutex;
    // Cuts short the delays in waitFor() when stopping becomes true.
    std::condition_variable wake;
    bool stopping = false;

    json catalog = json{{"sessions", json::array()}};
    // Empty until a release is set; app-release then answers with null data.
    std::optional<json> release;
    std::map<std::string, Media> media;
    std::map<std::string, Account> accounts;   // by lower-case email
    std::map<std::string, std::string> tokens; // session token -> account key
    long long nextUserId = 1;

    // One queue for each action, used up from the front. An entry waits until a request for its
    // action arrives or clearForced() is called.
    std::map<std::string, std::deque<ForcedReply>> forced;
    std::optional<SyncFailure> syncFailure;
    // This and the two members below shape the next successful sign-in or registration and are
    // used up by it; a refused attempt leaves them waiting.
    std::optional<std::string> nextToken;
    std::optional<json> nextUser;
    bool omitUserId = false;

    std::map<std::string, std::size_t> counts;
    std::map<std::string, RecordedRequest> last;
    std::deque<RecordedRequest> log;
    std::vector<std::size_t> batchSizes;
    // Visits to the redirect target are counted here alone; they are not in the counts or the log.
    std::size_t redirectHits = 0;

    std::string redirectTargetPath() const { return options.basePath + "/moved/index.php"; }
    std::string redirectTargetUrl() const
    {
        return "https://127.0.0.1:" + std::to_string(port) + redirectTargetPath();
    }
    // The port is 0 until start() has bound the socket, so the URL is of use only after that.
    std::string rootUrl() const { return "https://127.0.0.1:" + std::to_string(port) + options.basePath; }

    void handle(const httplib::Request& req, httplib::Response& res);
    Reply api(const httplib::Request& req, RecordedRequest rec);
    Reply mediaReply(const httplib::Request& req, RecordedRequest rec);
    Reply control(const httplib::Request& req);
    Reply runAction(const std::string& action, const std::optional<json>& body, const std::string& token);
    Reply authenticate(const json& body, bool registering);
    Reply sync(Account& account, const json& body);

    RecordedRequest recordOf(const httplib::Request& req, std::string action) const;
    void remember(const RecordedRequest& rec);                        // caller holds the mutex
    std::optional<ForcedReply> takeForced(const std::string& action); // caller holds the mutex
    bool waitFor(std::chrono::milliseconds delay);
    void send(const httplib::Request& req, httplib::Response& res, Reply reply);
    std::string issueToken(const std::string& accountKey); // caller holds the mutex
    Account* accountOf(const std::string& token);          // caller holds the mutex
    std::string addAccount(const std::string& email, const std::string& password, const std::string& name);
};

// Reads only the request and needs no lock. The query is kept as it came over the wire, without
// decoding, so a test can check the client's escaping.
RecordedRequest StandinServer::State::recordOf(const httplib::Request& req, std::string action) const
{
    RecordedRequest rec;
    rec.method = req.method;
    rec.path = req.path;
    const auto q = req.target.find('?');
    if (q != std::string::npos) {
        rec.query = req.target.substr(q + 1);
    }
    rec.action = std::move(action);
    for (const auto& [name, value] : req.headers) {
        // Values of a repeated header are joined as an HTTP list would be.
        auto [it, inserted] = rec.headers.emplace(lower(name), value);
        if (!inserted) {
            it->second += ", " + value;
        }
    }
    // httplib adds these itself; they are not what the client sent.
    rec.headers.erase("remote_addr");
    rec.headers.erase("remote_port");
    rec.headers.erase("local_addr");
    rec.headers.erase("local_port");
    rec.body = req.body;
    return rec;
}

// Updates three views of the traffic at once. Only the log is trimmed: after 1,500 requests the
// counts add up to 1,500 while the log holds the newest 1,000, and the last request of an action
// stays available even when the log has dropped it.
void StandinServer::State::remember(const RecordedRequest& rec)
{
    counts[rec.action] += 1;
    last[rec.action] = rec;
    log.push_back(rec);
    while (log.size() > keptRequests) {
        log.pop_front();
    }
}

// Takes the oldest entry, so replies forced one after another are used in that order. The key is
// the text the client sent, so a reply can be forced for an action that does not exist too.
std::optional<ForcedReply> StandinServer::State::takeForced(const std::string& action)
{
    auto it = forced.find(action);
    if (it == forced.end() || it->second.empty()) {
        return std::nullopt;
    }
    ForcedReply r = std::move(it->second.front());
    it->second.pop_front();
    return r;
}

// Returns true once the delay has passed and false when the server stops meanwhile. It locks the
// mutex itself, so calling it with the mutex held would deadlock.
bool StandinServer::State::waitFor(std::chrono::milliseconds delay)
{
    if (delay.count() <= 0) {
        return true;
    }
    std::unique_lock lock(mutex);
    // wait_for() gives the value of the predicate, so true here means stopping. It also looks at
    // the flag before sleeping, so a stop that came first is noticed at once.
    return !wake.wait_for(lock, delay, [this] { return stopping; });
}

// Turns a finished reply into the HTTP response and applies the kinds that work on the wire. Html,
// Redirect and Raw need nothing here, since their content was already put into the reply.
void StandinServer::State::send(const httplib::Request& req, httplib::Response& res, Reply reply)
{
    using Kind = ForcedReply::Kind;
    const std::optional<ForcedReply> forced = reply.shape;
    const Kind kind = forced ? forced->kind : Kind::Normal;
    if (kind == Kind::Dropped) {
        // The work is done; the client is left with a connection that closed before any reply, the way
        // a server that crashed or a proxy that timed out leaves it. What the library writes after this
        // goes nowhere.
        if (req.ssl) {
            ::shutdown(SSL_get_fd(req.ssl), SHUT_RDWR);
        }
        res.status = 500;
        return;
    }
    // Resized before the content is set, so the declared length matches the changed body.
    if (kind == Kind::Truncated) {
        reply.body.resize(reply.body.size() / 2);
    } else if (kind == Kind::Sized) {
        reply.body.resize(forced->size, ' ');
    }
    res.status = reply.status;
    if (!reply.location.empty()) {
        res.set_header("Location", reply.location);
    }
    if (kind == Kind::BrokenTransfer) {
        // Promise the whole body, send half, then end the connection mid-reply.
        auto body = std::make_shared<std::string>(std::move(reply.body));
        // The library calls the provider after send() has returned, so the lambda shares ownership
        // of the body; a reference to the parameter would dangle.
        res.set_content_provider(body->size(), reply.contentType,
                                 [body](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                     const std::size_t half = body->size() / 2;
                                     if (offset < half) {
                                         sink.write(body->data() + offset, half - offset);
                                     }
                                     // Returning false makes the library give up the transfer,
                                     // although the declared length has not been reached.
                                     return false;
                                 });
        return;
    }
    if (reply.body.size() > 16384) {
        // Large replies go out uncompressed: the library compresses a body at brotli's highest quality,
        // which costs the stand-in seconds for a sync of some thousand records, and is nothing a test
        // looks at. A content provider of known length is sent as it is.
        auto body = std::make_shared<std::string>(std::move(reply.body));
        res.set_content_provider(body->size(), reply.contentType,
                                 [body](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
                                     // The library asks piece by piece. The smaller of the two
                                     // lengths keeps the last piece from reading past the end.
                                     return sink.write(body->data() + offset,
                                                       std::min(length, body->size() - offset));
                                 });
        return;
    }
    res.set_content(std::move(reply.body), reply.contentType);
}

// Compares whole paths and leaves the method to the functions behind them. With the control
// endpoint switched off its path falls through to the 404 like any unknown one.
void StandinServer::State::handle(const httplib::Request& req, httplib::Response& res)
{
    const std::string& path = req.path;
    const std::string& base = options.basePath;
    if (options.controlEndpoint && path == "/__control") {
        send(req, res, control(req));
        return;
    }
    if (path == redirectTargetPath()) {
        {
            // The inner scope gives the mutex back before the reply is written, so a slow client
            // does not hold up other requests.
            std::lock_guard lock(mutex);
            redirectHits += 1;
        }
        send(req, res, htmlPage(200, "Moved here"));
        return;
    }
    if (path == base + "/api/index.php") {
        // A missing parameter gives an empty action, which is recorded under that name and
        // answered with 404 by api().
        const std::string action = req.get_param_value("action");
        RecordedRequest rec = recordOf(req, action);
        send(req, res, api(req, std::move(rec)));
        return;
    }
    if (path == base + "/media/index.php") {
        RecordedRequest rec = recordOf(req, mediaAction);
        send(req, res, mediaReply(req, std::move(rec)));
        return;
    }
    if (path == base + "/web/account.php") {
        send(req, res, htmlPage(200, "Account"));
        return;
    }
    send(req, res, plain(404, "Not found."));
}

namespace {

// One row for each action. The method is compared exactly, and a wrong one is named in the 405
// answer.
struct ActionRule {
    const char* name;
    const char* method;
    bool token;
};

// Which actions exist, how they are asked for and which of them act for a signed-in account.
const std::array<ActionRule, 9> actionRules = {{
    {"catalog", "GET", false},
    {"register", "POST", false},
    {"login", "POST", false},
    {"logout", "POST", true},
    {"delete-account", "POST", true},
    {"sync", "POST", true},
    {"items", "GET", true},
    {"items-basic", "GET", true},
    {"app-release", "GET", false},
}};

// Returns null for an unknown action. The pointer leads into a constant table and stays valid for
// the whole run.
const ActionRule* ruleOf(const std::string& action)
{
    for (const ActionRule& rule : actionRules) {
        if (action == rule.name) {
            return &rule;
        }
    }
    return nullptr;
}

} // namespace

// Works in a fixed order: record the request and take what was planned for it, wait, send a reply
// that stands in for the action, then check the request and run the action. Recording comes first,
// so refused requests are counted as well.
Reply StandinServer::State::api(const httplib::Request& req, RecordedRequest rec)
{
    const std::string action = rec.action;
    const bool isPost = req.method == "POST";
    // The body is read once: the batch size of a sync is logged even when its reply is forced.
    std::optional<json> body;
    // An oversized body is not parsed; it stays empty here and is refused with 413 further down.
    if (isPost && req.body.size() <= maxRequestBody) {
        body = parseBody(req.body);
    }
    std::optional<ForcedReply> forcedReply;
    std::optional<Reply> failure;
    {
        // Recording and taking the forced reply happen under one lock, so with parallel requests
        // each forced reply goes to exactly one of them. The lock ends before the delay, because
        // waitFor() locks the same mutex.
        std::lock_guard lock(mutex);
        remember(rec);
        forcedReply = takeForced(action);
        using Kind = ForcedReply::Kind;
        // True when the action itself will be reached: without a forced reply, or with one that
        // only delays or mangles the result.
        const bool actionRuns =
            !forcedReply || (forcedReply->kind != Kind::Html && forcedReply->kind != Kind::Redirect &&
                             forcedReply->kind != Kind::Raw);
        if (action == "sync" && isPost) {
            const bool hasItems =
                body && body->is_object() && body->contains("items") && (*body)["items"].is_array();
            // One entry for each sync request; a body without an items array is entered as 0.
            batchSizes.push_back(hasItems ? (*body)["items"].size() : 0);
            // A forced reply that stands in for the action is not one of the batches the failure counts.
            if (syncFailure && actionRuns) {
                // With 2 remaining, the first batch lowers it to 1, the second to 0, and the third
                // is refused. Batches are counted before the request is checked, so one turned
                // away later for a bad token uses up a place too.
                if (syncFailure->remaining == 0) {
                    failure = refusal(syncFailure->status, syncFailure->error);
                    // Dropped after one use, so the client's next attempt goes through.
                    syncFailure.reset();
                } else {
                    syncFailure->remaining -= 1;
                }
            }
        }
    }
    // The delay applies to every kind of forced reply. When the server stops meanwhile, the worker
    // answers at once instead of holding up the join.
    if (forcedReply && !waitFor(forcedReply->delay)) {
        return plain(503, "The stand-in is stopping.");
    }
    using Kind = ForcedReply::Kind;
    if (forcedReply) {
        switch (forcedReply->kind) {
        case Kind::Html:
            return htmlPage(forcedReply->status, "Orlenby server");
        case Kind::Redirect: {
            Reply r = htmlPage(forcedReply->status, "Moved");
            r.location = forcedReply->url.empty() ? redirectTargetUrl() : forcedReply->url;
            return r;
        }
        case Kind::Raw:
            return Reply{forcedReply->status, forcedReply->body, forcedReply->contentType};
        // The remaining kinds let the action run; their effect comes from the shape attached at
        // the end.
        default:
            break;
        }
    }
    // Returned after the delay but before the shape is attached, so a planned failure is sent
    // whole.
    if (failure) {
        return *failure;
    }

    Reply reply;
    const ActionRule* rule = ruleOf(action);
    // The first failing check decides the answer: unknown action, wrong method, wrong client
    // header, size, unreadable body, and only then the session. Another order would give clients
    // another status for the same request.
    if (!rule) {
        reply = refusal(404, "Unknown action.");
    } else if (req.method != rule->method) {
        reply = refusal(405, std::string("Use ") + rule->method + " for this action.");
    } else if (req.get_header_value("X-Veska-Client") != clientHeaderValue) {
        reply = refusal(400, "Unsupported client.");
    } else if (isPost && req.body.size() > maxRequestBody) {
        reply = refusal(413, "Request is too large.");
    } else {
        std::string token;
        const std::string authorization = req.get_header_value("Authorization");
        // rfind() with position 0 tests for a prefix: "Bearer abc" gives "abc". Any other form
        // leaves the token empty, which accountOf() treats as not signed in.
        if (authorization.rfind("Bearer ", 0) == 0) {
            token = authorization.substr(7);
        }
        if (isPost && !body) {
            reply = refusal(400, "The request could not be read.");
        } else if (action == "app-release") {
            const std::string build = req.get_param_value("build");
            char* end = nullptr;
            const long long asked = std::strtoll(build.c_str(), &end, 10);
            std::lock_guard lock(mutex);
            // strtoll() stops at the first character that is no digit, so the whole text was a
            // number only when end points at the terminator: "12" passes, "12a" does not.
            if (build.empty() || !end || *end != '\0') {
                reply = refusal(400, "Send the build number of the application.");
            } else if (!release) {
                reply = success(nullptr);
            } else {
                json data = *release;
                // A value set in the release document wins. Otherwise it is worked out: build 42
                // against an asked 41 gives true, an equal build or a release without a number
                // gives false.
                if (!data.contains("update_available")) {
                    const auto b = data.find("build");
                    data["update_available"] =
                        b != data.end() && b->is_number() && b->get<double>() > double(asked);
                }
                reply = success(std::move(data));
            }
        } else {
            reply = runAction(action, body, token);
        }
    }
    // Attached to refusals as well, so a truncated or dropped reply can be combined with an error.
    reply.shape = forcedReply;
    return reply;
}

Reply StandinServer::State::runAction(const std::string& action, const std::optional<json>& body,
                                      const std::string& token)
{
    if (action == "catalog") {
        // Locked within this branch only. The mutex is not recursive and authenticate() takes it
        // itself, so it must not be held when that is called.
        std::lock_guard lock(mutex);
        return success(catalog);
    }
    // The two listings are GET requests and have no body; the actions named here read members from
    // theirs and need an object.
    if (!body || !body->is_object()) {
        if (action == "register" || action == "login" || action == "logout" || action == "delete-account" ||
            action == "sync") {
            return refusal(400, "The request could not be read.");
        }
    }
    if (action == "register" || action == "login") {
        return authenticate(*body, action == "register");
    }

    // Held until the return, because the account pointer leads into the map and another request
    // could erase the entry.
    std::lock_guard lock(mutex);
    Account* account = accountOf(token);
    if (!account) {
        return refusal(401, "Sign in again.");
    }
    if (action == "logout") {
        // Ends this session alone; other tokens of the same account stay valid.
        tokens.erase(token);
        return success(true);
    }
    if (action == "delete-account") {
        const auto password = textMember(*body, "password");
        // A missing password is a malformed request, 400; a wrong one is 403. The session survives
        // both.
        if (!password) {
            return refusal(400, "The request could not be read.");
        }
        if (!account->passwordIs(*password)) {
            return refusal(403, "The password is incorrect.");
        }
        // The key is copied first, since erasing the account makes the pointer and its email
        // invalid.
        const std::string key = lower(account->email);
        // Every session of the account goes, not just the one asking. erase() returns the next
        // iterator, which keeps the loop valid while entries are removed.
        for (auto it = tokens.begin(); it != tokens.end();) {
            it = it->second == key ? tokens.erase(it) : std::next(it);
        }
        accounts.erase(key);
        return success(true);
    }
    if (action == "sync") {
        return sync(*account, *body);
    }
    // "items" and "items-basic"
    return success(account->listing(action == "items-basic"));
}

// Serves registration and login, which share the parsing and the reply; a new account is signed in
// straight away. Takes the mutex itself.
Reply StandinServer::State::authenticate(const json& body, bool registering)
{
    const auto email = textMember(body, "email");
    const auto password = textMember(body, "password");
    const auto nameIt = body.find("name");
    // The name may be left out, but when present it must be a text, for a login too.
    if (!email || !password || (nameIt != body.end() && !nameIt->is_string())) {
        return refusal(400, "The request could not be read.");
    }
    // Addresses that differ only in case lead to the same account.
    const std::string key = lower(*email);
    std::lock_guard lock(mutex);
    if (registering) {
        const std::string problem = validateAccount(*email, *password);
        if (!problem.empty()) {
            return refusal(400, problem);
        }
        if (accounts.count(key)) {
            return refusal(409, "An account with this email already exists.");
        }
        Account account;
        account.id = nextUserId++;
        account.email = *email;
        account.name = nameIt != body.end() ? nameIt->get<std::string>() : std::string();
        // Each account gets a salt of its own, so equal passwords do not give equal hashes.
        account.salt = randomHex(16);
        account.passwordHash = sha256(account.salt + *password);
        accounts.emplace(key, std::move(account));
    } else {
        auto it = accounts.find(key);
        // An unknown address and a wrong password get the same answer, so the reply does not tell
        // which it was.
        if (it == accounts.end() || !it->second.passwordIs(*password)) {
            return refusal(401, "Email or password is incorrect.");
        }
    }
    const Account& account = accounts.at(key);
    // The preset user is only shown in this reply; the stored account does not change.
    json user = nextUser ? *nextUser : account.user();
    nextUser.reset();
    // Applies to a preset user as well, since it comes after the choice above.
    if (omitUserId) {
        user.erase("id");
        omitUserId = false;
    }
    std::string token;
    if (nextToken) {
        token = *nextToken;
        nextToken.reset();
        // The preset token is handed out whatever it looks like, but becomes a session only when
        // well formed. A malformed one is therefore answered with 401 if the client uses it.
        if (isPrintableToken(token)) {
            tokens[token] = key;
        }
    } else {
        token = issueToken(key);
    }
    return success(json{{"token", token}, {"user", std::move(user)}});
}

// Runs with the mutex held by runAction(), so a batch is not interleaved with other requests.
// Reports success even when all records conflict; the client has to read both lists.
Reply StandinServer::State::sync(Account& account, const json& body)
{
    const auto itemsIt = body.find("items");
    if (itemsIt == body.end() || !itemsIt->is_array()) {
        return refusal(400, "The request could not be read.");
    }
    const json& items = *itemsIt;
    if (items.size() > maxItemsPerSync) {
        return refusal(400, "Send at most 100 records at a time.");
    }
    // Check the whole batch first, so that a bad record leaves every record of the batch unstored.
    struct Upload {
        // The pointers lead into the request body, which outlives this function call, so no
        // payload is copied before it is stored.
        const std::string* id;
        const json* item;
        long long baseVersion;
    };
    std::vector<Upload> uploads;
    uploads.reserve(items.size());
    for (const json& item : items) {
        if (!item.is_object()) {
            return refusal(400, "A record in the request is not valid.");
        }
        const auto id = item.find("id");
        const auto kind = item.find("kind");
        const auto payload = item.find("payload");
        const auto base = item.find("base_version");
        const auto deleted = item.find("deleted");
        // All five members are required, and the payload must be an object even for a deletion.
        if (id == item.end() || !id->is_string() || id->get_ref<const std::string&>().empty() ||
            kind == item.end() || !kind->is_string() || kind->get_ref<const std::string&>().empty() ||
            payload == item.end() || !payload->is_object() || base == item.end() || !wholeNumber(*base) ||
            deleted == item.end() || !deleted->is_boolean()) {
            return refusal(400, "A record in the request is not valid.");
        }
        uploads.push_back(Upload{&id->get_ref<const std::string&>(), &item, *wholeNumber(*base)});
    }

    json accepted = json::array();
    json conflicts = json::array();
    for (const Upload& u : uploads) {
        auto found = account.records.find(*u.id);
        // A record the server does not know counts as version 0, so a new one is sent with base
        // version 0.
        const long long current = found == account.records.end() ? 0 : found->second.version;
        // Any difference is a conflict, whether the client is behind or ahead. If a batch holds
        // one new ID twice with base 0, the first is stored as version 1 and the second conflicts
        // with it.
        if (u.baseVersion != current) {
            json conflict = {{"id", *u.id}};
            // Without a stored copy, as when a client sends base 3 for an unknown ID, the conflict
            // carries the ID alone.
            if (found != account.records.end()) {
                conflict["remote"] = wireForm(*u.id, found->second);
            }
            conflicts.push_back(std::move(conflict));
            // Conflicts are settled record by record; the rest of the batch is still stored.
            continue;
        }
        const json& item = *u.item;
        account.store(*u.id, item.at("kind").get<std::string>(), item.at("payload"),
                      item.at("deleted").get<bool>());
        // Read back after storing, so the client receives the raised version it needs for its next
        // change.
        accepted.push_back(wireForm(*u.id, account.records.at(*u.id)));
    }
    return success(json{{"accepted", std::move(accepted)}, {"conflicts", std::move(conflicts)}});
}

// Follows the same pattern as api(), but asks for neither client header nor session and refuses in
// plain text.
Reply StandinServer::State::mediaReply(const httplib::Request& req, RecordedRequest rec)
{
    std::optional<ForcedReply> forcedReply;
    {
        // Ends before the delay, since waitFor() takes the same mutex.
        std::lock_guard lock(mutex);
        remember(rec);
        forcedReply = takeForced(mediaAction);
    }
    if (forcedReply && !waitFor(forcedReply->delay)) {
        return plain(503, "The stand-in is stopping.");
    }
    if (forcedReply) {
        using Kind = ForcedReply::Kind;
        if (forcedReply->kind == Kind::Html) {
            return htmlPage(forcedReply->status, "Media");
        }
        if (forcedReply->kind == Kind::Redirect) {
            Reply r = htmlPage(forcedReply->status, "Moved");
            r.location = forcedReply->url.empty() ? redirectTargetUrl() : forcedReply->url;
            return r;
        }
        if (forcedReply->kind == Kind::Raw) {
            return Reply{forcedReply->status, forcedReply->body, forcedReply->contentType};
        }
    }
    const std::string id = req.get_param_value("id");
    Reply reply;
    if (req.method != "GET") {
        reply = plain(405, "Use GET for media.");
    } else if (!isMediaId(id)) {
        reply = plain(400, "Invalid media ID.");
    } else {
        // The bytes are copied into the reply under the lock, so media replaced meanwhile cannot
        // change a reply being sent.
        std::lock_guard lock(mutex);
        auto it = media.find(id);
        reply = it == media.end() ? plain(404, "No media with this ID.")
                                  : Reply{200, it->second.bytes, it->second.contentType};
    }
    // Lets media be truncated, resized, broken off or dropped by send() just like API replies.
    reply.shape = forcedReply;
    return reply;
}

std::string StandinServer::State::issueToken(const std::string& accountKey)
{
    // 32 random bytes give the 64 digits of a token, which therefore also passes
    // isPrintableToken().
    std::string token = randomHex(tokenLength / 2);
    tokens[token] = accountKey;
    return token;
}

// Null for an empty or unknown token. The pointer is good only while the mutex stays held and the
// account is not erased.
Account* StandinServer::State::accountOf(const std::string& token)
{
    if (token.empty()) {
        return nullptr;
    }
    auto t = tokens.find(token);
    if (t == tokens.end()) {
        return nullptr;
    }
    auto a = accounts.find(t->second);
    return a == accounts.end() ? nullptr : &a->second;
}

// The way for code to make an account without a request. Follows the rules of registration but
// throws instead of refusing, and returns the token of a fresh session. Presets for the next
// sign-in stay untouched.
std::string StandinServer::State::addAccount(const std::string& email, const std::string& password,
                                             const std::string& name)
{
    const std::string problem = validateAccount(email, password);
    if (!problem.empty()) {
        throw std::invalid_argument(problem);
    }
    const std::string key = lower(email);
    std::lock_guard lock(mutex);
    if (accounts.count(key)) {
        throw std::invalid_argument("An account with this email already exists.");
    }
    Account account;
    account.id = nextUserId++;
    account.email = email;
    account.name = name;
    account.salt = randomHex(16);
    account.passwordHash = sha256(account.salt + password);
    accounts.emplace(key, std::move(account));
    return issueToken(key);
}

// --- the control endpoint of a stand-in started by hand ----------------------------------------------------

namespace {

// Builds the same objects as the factory functions from a control request. Missing optional
// members get the defaults shown; a missing "bytes", an unknown kind or a member of the wrong type
// throws, which control() turns into a 400.
ForcedReply forcedFromJson(const json& j)
{
    const std::string kind = j.value("kind", "normal");
    ForcedReply r;
    if (kind == "html") {
        r = ForcedReply::html(j.value("status", 200));
    } else if (kind == "truncated") {
        r = ForcedReply::truncated();
    } else if (kind == "broken") {
        r = ForcedReply::brokenTransfer();
    } else if (kind == "dropped") {
        r = ForcedReply::dropped();
    } else if (kind == "size") {
        r = ForcedReply::sized(j.at("bytes").get<std::size_t>());
    } else if (kind == "redirect") {
        r = ForcedReply::redirect(j.value("url", std::string()), j.value("status", 302));
    } else if (kind == "raw") {
        r = ForcedReply::raw(j.value("status", 200), j.value("body", std::string()),
                             j.value("content_type", std::string("application/json")));
    } else if (kind != "normal") {
        throw std::invalid_argument("Unknown reply kind \"" + kind + "\".");
    }
    // Set after the kind was chosen, so any kind can be delayed; "normal" with a delay is just a
    // slow reply.
    r.delay = std::chrono::milliseconds(j.value("delay_ms", 0));
    return r;
}

} // namespace

// Offers most of the public setters over HTTP. Requests here are neither logged nor counted, so
// reading the log does not change it.
Reply StandinServer::State::control(const httplib::Request& req)
{
    if (req.remote_addr != "127.0.0.1" && req.remote_addr != "::1") {
        return plain(403, "Controls answer loopback peers only.");
    }
    if (req.method != "POST") {
        return refusal(405, "Use POST for controls.");
    }
    const auto body = parseBody(req.body);
    if (!body || !body->is_object() || !body->contains("command") || !(*body)["command"].is_string()) {
        return refusal(400, "Send {\"command\": ...}.");
    }
    const json& b = *body;
    const std::string command = b["command"].get<std::string>();
    // The members are read with at() and get(), which throw when one is missing or of another
    // type. Catching that in one place spares each command its own checks.
    try {
        if (command == "catalog") {
            std::lock_guard lock(mutex);
            catalog = b.at("document");
        } else if (command == "media") {
            const std::string id = b.at("id").get<std::string>();
            const std::string type = b.at("type").get<std::string>();
            // A body of the given size is enough to test limits; when "text" is present it
            // replaces these bytes and the size is ignored.
            std::string bytes(b.value("size", std::size_t(0)), '\0');
            if (b.contains("text")) {
                bytes = b["text"].get<std::string>();
            }
            if (!isMediaId(id) || !isMediaType(type)) {
                return refusal(400, "Use a 32-digit lower-case hex ID and one of the accepted media types.");
            }
            std::lock_guard lock(mutex);
            media[id] = Media{std::move(bytes), type};
        } else if (command == "release") {
            std::lock_guard lock(mutex);
            release = b.at("data");
        } else if (command == "force") {
            ForcedReply r = forcedFromJson(b.at("reply"));
            std::lock_guard lock(mutex);
            forced[b.at("action").get<std::string>()].push_back(std::move(r));
        } else if (command == "fail-sync-after") {
            std::lock_guard lock(mutex);
            syncFailure = SyncFailure{b.at("batches").get<std::size_t>(), b.value("status", 500),
                                      b.value("error", std::string("The server could not store the records. "
                                                                   "Try again later."))};
        } else if (command == "next-token") {
            std::lock_guard lock(mutex);
            // A given token wins; otherwise one of the wanted length is made, which shows how a
            // client treats a token that is too short or too long.
            nextToken = b.contains("token") ? b["token"].get<std::string>()
                                            : StandinServer::tokenOfLength(b.at("length").get<std::size_t>());
        } else if (command == "omit-user-id") {
            std::lock_guard lock(mutex);
            omitUserId = true;
        } else if (command == "change-record") {
            const std::string key = lower(b.at("email").get<std::string>());
            std::lock_guard lock(mutex);
            auto it = accounts.find(key);
            if (it == accounts.end()) {
                return refusal(404, "No such account.");
            }
            // Raises the version without comparing it, as if another device had synced, so the
            // client's next upload with the older base version conflicts.
            it->second.store(b.at("id").get<std::string>(), b.at("kind").get<std::string>(),
                             b.value("payload", json::object()), b.value("deleted", false));
        } else if (command == "log") {
            std::lock_guard lock(mutex);
            json lastRequests = json::object();
            for (const auto& [action, rec] : last) {
                // Of a request body only the size is shown here; requests() gives the full bodies
                // to code in the same process.
                lastRequests[action] = json{{"method", rec.method},
                                            {"query", rec.query},
                                            {"headers", rec.headers},
                                            {"body_bytes", rec.body.size()}};
            }
            return success(json{{"counts", counts},
                                {"last", std::move(lastRequests)},
                                {"sync_batch_sizes", batchSizes},
                                {"redirect_target_hits", redirectHits}});
        } else if (command == "clear-log") {
            // Only the records of traffic go; accounts, sessions and waiting forced replies stay.
            std::lock_guard lock(mutex);
            counts.clear();
            last.clear();
            log.clear();
            batchSizes.clear();
            redirectHits = 0;
        } else {
            return refusal(400, "Unknown command \"" + command + "\".");
        }
    } catch (const std::exception&) {
        return refusal(400,
                       "The control \"" + command + "\" is missing a value or has one of the wrong type.");
    }
    return success(true);
}

// --- public face -------------------------------------------------------------------------------------------

StandinServer::StandinServer() : StandinServer(Options{}) {}

StandinServer::StandinServer(Options options) : d(std::make_unique<State>())
{
    // Brings the base path to a form that can be put in front of "/api/index.php": "shop/" becomes
    // "/shop", and "/" becomes empty.
    while (!options.basePath.empty() && options.basePath.back() == '/') {
        options.basePath.pop_back();
    }
    if (!options.basePath.empty() && options.basePath.front() != '/') {
        options.basePath.insert(options.basePath.begin(), '/');
    }
    // Made before start(), so a client can be told which certificates to trust before the server
    // runs. The options are moved only after this line has read them.
    d->certificates = options.certificates ? *options.certificates : TestCertificates::generate();
    d->options = std::move(options);
}

// A std::thread that is still joinable when destroyed ends the process, so the thread is joined
// here at the latest.
StandinServer::~StandinServer()
{
    stop();
}

int StandinServer::start()
{
    // The server object stays set after stop() and after a failed start, so neither can be
    // followed by another start.
    if (d->server) {
        throw std::logic_error("A stand-in object serves once; make a new one to start again.");
    }
    // A dropped connection's reply is still written by the library, into a closed socket: that must be
    // an error it ignores, not a signal that ends the process.
    std::signal(SIGPIPE, SIG_IGN);
    // Reads a certificate or a key from text in memory and returns null when it cannot be parsed.
    // The result belongs to the caller.
    auto readPem = [](const std::string& pem, bool key) -> void* {
        BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
        void* out = key ? static_cast<void*>(PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr))
                        : static_cast<void*>(PEM_read_bio_X509(bio, nullptr, nullptr, nullptr));
        BIO_free(bio);
        return out;
    };
    X509* cert = static_cast<X509*>(readPem(d->certificates.serverCertificatePem, false));
    EVP_PKEY* key = static_cast<EVP_PKEY*>(readPem(d->certificates.serverKeyPem, true));
    if (!cert || !key) {
        // One of the two may have been read; both free functions accept null.
        X509_free(cert);
        EVP_PKEY_free(key);
        throw std::runtime_error("The stand-in's certificate or key could not be read.");
    }
    d->server = std::make_unique<httplib::SSLServer>(cert, key);
    X509_free(cert); // the TLS context holds references of its own
    EVP_PKEY_free(key);
    if (!d->server->is_valid()) {
        throw std::runtime_error("The stand-in's TLS context could not be made.");
    }

    httplib::SSLServer& s = *d->server;
    // A client keeps several connections open; each idle one holds a worker, so keep plenty.
    s.new_task_queue = [] { return new httplib::ThreadPool(32); };
    // A sync of many batches runs on one connection instead of a new TLS handshake every few requests.
    s.set_keep_alive_max_count(100'000);
    s.set_keep_alive_timeout(1);
    s.set_read_timeout(30);
    s.set_write_timeout(30);
    s.set_tcp_nodelay(true);
    // The size limit is checked by the handler so that an oversized body gets an envelope; this cap only
    // keeps a runaway client from filling memory.
    s.set_payload_max_length(32u << 20);
    const httplib::Server::Handler handler = [this](const httplib::Request& req, httplib::Response& res) {
        d->handle(req, res);
    };
    // All these methods go to one handler, so a wrong method gets the 405 of the API instead of an
    // answer from the library.
    s.Get(".*", handler).Post(".*", handler).Put(".*", handler).Delete(".*", handler).Patch(".*", handler);
    // Catches what escapes a handler, such as a failing random generator, and still answers with
    // the JSON envelope.
    s.set_exception_handler([](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        res.status = 500;
        res.set_content(refusal(500, "The stand-in failed on this request.").body, "application/json");
    });

    const int port = d->options.port == 0
                         ? s.bind_to_any_port("127.0.0.1")
                         : (s.bind_to_port("127.0.0.1", d->options.port) ? d->options.port : -1);
    if (port <= 0) {
        throw std::runtime_error("The stand-in could not listen on 127.0.0.1.");
    }
    // Stored before the thread starts, because the workers read it without a lock to build
    // redirect URLs.
    d->port = port;
    d->started = true;
    // The socket listens already, so a client may connect before this thread reaches accept().
    d->thread = std::thread([this] { d->server->listen_after_bind(); });
    // httplib's stop() does nothing until the listening loop has begun, so a stop that came too soon
    // would leave the thread in accept() for good: return only once the loop runs.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!d->server->is_running() && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return port;
}

// Does nothing when the server is not running, so it may be called twice, as happens when the
// destructor follows an explicit stop.
void StandinServer::stop()
{
    if (!d->started) {
        return;
    }
    {
        // Set under the mutex: otherwise a worker could test the flag, miss the notification and
        // then sleep through its whole delay.
        std::lock_guard lock(d->mutex);
        d->stopping = true;
    }
    // Delayed workers are woken before the join, which would otherwise last as long as the longest
    // delay.
    d->wake.notify_all();
    d->server->stop();
    if (d->thread.joinable()) {
        d->thread.join();
    }
    d->started = false;
}

int StandinServer::port() const
{
    return d->port;
}

std::string StandinServer::rootUrl() const
{
    return d->rootUrl();
}

const TestCertificates& StandinServer::certificates() const
{
    return d->certificates;
}

void StandinServer::setCatalog(nlohmann::json document)
{
    std::lock_guard lock(d->mutex);
    d->catalog = std::move(document);
}

// Checks ID and type as the control command does, but throws. An ID already in use gets the new
// content.
void StandinServer::addMedia(const std::string& id, std::string bytes, std::string contentType)
{
    if (!isMediaId(id)) {
        throw std::invalid_argument("A media ID is 32 lower-case hexadecimal digits.");
    }
    if (!isMediaType(contentType)) {
        throw std::invalid_argument("Clients accept no media of the type " + contentType + ".");
    }
    std::lock_guard lock(d->mutex);
    d->media[id] = Media{std::move(bytes), std::move(contentType)};
}

void StandinServer::setRelease(nlohmann::json release)
{
    std::lock_guard lock(d->mutex);
    d->release = std::move(release);
}

// Returns a session token, so a test can start out signed in without sending a request.
std::string StandinServer::createAccount(const std::string& email, const std::string& password,
                                         const std::string& name)
{
    return d->addAccount(email, password, name);
}

std::optional<long long> StandinServer::userId(const std::string& email) const
{
    std::lock_guard lock(d->mutex);
    auto it = d->accounts.find(lower(email));
    return it == d->accounts.end() ? std::nullopt : std::optional<long long>(it->second.id);
}

// Deleted records are found too, with "deleted" set; an empty result means the account or the ID
// is unknown.
std::optional<nlohmann::json> StandinServer::record(const std::string& email, const std::string& id) const
{
    std::lock_guard lock(d->mutex);
    auto a = d->accounts.find(lower(email));
    if (a == d->accounts.end()) {
        return std::nullopt;
    }
    auto r = a->second.records.find(id);
    return r == a->second.records.end() ? std::nullopt : std::optional<json>(wireForm(id, r->second));
}

std::vector<nlohmann::json> StandinServer::records(const std::string& email) const
{
    std::lock_guard lock(d->mutex);
    auto a = d->accounts.find(lower(email));
    // Uses the full listing, private kinds included. An unknown account looks the same as one
    // without records.
    return a == d->accounts.end() ? std::vector<json>{} : a->second.listing(false);
}

// Stores without looking at versions and returns the new one. A client that still has the version
// before it gets a conflict on its next upload.
long long StandinServer::changeRecordAsAnotherClient(const std::string& email, const std::string& id,
                                                     const std::string& kind, nlohmann::json payload,
                                                     bool deleted)
{
    std::lock_guard lock(d->mutex);
    auto a = d->accounts.find(lower(email));
    if (a == d->accounts.end()) {
        throw std::invalid_argument("There is no account for " + email + ".");
    }
    a->second.store(id, kind, std::move(payload), deleted);
    return a->second.records.at(id).version;
}

// Appends to the queue, so two calls shape the next two requests of the action.
void StandinServer::forceNext(const std::string& action, ForcedReply reply)
{
    std::lock_guard lock(d->mutex);
    d->forced[action].push_back(std::move(reply));
}

// With 0 the very next batch fails. A new call replaces a plan that has not run out yet.
void StandinServer::failSyncAfter(std::size_t acceptedBatches, int status, std::string error)
{
    std::lock_guard lock(d->mutex);
    d->syncFailure = SyncFailure{acceptedBatches, status, std::move(error)};
}

void StandinServer::setNextToken(std::string token)
{
    std::lock_guard lock(d->mutex);
    // Replaces a token that has not been used yet; unlike forced replies, these presets do not
    // queue.
    d->nextToken = std::move(token);
}

void StandinServer::setNextUser(nlohmann::json user)
{
    std::lock_guard lock(d->mutex);
    d->nextUser = std::move(user);
}

void StandinServer::omitNextUserId()
{
    std::lock_guard lock(d->mutex);
    d->omitUserId = true;
}

std::string StandinServer::tokenOfLength(std::size_t length)
{
    // Rounds up, since each byte gives two digits: a length of 7 draws 4 bytes, gives 8 digits and
    // is cut to 7.
    std::string token = randomHex((length + 1) / 2);
    token.resize(length);
    return token;
}

// 31 digits, two line-break characters and 31 digits make 64, so the length is right and only the
// characters are wrong. Such a token is handed out but never becomes a session.
std::string StandinServer::tokenWithLineBreak()
{
    return tokenOfLength(31) + "\r\n" + tokenOfLength(31);
}

// Takes back everything planned but not yet used. Accounts, media and the log stay.
void StandinServer::clearForced()
{
    std::lock_guard lock(d->mutex);
    d->forced.clear();
    d->syncFailure.reset();
    d->nextToken.reset();
    d->nextUser.reset();
    d->omitUserId = false;
}

// Counts refused and forced requests too. Media requests are found under "media", and an action
// that was never asked for gives 0.
std::size_t StandinServer::requestCount(const std::string& action) const
{
    std::lock_guard lock(d->mutex);
    auto it = d->counts.find(action);
    return it == d->counts.end() ? 0 : it->second;
}

std::optional<RecordedRequest> StandinServer::lastRequest(const std::string& action) const
{
    std::lock_guard lock(d->mutex);
    auto it = d->last.find(action);
    return it == d->last.end() ? std::nullopt : std::optional<RecordedRequest>(it->second);
}

// Returns a copy, oldest first, that later requests do not change; it holds at most the newest
// 1,000.
std::vector<RecordedRequest> StandinServer::requests() const
{
    std::lock_guard lock(d->mutex);
    return std::vector<RecordedRequest>(d->log.begin(), d->log.end());
}

std::vector<std::size_t> StandinServer::syncBatchSizes() const
{
    std::lock_guard lock(d->mutex);
    return d->batchSizes;
}

std::string StandinServer::redirectTargetUrl() const
{
    return d->redirectTargetUrl();
}

std::size_t StandinServer::redirectTargetHits() const
{
    std::lock_guard lock(d->mutex);
    return d->redirectHits;
}

// Sets the traffic records back so a test can count from here; forced replies still waiting are
// kept.
void StandinServer::clearLog()
{
    std::lock_guard lock(d->mutex);
    d->counts.clear();
    d->last.clear();
    d->log.clear();
    d->batchSizes.clear();
    d->redirectHits = 0;
}

} // namespace veska::standin
