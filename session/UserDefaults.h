#pragma once

#include <QString>

#include <optional>

namespace veska {

/// The small key-value store of the player's own settings ("breathPattern").
class UserDefaults {
public:
    virtual ~UserDefaults() = default;
    virtual std::optional<QString> string(const QString& key) const = 0;
    virtual void setString(const QString& key, const QString& value) = 0;
};

} // namespace veska
