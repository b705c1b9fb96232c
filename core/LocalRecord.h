#pragma once

#include "core/JsonCoding.h"
#include "core/SharedPayload.h"

#include <QString>

#include <iterator>
#include <memory>
#include <optional>
#include <vector>

namespace veska {

/// One user record (journal entry, completion, favourite, routine, collection, mix, bookmark).
struct LocalRecord {
    QString id;
    QString kind;
    /// Shared by the copies of a record, so a copy costs a few reference counts.
    SharedPayload payload;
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

/// Records read in place: a list of references into a record list (or a published snapshot, which it
/// then keeps alive), read like a list of records. Made from a record list without copying it, so a
/// computation over records takes either.
class RecordRefs {
public:
    class const_iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = LocalRecord;
        using difference_type = std::ptrdiff_t;
        using pointer = const LocalRecord*;
        using reference = const LocalRecord&;

        const_iterator() = default;
        explicit const_iterator(std::vector<const LocalRecord*>::const_iterator at) : m_at(at) {}
        reference operator*() const { return **m_at; }
        pointer operator->() const { return *m_at; }
        const_iterator& operator++()
        {
            ++m_at;
            return *this;
        }
        const_iterator operator++(int) { return const_iterator(m_at++); }
        const_iterator& operator--()
        {
            --m_at;
            return *this;
        }
        const_iterator& operator+=(difference_type n)
        {
            m_at += n;
            return *this;
        }
        const_iterator operator+(difference_type n) const { return const_iterator(m_at + n); }
        difference_type operator-(const const_iterator& other) const { return m_at - other.m_at; }
        reference operator[](difference_type n) const { return *m_at[n]; }
        auto operator<=>(const const_iterator&) const = default;

    private:
        std::vector<const LocalRecord*>::const_iterator m_at;
    };

    RecordRefs() = default;
    /// References to every record of `records`, which must outlive this object.
    RecordRefs(const std::vector<LocalRecord>& records);
    /// References into `owner`'s records, kept alive with it.
    RecordRefs(std::shared_ptr<const std::vector<LocalRecord>> owner, std::vector<const LocalRecord*> picked)
        : m_owner(std::move(owner)), m_records(std::move(picked))
    {
    }

    const_iterator begin() const { return const_iterator(m_records.begin()); }
    const_iterator end() const { return const_iterator(m_records.end()); }
    std::size_t size() const { return m_records.size(); }
    bool empty() const { return m_records.empty(); }
    const LocalRecord& operator[](std::size_t i) const { return *m_records[i]; }
    const LocalRecord& front() const { return *m_records.front(); }
    const LocalRecord& back() const { return *m_records.back(); }
    const std::vector<const LocalRecord*>& pointers() const { return m_records; }

    /// The records as a list of their own (the payloads stay shared).
    std::vector<LocalRecord> toList() const;
    operator std::vector<LocalRecord>() const { return toList(); }

private:
    std::shared_ptr<const std::vector<LocalRecord>> m_owner;
    std::vector<const LocalRecord*> m_records;
};

/// One record as sent to the server in an upload.
struct UploadRecord {
    QString id;
    QString kind;
    SharedPayload payload;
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
