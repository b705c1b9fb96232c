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
        return std::get<QString>(m_value);
    case Kind::Number:
        return numberText(std::get<double>(m_value));
    default:
        return {};
    }
}

double JSONValue::number() const
{
    switch (kind()) {
    case Kind::Number:
        return std::get<double>(m_value);
    case Kind::String:
        return parseNumber(std::get<QString>(m_value)).value_or(0.0);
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

JSONValue::~JSONValue() = default;

JSONValue& JSONValue::operator=(const JSONValue& other)
{
    // The copy is made in full before the old content goes: `other` may lie inside this value.
    decltype(m_value) copy;
    if (const JSONObject* o = other.objectIf()) {
        copy = std::make_unique<JSONObject>(*o);
    } else if (const JSONArray* a = other.arrayIf()) {
        copy = std::make_unique<JSONArray>(*a);
    } else if (const QString* text = std::get_if<QString>(&other.m_value)) {
        copy = *text;
    } else if (const double* d = other.numberIf()) {
        copy = *d;
    } else if (other.isBool()) {
        copy = other.boolValue();
    } else {
        copy = nullptr;
    }
    m_value = std::move(copy);
    return *this;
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
        return std::get<QString>(a.m_value) == std::get<QString>(b.m_value);
    case JSONValue::Kind::Number:
        return std::get<double>(a.m_value) == std::get<double>(b.m_value);
    case JSONValue::Kind::Bool:
        return std::get<bool>(a.m_value) == std::get<bool>(b.m_value);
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
