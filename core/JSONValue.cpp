#include "core/JSONValue.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>

namespace veska {

namespace {

// QCoreApplication sets the C library's locale from the environment, so strtod would read "2,5" under
// a comma locale. Reading goes through one C locale object instead.
locale_t cLocale()
{
    static const locale_t loc = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return loc;
}

} // namespace

QString numberText(double value)
{
    char buf[400];
    std::to_chars_result r;
    if (std::isfinite(value) && value == std::trunc(value)) {
        r = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 0);
    } else {
        r = std::to_chars(buf, buf + sizeof buf, value);
    }
    if (r.ec != std::errc()) {
        return {};
    }
    return QString::fromLatin1(buf, int(r.ptr - buf));
}

std::optional<double> parseNumber(const QString& text)
{
    if (text.isEmpty()) {
        return std::nullopt;
    }
    const QChar first = text.front();
    if (first == u' ' || first == u'\t' || first == u'\n' || first == u'\v' || first == u'\f' ||
        first == u'\r') {
        return std::nullopt;
    }
    const QByteArray bytes = text.toUtf8();
    char* end = nullptr;
    const double d = strtod_l(bytes.constData(), &end, cLocale());
    if (end == bytes.constData() || end != bytes.constData() + bytes.size()) {
        return std::nullopt;
    }
    return d;
}

QString JSONValue::text() const
{
    switch (kind()) {
    case Kind::String:
        return *string();
    case Kind::Number:
        return numberText(other().number);
    default:
        return {};
    }
}

double JSONValue::number() const
{
    switch (kind()) {
    case Kind::Number:
        return other().number;
    case Kind::String:
        return parseNumber(*string()).value_or(0.0);
    default:
        return 0.0;
    }
}

JSONObject JSONObject::fromMembers(std::vector<value_type> members)
{
    const auto byKey = [](const value_type& a, const value_type& b) { return a.first < b.first; };
    if (!std::is_sorted(members.begin(), members.end(), byKey)) {
        std::stable_sort(members.begin(), members.end(), byKey);
    }
    // Of a run of equal keys the last member stays.
    auto kept = members.begin();
    for (auto it = members.begin(); it != members.end(); ++it) {
        const auto next = std::next(it);
        if (next != members.end() && next->first == it->first) {
            continue;
        }
        if (kept != it) {
            *kept = std::move(*it);
        }
        ++kept;
    }
    members.erase(kept, members.end());
    members.shrink_to_fit();
    JSONObject object;
    object.m_members = std::move(members);
    return object;
}

JSONValue::JSONValue(JSONObject o)
{
    setOther(Kind::Object).object = new JSONObject(std::move(o));
}

JSONValue::JSONValue(JSONArray a)
{
    setOther(Kind::Array).array = new JSONArray(std::move(a));
}

JSONValue::JSONValue(const JSONValue& from)
{
    switch (from.kind()) {
    case Kind::String:
        new (m_storage) QString(*from.string());
        break;
    case Kind::Object:
        setOther(Kind::Object).object = new JSONObject(*from.other().object);
        break;
    case Kind::Array:
        setOther(Kind::Array).array = new JSONArray(*from.other().array);
        break;
    default:
        new (m_storage) Other(from.other());
        break;
    }
}

JSONValue::JSONValue(JSONValue&& from) noexcept
{
    takeFrom(from);
}

JSONValue& JSONValue::operator=(const JSONValue& from)
{
    // The copy is made in full before the old content goes: `from` may lie inside this value.
    JSONValue copy(from);
    return *this = std::move(copy);
}

JSONValue& JSONValue::operator=(JSONValue&& from) noexcept
{
    if (&from != this) {
        // Taken out first: `from` may lie inside this value, which is destroyed next.
        JSONValue taken(std::move(from));
        destroy();
        takeFrom(taken);
    }
    return *this;
}

// Constructs this (raw storage) from `from`, which is left as the move constructor says.
void JSONValue::takeFrom(JSONValue& from) noexcept
{
    const Kind kind = from.kind();
    if (kind == Kind::String) {
        new (m_storage) QString(std::move(*from.string()));
        return;
    }
    new (m_storage) Other(from.other());
    if (kind == Kind::Object || kind == Kind::Array) {
        from.setOther(Kind::Null);
    }
}

void JSONValue::destroy() noexcept
{
    switch (kind()) {
    case Kind::String:
        string()->~QString();
        break;
    case Kind::Object:
        delete other().object;
        break;
    case Kind::Array:
        delete other().array;
        break;
    default:
        break;
    }
}

JSONArray JSONValue::arrayValue() const
{
    if (const auto* a = arrayIf()) {
        return *a;
    }
    return {};
}

JSONObject JSONValue::objectValue() const
{
    if (const auto* o = objectIf()) {
        return *o;
    }
    return {};
}

bool operator==(const JSONValue& a, const JSONValue& b)
{
    if (a.kind() != b.kind()) {
        return false;
    }
    switch (a.kind()) {
    case JSONValue::Kind::String:
        return *a.string() == *b.string();
    case JSONValue::Kind::Number:
        return a.other().number == b.other().number;
    case JSONValue::Kind::Bool:
        return a.other().boolean == b.other().boolean;
    case JSONValue::Kind::Object:
        return *a.objectIf() == *b.objectIf();
    case JSONValue::Kind::Array:
        return *a.arrayIf() == *b.arrayIf();
    case JSONValue::Kind::Null:
        return true;
    }
    return false;
}

QString JSONValue::payloadText(const QString& key, const QString& fallback, const Payload& payload)
{
    const auto it = payload.find(key);
    if (it == payload.end()) {
        return fallback;
    }
    return it->second.text();
}

double JSONValue::payloadNumber(const QString& key, const Payload& payload)
{
    const auto it = payload.find(key);
    if (it == payload.end()) {
        return 0.0;
    }
    return it->second.number();
}

} // namespace veska
