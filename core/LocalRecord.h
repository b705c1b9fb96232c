#pragma once

#include "core/JsonCoding.h"

#include <QString>

#include <optional>
#include <vector>

namespace veska {

/// One user record (journal entry, completion, favourite, routine, collection, mix, bookmark).
struct LocalRecord {
    QString id;
    QString kind;
    Payload payload;
    qint64 version = 0;
    bool deleted = false;
    /// Absent counts as not pending.
    std::optional<bool> pending;
    std::optional<QString> localRevision;

    bool isPending() const { return pending.value_or(false); }

    /// Newest first by the payload's "date" text; records with equal dates keep their stored order.
    static void sortNewestFirst(std::vector<LocalRecord>& records);
    /// The same order for a list of records held elsewhere (a page that lists ten thousand records
    /// without copying them).
    static void sortNewestFirst(std::vector<const LocalRecord*>& records);
};

/// One record as sent to the server in an upload.
struct UploadRecord {
    QString id;
    QString kind;
    Payload payload;
    qint64 baseVersion = 0;
    bool deleted = false;

    static UploadRecord from(const LocalRecord& record);
};

/// A record the server refused because it changed there too.
struct Conflict {
    QString id;
    std::optional<LocalRecord> remote;
};

/// The data of the reply to one uploaded batch.
struct SyncReply {
    std::vector<LocalRecord> accepted;
    std::vector<Conflict> conflicts;
};

/// The data of the reply to a sign-in or registration.
struct AuthReply {
    Payload user;
    std::optional<QString> token;
};

void readJson(const JsonReader& r, LocalRecord& v);
void writeJson(JsonWriter& w, const LocalRecord& v);
void readJson(const JsonReader& r, UploadRecord& v);
void writeJson(JsonWriter& w, const UploadRecord& v);
void readJson(const JsonReader& r, Conflict& v);
void writeJson(JsonWriter& w, const Conflict& v);
void readJson(const JsonReader& r, SyncReply& v);
void writeJson(JsonWriter& w, const SyncReply& v);
void readJson(const JsonReader& r, AuthReply& v);
void writeJson(JsonWriter& w, const AuthReply& v);

/// The wrapper of every server reply. `data` is kept as raw JSON until `ok` has been judged, so a
/// refusal whose data has an unexpected shape still shows the server's own sentence.
struct Envelope {
    bool ok = false;
    std::optional<JSONValue> data;
    std::optional<QString> error;

    /// Reads `data` as T; throws DecodeError when it is absent or of the wrong shape.
    template <class T> T dataAs() const
    {
        const JsonPath p{nullptr, "data"};
        if (!data || data->isNull()) {
            throwMissing(p);
        }
        JSONValue copy = *data;
        T value{};
        decodeValue(copy, value, p);
        return value;
    }
};

void readJson(const JsonReader& r, Envelope& v);

} // namespace veska
