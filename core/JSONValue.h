#pragma once

#include <QString>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace veska {

class JSONValue;

/// A JSON object of free-form values; keys are never converted. The members lie in one block in key
/// order (QString's operator<), one member per key, and read like a std::map's entries. Unlike a map's,
/// iterators, pointers and references into the object do not survive an insertion or an erasure.
class JSONObject {
public:
    using key_type = QString;
    using mapped_type = JSONValue;
    using value_type = std::pair<QString, JSONValue>;
    using size_type = std::size_t;
    using iterator = std::vector<value_type>::iterator;
    using const_iterator = std::vector<value_type>::const_iterator;

    JSONObject() = default;
    /// Of members with the same key the first one stays, as in a map built from the list.
    JSONObject(std::initializer_list<value_type> members);

    /// The members in any order; of members with the same key the last one stays.
    static JSONObject fromMembers(std::vector<value_type> members);

    iterator begin() { return m_members.begin(); }
    iterator end() { return m_members.end(); }
    const_iterator begin() const { return m_members.begin(); }
    const_iterator end() const { return m_members.end(); }
    const_iterator cbegin() const { return m_members.cbegin(); }
    const_iterator cend() const { return m_members.cend(); }

    size_type size() const;
    bool empty() const;
    void reserve(size_type n);
    void clear();

    /// The first member whose key is not less than `key`.
    iterator lower_bound(const QString& key);
    const_iterator lower_bound(const QString& key) const;
    iterator find(const QString& key);
    const_iterator find(const QString& key) const;
    size_type count(const QString& key) const;
    bool contains(const QString& key) const;

    /// The value of `key`; throws std::out_of_range when it is missing.
    JSONValue& at(const QString& key);
    const JSONValue& at(const QString& key) const;
    /// The value of `key`, a null value added first when it is missing.
    JSONValue& operator[](const QString& key);

    /// Adds the member unless its key is there already; says where the key's member is and whether it
    /// was added.
    std::pair<iterator, bool> insert(value_type member);
    template <class... Args> std::pair<iterator, bool> emplace(Args&&... args);
    /// As emplace; `hint` is where the member would go, which spares the search when it is right.
    template <class... Args> iterator emplace_hint(const_iterator hint, Args&&... args);
    /// Adds the member, or gives the key's member the new value.
    template <class V> std::pair<iterator, bool> insert_or_assign(const QString& key, V&& value);
    template <class V> iterator insert_or_assign(const_iterator hint, const QString& key, V&& value);

    size_type erase(const QString& key);
    iterator erase(const_iterator at);
    iterator erase(const_iterator first, const_iterator last);

    friend bool operator==(const JSONObject& a, const JSONObject& b);
    friend bool operator!=(const JSONObject& a, const JSONObject& b);

private:
    bool fitsAt(const_iterator at, const QString& key) const;
    // Inserts at `hint` when the key belongs there, otherwise where it belongs; an existing member of
    // the key takes the value only when `assign` is set.
    iterator insertNear(const_iterator hint, value_type member, bool assign);

    std::vector<value_type> m_members;
};

using JSONArray = std::vector<JSONValue>;
/// A record payload, the comfort switches and the account object are plain maps of this kind.
using Payload = JSONObject;

/// A JSON value with six cases, in this order: string, number, bool, object, array, null. Objects and
/// arrays are held on the heap, so a value takes 24 bytes, as a QString does (a payload member 48).
class JSONValue {
public:
    enum class Kind { String, Number, Bool, Object, Array, Null };

    JSONValue() { setOther(Kind::Null); }
    JSONValue(std::nullptr_t) : JSONValue() {}
    JSONValue(const QString& s) { new (m_storage) QString(s); }
    JSONValue(const char* s) : JSONValue(QString::fromUtf8(s)) {}
    JSONValue(double d) { setOther(Kind::Number).number = d; }
    JSONValue(int i) : JSONValue(double(i)) {}
    JSONValue(qint64 i) : JSONValue(double(i)) {}
    JSONValue(bool b) { setOther(Kind::Bool).boolean = b; }
    JSONValue(JSONObject o);
    JSONValue(JSONArray a);
    JSONValue(const JSONValue& other);
    /// The value moved from then holds an empty string if it held a string, null if it held an object
    /// or an array, and otherwise what it held.
    JSONValue(JSONValue&& other) noexcept;
    JSONValue& operator=(const JSONValue& other);
    JSONValue& operator=(JSONValue&& other) noexcept;
    ~JSONValue() { destroy(); }

    Kind kind() const
    {
        // A string's first word is null or its characters' block on the heap, never one of the tags.
        const void* first;
        std::memcpy(&first, m_storage, sizeof first);
        const std::uintptr_t at =
            reinterpret_cast<std::uintptr_t>(first) - reinterpret_cast<std::uintptr_t>(s_tags);
        return at < std::size(s_tags) ? Kind(at) : Kind::String;
    }
    bool isString() const { return kind() == Kind::String; }
    bool isNumber() const { return kind() == Kind::Number; }
    bool isBool() const { return kind() == Kind::Bool; }
    bool isObject() const { return kind() == Kind::Object; }
    bool isArray() const { return kind() == Kind::Array; }
    bool isNull() const { return kind() == Kind::Null; }

    /// A string as it stands, a number as its number text, everything else empty.
    QString text() const;
    /// A number, a string that reads as one, otherwise 0.
    double number() const;
    /// The elements of an array, otherwise an empty list.
    JSONArray arrayValue() const;
    /// The members of an object, otherwise an empty map.
    JSONObject objectValue() const;

    bool boolValue() const { return isBool() && other().boolean; }
    const QString* stringIf() const { return isString() ? string() : nullptr; }
    const double* numberIf() const { return isNumber() ? &other().number : nullptr; }
    const JSONObject* objectIf() const { return isObject() ? other().object : nullptr; }
    const JSONArray* arrayIf() const { return isArray() ? other().array : nullptr; }
    QString* stringIf() { return isString() ? string() : nullptr; }
    JSONObject* objectIf() { return isObject() ? other().object : nullptr; }
    JSONArray* arrayIf() { return isArray() ? other().array : nullptr; }

    /// Same case and equal content; numbers compare as doubles, object member order plays no part.
    friend bool operator==(const JSONValue& a, const JSONValue& b);
    friend bool operator!=(const JSONValue& a, const JSONValue& b) { return !(a == b); }

    /// The entry's text, or `fallback` only when the key is missing.
    static QString payloadText(const QString& key, const QString& fallback, const Payload& payload);
    /// The entry's number (a string that reads as one counts), 0 for anything else or a missing key.
    static double payloadNumber(const QString& key, const Payload& payload);

private:
    // Every case but a string lies in the storage as this, its tag first: the address of the case's
    // place in s_tags, which no string's first word can be.
    struct Other {
        const char* tag;
        union {
            double number;
            bool boolean;
            JSONObject* object;
            JSONArray* array;
        };
    };
    inline static const char s_tags[6] = {};

    QString* string() const
    {
        return std::launder(reinterpret_cast<QString*>(const_cast<unsigned char*>(m_storage)));
    }
    Other& other() const
    {
        return *std::launder(reinterpret_cast<Other*>(const_cast<unsigned char*>(m_storage)));
    }
    Other& setOther(Kind kind)
    {
        Other* made = new (m_storage) Other;
        made->tag = s_tags + int(kind);
        made->object = nullptr;
        return *made;
    }
    void destroy() noexcept;
    void takeFrom(JSONValue& other) noexcept;

    alignas(QString) unsigned char m_storage[sizeof(QString)];
};
static_assert(sizeof(JSONValue) == sizeof(QString), "a value is as large as a string");

inline JSONObject::size_type JSONObject::size() const
{
    return m_members.size();
}

inline bool JSONObject::empty() const
{
    return m_members.empty();
}

inline void JSONObject::reserve(size_type n)
{
    m_members.reserve(n);
}

inline void JSONObject::clear()
{
    m_members.clear();
}

inline JSONObject::size_type JSONObject::count(const QString& key) const
{
    return find(key) != end() ? 1 : 0;
}

inline bool JSONObject::contains(const QString& key) const
{
    return find(key) != end();
}

inline JSONObject::iterator JSONObject::erase(const_iterator at)
{
    return m_members.erase(at);
}

inline JSONObject::iterator JSONObject::erase(const_iterator first, const_iterator last)
{
    return m_members.erase(first, last);
}

inline bool operator==(const JSONObject& a, const JSONObject& b)
{
    return a.m_members == b.m_members;
}

inline bool operator!=(const JSONObject& a, const JSONObject& b)
{
    return !(a == b);
}

template <class... Args> std::pair<JSONObject::iterator, bool> JSONObject::emplace(Args&&... args)
{
    return insert(value_type(std::forward<Args>(args)...));
}

template <class... Args> JSONObject::iterator JSONObject::emplace_hint(const_iterator hint, Args&&... args)
{
    return insertNear(hint, value_type(std::forward<Args>(args)...), false);
}

inline JSONObject::JSONObject(std::initializer_list<value_type> members)
{
    m_members.reserve(members.size());
    for (const value_type& member : members) {
        insert(member);
    }
}

inline JSONObject::iterator JSONObject::lower_bound(const QString& key)
{
    return std::lower_bound(m_members.begin(), m_members.end(), key,
                            [](const value_type& member, const QString& k) { return member.first < k; });
}

inline JSONObject::const_iterator JSONObject::lower_bound(const QString& key) const
{
    return const_cast<JSONObject*>(this)->lower_bound(key);
}

inline JSONObject::iterator JSONObject::find(const QString& key)
{
    // A record's payload holds a handful of members: telling names apart by equality, which looks at
    // the length first, is quicker there than ordering them.
    if (m_members.size() <= 16) {
        return std::find_if(m_members.begin(), m_members.end(),
                            [&key](const value_type& member) { return member.first == key; });
    }
    const iterator it = lower_bound(key);
    return it != m_members.end() && it->first == key ? it : m_members.end();
}

inline JSONObject::const_iterator JSONObject::find(const QString& key) const
{
    return const_cast<JSONObject*>(this)->find(key);
}

inline JSONValue& JSONObject::at(const QString& key)
{
    const iterator it = find(key);
    if (it == m_members.end()) {
        throw std::out_of_range("JSONObject::at: no such key");
    }
    return it->second;
}

inline const JSONValue& JSONObject::at(const QString& key) const
{
    return const_cast<JSONObject*>(this)->at(key);
}

inline JSONValue& JSONObject::operator[](const QString& key)
{
    const iterator it = lower_bound(key);
    if (it != m_members.end() && it->first == key) {
        return it->second;
    }
    return m_members.insert(it, value_type(key, JSONValue()))->second;
}

inline std::pair<JSONObject::iterator, bool> JSONObject::insert(value_type member)
{
    const iterator it = lower_bound(member.first);
    if (it != m_members.end() && it->first == member.first) {
        return {it, false};
    }
    return {m_members.insert(it, std::move(member)), true};
}

inline bool JSONObject::fitsAt(const_iterator at, const QString& key) const
{
    return (at == m_members.begin() || std::prev(at)->first < key) &&
           (at == m_members.end() || key < at->first);
}

inline JSONObject::iterator JSONObject::insertNear(const_iterator hint, value_type member, bool assign)
{
    if (fitsAt(hint, member.first)) {
        return m_members.insert(hint, std::move(member));
    }
    const iterator it = lower_bound(member.first);
    if (it != m_members.end() && it->first == member.first) {
        if (assign) {
            it->second = std::move(member.second);
        }
        return it;
    }
    return m_members.insert(it, std::move(member));
}

template <class V>
std::pair<JSONObject::iterator, bool> JSONObject::insert_or_assign(const QString& key, V&& value)
{
    const iterator it = lower_bound(key);
    if (it != m_members.end() && it->first == key) {
        it->second = std::forward<V>(value);
        return {it, false};
    }
    return {m_members.insert(it, value_type(key, JSONValue(std::forward<V>(value)))), true};
}

template <class V>
JSONObject::iterator JSONObject::insert_or_assign(const_iterator hint, const QString& key, V&& value)
{
    return insertNear(hint, value_type(key, JSONValue(std::forward<V>(value))), true);
}

inline JSONObject::size_type JSONObject::erase(const QString& key)
{
    const iterator it = find(key);
    if (it == m_members.end()) {
        return 0;
    }
    m_members.erase(it);
    return 1;
}

/// A number as text: whole values like printf "%.0f", others in their shortest exact decimal form.
/// Independent of the process locale.
QString numberText(double value);

/// The whole text as one number in the POSIX notation (hex floats, inf and nan too);
/// empty text, leading white space or anything after the number gives nothing.
std::optional<double> parseNumber(const QString& text);

} // namespace veska
