#pragma once

#include "session/UserDefaults.h"

#include <map>

namespace veska {

/// The player's settings kept in memory only, for tests, benchmarks and tools.
class MemoryDefaults final : public UserDefaults {
public:
    std::optional<QString> string(const QString& key) const override
    {
        const auto it = values.find(key);
        return it == values.end() ? std::nullopt : std::optional<QString>(it->second);
    }
    void setString(const QString& key, const QString& value) override { values[key] = value; }

    std::map<QString, QString> values;
};

} // namespace veska
