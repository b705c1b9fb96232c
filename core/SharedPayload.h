#pragma once

#include "core/JsonCoding.h"

#include <initializer_list>
#include <memory>

namespace veska {

/// A record's payload, held once however often the record is copied: a copy shares the members, and a
/// change through one copy first gives that copy members of its own. Reads like the map it holds, and
/// passes as one wherever a `const Payload&` is taken.
class SharedPayload {
public:
    using value_type = Payload::value_type;
    using const_iterator = Payload::const_iterator;

    SharedPayload() = default;
    SharedPayload(Payload payload) : m_members(std::make_shared<Payload>(std::move(payload))) {}
    SharedPayload(std::initializer_list<value_type> members) : SharedPayload(Payload(members)) {}

    const Payload& get() const { return m_members ? *m_members : none(); }
    operator const Payload&() const { return get(); }

    const_iterator begin() const { return get().begin(); }
    const_iterator end() const { return get().end(); }
    const_iterator find(const QString& key) const { return get().find(key); }
    std::size_t count(const QString& key) const { return get().count(key); }
    bool contains(const QString& key) const { return get().count(key) != 0; }
    const JSONValue& at(const QString& key) const { return get().at(key); }
    std::size_t size() const { return get().size(); }
    bool empty() const { return get().empty(); }

    /// The members for changing, no longer shared with any other copy.
    Payload& edit();
    JSONValue& operator[](const QString& key) { return edit()[key]; }
    std::size_t erase(const QString& key) { return edit().erase(key); }

    /// Whether both copies share the same members (equal without a look at them).
    bool sharesWith(const SharedPayload& other) const { return m_members == other.m_members; }

    friend bool operator==(const SharedPayload& a, const SharedPayload& b)
    {
        return a.sharesWith(b) || a.get() == b.get();
    }
    friend bool operator!=(const SharedPayload& a, const SharedPayload& b) { return !(a == b); }
    friend bool operator==(const SharedPayload& a, const Payload& b) { return a.get() == b; }
    friend bool operator==(const Payload& a, const SharedPayload& b) { return a == b.get(); }
    friend bool operator!=(const SharedPayload& a, const Payload& b) { return !(a == b); }
    friend bool operator!=(const Payload& a, const SharedPayload& b) { return !(a == b); }

private:
    static const Payload& none();

    std::shared_ptr<Payload> m_members;
};

/// Read and written as the object it holds.
void decodeValue(JSONValue& j, SharedPayload& out, const JsonPath& path);
void appendJson(QByteArray& out, const SharedPayload& payload);

} // namespace veska
